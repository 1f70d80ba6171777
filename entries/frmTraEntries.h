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
    void keyChanged();
    void showDifference();
    TraInput input() const;
    // The entry the boxes name, as a question names it.
    QString entryName() const;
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
    // The entry the boxes named when the amount was typed; nothing while
    // no amount is typed.
    struct Typed
    {
        std::optional<TraKey> key;
        QString entry;
    };
    std::optional<Typed> m_typed;
    bool m_saving = false;
    bool m_clearing = false;
};
