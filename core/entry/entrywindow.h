#pragma once

#include "loadstate.h"

#include "core/db/replacerows.h"
#include "core/window/boxguard.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QCloseEvent;
class QFocusEvent;
class QLabel;
class QLineEdit;
class QMdiSubWindow;

// What the closing-entry and statement windows share: the branch-code box
// (Enter on an empty box opens the picker; checked against TBL_BRANCH within
// the allowed types), the closing-date box, validation when a box is left
// (the focus stays on failure), the re-check when the window is activated
// again, Clear / Exit / Esc, and a Save that needs the ledger of the branch
// and date on screen.
class EntryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit EntryWindow(QWidget *parent = nullptr);

    struct Controls
    {
        QLineEdit *branch = nullptr;       // txtBRCode
        QAbstractButton *find = nullptr;   // cmdFind
        QLabel *branchName = nullptr;      // lblBranchName
        QLineEdit *date = nullptr;         // TxtClosingDate
        QAbstractButton *save = nullptr;   // CmdSave
        QAbstractButton *clear = nullptr;  // cmdClear
        QAbstractButton *exit = nullptr;   // cmdExit
    };

    QString branchText() const;
    QString dateText() const;
    // The date the box means (day first), if it holds one.
    std::optional<QDate> boxDate() const;

    // The branch check and the date check, as leaving the box runs them.
    bool checkBranch();
    bool checkDate();

    void closeWindow();

    // Amounts were typed and are neither saved nor cleared.
    virtual bool holdsUnsavedAmounts() const { return false; }

    // What a save says when it found, on reading them again, other figures
    // than the window showed: the ledger it checks against, or the stored
    // rows it would replace (and what brings them on screen).
    static QString ledgerChangedMessage(const QString &branch, const QDate &date);
    // What Save says while the date in its box is not the one on screen.
    static QString dateNotAccepted();
    static QString storedChangedMessage(const QString &branch, const QDate &date,
                                        const QString &toSeeThem = QStringLiteral(
                                            "Accept the closing date again to see them."));

