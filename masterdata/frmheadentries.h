#pragma once

#include "headstore.h"

#include <QWidget>

namespace Ui {
class frmHeadEntries;
}

// One of the four head lists (adjusting-account heads, investment heads,
// fixed-asset sub-heads, suspense heads), as its description says: the next
// code, a name and the type or percentage, and the list of stored heads.
class frmHeadEntries : public QWidget
{
    Q_OBJECT
public:
    explicit frmHeadEntries(const HeadDescription &description, QWidget *parent = nullptr);
    ~frmHeadEntries() override;

    const HeadDescription &description() const { return m_d; }
    // What a click on a row of the list does.
    void clickRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void nextHeadCode();
    void displayGridList();
    bool valiedEntry();
    void save();

    HeadDescription m_d;
    Ui::frmHeadEntries *ui;
    // The code shown came from a clicked row: a save replaces that head.
    bool m_changing = false;
};
