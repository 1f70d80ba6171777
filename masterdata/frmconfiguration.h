#pragma once

#include "core/window/boxguard.h"

#include <QList>
#include <QWidget>

class QLineEdit;

namespace Ui {
class FrmConfiguration;
}

// The Basic Configuration window: the closing date, the previous closing
// date and the sixteen account lists of the one configuration row.
class FrmConfiguration : public QWidget
{
    Q_OBJECT
public:
    explicit FrmConfiguration(QWidget *parent = nullptr);
    ~FrmConfiguration() override;

    void DisplayConfiguration();
    // The closing date, then every list, must be filled.
    bool valiedEntry();
    void save();
    void saveChecked();
    void ClearConfiguration();

private:
    // The list boxes in the order of ConfigurationStore::listFields().
    QList<QLineEdit *> listBoxes() const;
    bool checkClosingDate();
    void closeWindow();
    void focusLater(QWidget *w);

    Ui::FrmConfiguration *ui;
    BoxGuard *m_guard;
};
