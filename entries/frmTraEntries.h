#pragma once

#include "core/entry/entrywindow.h"
#include "traentries.h"

class QLineEdit;

namespace Ui {
class frmTraEntries;
}

// TRA entries: one amount of a branch and closing date per TRA type, dates,
// transaction type and TRA number, shown beside the two ledger figures of
// its TRA type and their difference.
class frmTraEntries : public EntryWindow
{
    Q_OBJECT
public:
    explicit frmTraEntries(QWidget *parent = nullptr);
    ~frmTraEntries() override;
    bool holdsUnsavedAmounts() const override;

protected:
    bool branchFound(const QString &code) override;
    void dateAccepted(const std::optional<QDate> &date) override;
    void save() override;
    void clearEntry() override;

private:
    void traTypeChanged(const QString &text);
    void trTypeChanged(const QString &text);
    bool checkDateBox(QLineEdit *box, QWidget *next);
    bool checkTraNo();
    void branchChanged(const QString &text);
    void keyChanged();
    void showDifference();
    TraInput input() const;
    // The entry the boxes name, as a question names it; empty without a TRA No.
    QString entryName() const;
    // "The amount 300 typed for TRA No. 5 of branch 00105 on 31/12/2014", as a question begins.
    QString typedAmount() const;
    // The plan of reading the entry a key names (none: no TRA No.) over the
    // amount typed, with what is stored for it now.
    LoadPlan::Plan readPlan(const std::optional<TraKey> &key, const std::optional<Money> &stored) const;
    QString clearQuestion() const override;
    QWidget *box(TraField field) const;

    Ui::frmTraEntries *ui;
    QString m_acceptedBranch;
    // The entry whose stored amount the window shows, and that amount.
    struct Loaded
    {
        TraKey key;
        std::optional<Money> stored;
    };
    std::optional<Loaded> m_loaded;
    // The entry read last and its amount, while another key is typed too:
    // the figure the clerk saw when typing over it.
    std::optional<Loaded> m_lastRead;
    // The entry the boxes named when the amount was typed (empty for none);
    // nothing while no amount is typed.
    std::optional<QString> m_typedFor;
    // The branch code before its last change, put back when the change is not gone on with.
    QString m_branchBefore;
    bool m_saving = false;
    bool m_clearing = false;
};