protected:
    // Call once the controls exist. typeList: the branch types accepted.
    void setupEntry(const Controls &controls, const QString &typeList);
    const Controls &controls() const { return m_c; }
    void setRecheckOnActivate(bool on) { m_recheckOnActivate = on; }
    void setProposeClosingDate(bool on) { m_proposeClosingDate = on; }
    // Entering the date box with no branch sends the user back to the branch
    // (for windows whose branch comes before the date).
    void setDateNeedsBranch(bool on) { m_dateNeedsBranch = on; }
    // Where the focus goes when the window opens (the branch box by default).
    void setFirstFocus(QWidget *w) { m_firstFocus = w; }
    // For windows that show no ledger figure (they write the ledger): a
    // re-check of the branch whose figures are on screen keeps them loaded,
    // so returning to the window never forces a reload over typed amounts.
    void setRecheckKeepsLoaded(bool on) { m_recheckKeepsLoaded = on; }
    // The same for the check that leaving the branch box runs (the clerk
    // moves on, say to Save); Enter on the box and coming back to the window
    // still drop them, so that the date is accepted again.
    void setLeavingKeepsLoaded(bool on) { m_leavingKeepsLoaded = on; }
    // A branch box holding only blanks is taken as empty (nothing is looked
    // up); otherwise blanks are looked up and refused like any unknown code.
    void setBlankBranchIgnored(bool on) { m_blankBranchIgnored = on; }
    // What closing asks while typed amounts are unsaved (for a window of one amount).
    void setExitQuestion(const QString &question) { m_exitQuestion = question; }

    // A branch was found: refuse it (return false) or take it (fill rows,
    // focus the date). The branch name shown is still that of the screen
    // before: it changes when this returns.
    virtual bool branchFound(const QString &code) = 0;
    // A valid date was accepted; empty when the box is empty.
    virtual void dateAccepted(const std::optional<QDate> &date) = 0;
    virtual void save() = 0;
    // Empties the window for the next entry (no question asked).
    virtual void clearEntry();
    // What Clear asks before it empties the window.
    virtual QString clearQuestion() const { return QStringLiteral("Clear the screen, Confirm?"); }
    // Empties the amounts typed since the last load (their answer was No).
    virtual void dropTypedAmounts() {}

    // The place of a branch and date, as a load plan takes it.
    static LoadPlan::Place placeOf(const QString &branch, const std::optional<QDate> &date);
    // Before a load of another office or date, or of the same again: asks
    // or tells what the plan of it asks or tells. A Yes keeps the typed
    // amounts the plan keeps (and is not asked again for the same place and
    // rows); a No to whether they stay empties them first. False when the
    // clerk does not go on: the office (a branch named) or the date (a date
    // accepted) shown before is put back, and the screen stays as it was.
    // A branch named again with the place of the last load says nothing of
    // figures changed there: the load of its date shows them and tells it.
    bool askBeforeBranch(LoadPlan::Request request);
    bool askBeforeLoad(const LoadPlan::Request &request);
    // The branch check stopped (a read failed, or the clerk did not go on)
    // with the screen as it was: its branch name, and its figures loaded.
    void keepScreen() { m_screenKept = true; }
    // Closing the window with unsaved typed amounts asks first; No keeps it open.
    void closeEvent(QCloseEvent *event) override;

    // What was loaded and typed: the engine, the grids and the windows read it.
    LoadState &loadState() { return m_state; }
    const LoadState &loadState() const { return m_state; }
    // The figures of the last load are on screen again (or no longer).
    void markLoaded() { m_state.setOnScreen(true); }
    void forgetLoaded() { m_state.setOnScreen(false); }
    bool isLoadedForScreen() const;
    // A load of this branch and date took place, showing these stored
    // figures (cell -> text): it is on screen, it is the last load, and the
    // amounts typed from now on belong to it.
    void loadDone(const QString &branch, const QDate &date, const QHash<QString, QString> &shown = {});
    // The branch and date of the last load (a branch named since without a
    // load of its own does not change it; a Clear or a save forgets it).
    bool isLastLoad(const QString &branch, const QDate &date) const { return m_state.isLastLoad(branch, date); }
    // True while the branch is checked again because the user came back to the window.
    bool recheckingOnActivation() const { return m_activating; }
    // The generic first checks of a save, in order: branch, date, and the
    // ledger of the branch and date on screen. Shows the message and moves
    // the focus as the windows do.
    bool checkBranchAndDateForSave();
    // Save deletes stored rows the window does not list (of the branch and
    // date on screen: rows of a kind, "accounts", and rows of offices it no
    // longer keeps, each named with its figures) only when the clerk says
    // so. Nothing named: nothing is asked.
    bool unlistedRowsMayGo(const QString &kind, const QStringList &unlisted, const QStringList &unkept = {});

    // Leaving these widgets' boxes does not validate (Exit, Clear, the picker button).
    void exemptFromValidation(QWidget *w) { m_guard->exempt(w); }
    // The window's boxes: Enter, Esc, the check on leaving; one action at a time.
    BoxGuard &boxGuard() { return *m_guard; }

    void focusLater(QWidget *w);

private:
    void pickBranch(bool fromButton);
    void onActivated();

    Controls m_c;
    QString m_typeList;
    BoxGuard *m_guard;
    bool m_recheckOnActivate = true;
    bool m_proposeClosingDate = true;
    bool m_dateNeedsBranch = true;
    QPointer<QWidget> m_firstFocus;
    bool m_recheckKeepsLoaded = false;
    bool m_leavingKeepsLoaded = false;
    bool m_blankBranchIgnored = false;
    bool ask(const LoadPlan::Request &request, const LoadPlan::Plan &plan);
    QString m_exitQuestion = QStringLiteral("The amounts typed in this window are not saved. Exit, Confirm?");
    bool m_activating = false;
    bool m_leaving = false;
    LoadState m_state;
    // The branch accepted last, whose rows are on screen, and its name.
    QString m_shownBranch;
    QString m_shownBranchName;
    // The branch check ended with the screen as it was before it.
    bool m_screenKept = false;
};

