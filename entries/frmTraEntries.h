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
    // The names beside the TRA type; false for a type that has none.
    bool showTraType(const QString &text);
    bool checkDateBox(QLineEdit *box, QWidget *next);
    void checkTraNo();
    void branchChanged(const QString &text);
    void keyChanged();
    void amountTyped(const QString &text);
    // No to reading another entry: the key boxes name again the entry the
    // amount was typed for.
    void putBack(const LoadPlan::Place &typedFor);
    void showFigures(const QStringList &figures);
    void showDifference();
    TraInput input() const;
    // The amount typed and where, as the window's questions begin.
    QString notSaved(const QString &then) const;
    QString clearQuestion() const override;
    QWidget *box(TraField field) const;

    Ui::frmTraEntries *ui;
    QString m_acceptedBranch;
    // The reference figures the last read showed: No shows them again with its entry.
    QStringList m_figuresRead;
    // The branch code before its last change, put back when the change is not gone on with.
    QString m_branchBefore;
    bool m_saving = false;
    bool m_clearing = false;
};
