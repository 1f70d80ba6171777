#pragma once

#include "closingentrywindow.h"

#include <memory>

namespace Ui {
class frmIEClosingEntries;
}

// The income and expense figures of one branch for one closing date, with
// the profit or loss they make; the profit or loss is compared, not stored.
class frmIEClosingEntries : public ClosingEntryWindow
{
    Q_OBJECT
public:
    explicit frmIEClosingEntries(QWidget *parent = nullptr);
    ~frmIEClosingEntries() override;

protected:
    Money ownPart(int side) const override;
    void listMissing(int side) override;
    void walkedPastSecond() override;
    bool checkEntries() override;
    void figuresLoaded() override;
    void amountsChanged() override;
    void clearEntry() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void profitOrLossForChecks();

    std::unique_ptr<Ui::frmIEClosingEntries> ui;
};
