#pragma once

#include "closingledger.h"
#include "core/entry/amountgrid.h"
#include "core/entry/entrywindow.h"
#include "core/values/money.h"

#include <QHash>
#include <QSet>
#include <array>

class QLabel;
class QLineEdit;

// The closing-entry window of two grids (assets and liabilities, income and
// expenditure). A branch and a closing date; the transactional accounts of
// two classes kept by the branch's kind of office, with the figures saved for
// them; amounts typed over the grids, the totals and the differences from two
// typed control totals following every keystroke; a sub-total on a click on
// an account's description; Enter walks the first grid, then the second, then
// the window's own boxes; Save replaces the two classes' rows of the branch
// and date. What differs between the windows is data (Setup) and the virtual
// hooks below.
class ClosingEntryWindow : public EntryWindow
{
    Q_OBJECT
public:
    struct Side
    {
        AmountGrid *grid = nullptr;
        QLabel *total = nullptr;        // the grid total
        QLineEdit *check = nullptr;     // the control total typed from the branch's books
        QLabel *difference = nullptr;   // control total minus grid total (minus the window's own part)
        QLabel *current = nullptr;      // code and name of the grid's current row
        QChar accountClass;             // 'A', 'L', 'I', 'E'
        QString editorName;             // object name of the grid's editor
        QString noAccounts;             // shown when the class has no account for the office
    };
    struct Setup
    {
        Controls entry;
        Side sides[2];                  // side 0 is walked first
        QString branchTypes;            // the branch types accepted
        QList<AmountGrid::Column> columns;
        bool numbered = false;          // column 0 holds the row's serial number
        int codeColumn = 0;
        int nameColumn = 1;
        int amountColumn = 2;
        int order[2] = {0, 1};          // the sides in the order lists are read and rows saved
        bool copyGovtSecurities = false;
    };

    // The check before saving; on a refusal the message is shown and the
    // focus placed.
    bool valiedEntry();

    AmountGrid *grid(int side) const { return m_s.sides[side].grid; }
    // Nothing when the total does not fit.
    std::optional<Money> totalOf(int side) const;
    // Control total minus grid total minus the window's own part, as shown.
    std::optional<Money> differenceOf(int side) const;
    bool holdsUnsavedAmounts() const override;

    ~ClosingEntryWindow() override;

protected:
    explicit ClosingEntryWindow(QWidget *parent = nullptr);
    // Call once the form's controls exist.
    void setupClosing(const Setup &setup);
    const Side &side(int i) const { return m_s.sides[i]; }

    // The window's own part of a side's difference (the loss, the profit).
    virtual Money ownPart(int side) const;
    // The parents and caption of the sub-total of an account under parent.
    virtual void subTotalGroup(int side, const QString &parent, QStringList &parents, QString &caption) const;
    // The side's account list is empty: the grids that take no input now.
    virtual void listMissing(int side);
    // Enter on the last row of the second grid.
    virtual void walkedPastSecond() = 0;
    // The window's own checks, after the shared first ones.
    virtual bool checkEntries() = 0;
    // The saved figures and totals are on screen.
    virtual void figuresLoaded() {}
    // The program changed the amounts on screen (a load, typed amounts
    // dropped, another office's figures emptied) and with them a total; the
    // totals already show the figures now in the rows.
    virtual void amountsChanged() {}

    void clearEntry() override;
    void dropTypedAmounts() override;
    void recomputeDifference(int side, bool fixedForm);
    // Enter in `from` moves the focus to `to`.
    void enterMovesTo(QWidget *from, QWidget *to);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool branchFound(const QString &code) override;
    void dateAccepted(const std::optional<QDate> &date) override;
    void save() override;
    // The account lists of the two sides for a branch: read; not read (the
    // failure told); or one is empty (said, and the grids that take no input set).
    enum class Lists { Read, Failed, Missing };
    Lists readAccountLists(const QString &branch, QList<ClosingLedger::Account> lists[2]);
    void DisplayLAClosingEntries(const QList<ClosingLedger::Account> lists[2]);
    // The plan of a load of the saved figures of a branch and date (none
    // read: no date known) over the typed amounts, the accounts of the new
    // lists (when given) listed.
    LoadPlan::Request loadRequest(const QString &branch, const std::optional<QDate> &date,
                                  const std::optional<QHash<QString, Money>> &saved,
                                  const QSet<QString> *listed = nullptr) const;
    // Writes the saved figures into their rows; typed amounts stay over them
    // as the load plan says.
    void IsExistDisplayData(const QString &branch, const QDate &date, const QHash<QString, Money> &saved);
    // Save replaces stored rows the grids do not list only when the clerk says so.
    bool unlistedRowsMayGo();
    void showTotal(int side, bool fixedForm);
    using Totals = std::array<std::optional<Money>, 2>;
    Totals totals() const;
    // After the program wrote amounts: what the window works out from the
    // totals follows them, where one changed.
    void followTotals(const Totals &before);
    void showSubTotal(int side, int row);
    void showCurrentRow(int side, int row);
    bool checkAmountsSaved();
    QString classes() const;

    Setup m_s;
    QHash<QObject *, QWidget *> m_enterTo;
    QString m_acceptedBranch;
    // The rows of the two classes stored for the branch and date at the last
    // load, as the save compares them.
    std::optional<QHash<QString, Money>> m_stored;
    bool m_clearing = false;
};
