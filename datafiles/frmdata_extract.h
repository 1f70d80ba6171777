#pragma once

#include "exchangewindow.h"

#include <memory>

namespace Ui { class frmData_extract; }

// Appends received data-file folders: of one office, of every office under
// one PO/RO, or every folder received, for one closing date.
class frmData_extract : public ExchangeWindow
{
    Q_OBJECT
public:
    explicit frmData_extract(QWidget *parent = nullptr);
    ~frmData_extract() override;

protected:
    void gridSettings() override;
    void dateAccepted() override;
    void run() override;

private:
    // The rows the database holds for the office and date, table by table.
    void showAppendCounts();
    // False when a failure of the database stopped it.
    bool runAll(const QDate &date);

    std::unique_ptr<Ui::frmData_extract> ui;
};
