#pragma once

#include "exchangewindow.h"

#include <memory>

namespace Ui { class frmData_File; }

// Writes the data files of one office, or of every office under one PO/RO,
// for one closing date.
class frmData_File : public ExchangeWindow
{
    Q_OBJECT
public:
    explicit frmData_File(QWidget *parent = nullptr);
    ~frmData_File() override;

protected:
    void gridSettings() override;
    void run() override;

private:
    void runPoro(const QStringList &offices, const QString &poro, const QDate &date);

    std::unique_ptr<Ui::frmData_File> ui;
};
