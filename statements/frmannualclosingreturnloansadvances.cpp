/*
 * Loans-and-advances return window. The twelve amount boxes come from the layout, and
 * LoansAdvancesStatement's fields supply their names and captions. The constructor collects the
 * boxes in m_entries and filters their events. While no branch is entered, eventFilter sends focus
 * away from any of them to the branch box.
 */
#include "frmannualclosingreturnloansadvances.h"

#include "core/values/messages.h"
#include "core/window/modgeneral.h"
#include "loansadvances.h"
#include "ui_frmannualclosingreturnloansadvances.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

frmAnnualClosingReturnLoansAdvances::frmAnnualClosingReturnLoansAdvances(QWidget *parent)
    : StatementWindow(LoansAdvancesStatement(), parent), ui(std::make_unique<Ui::frmAnnualClosingReturnLoansAdvances>())
{
    ui->setupUi(this);
    const QList<Statement::Field> &fields = model().description().fields;
    // Field i goes with box i. Every field's objectName must match a QLineEdit of the layout; a
    // missing caption label Label7_i is just skipped.
    for (int i = 0; i < LoansAdvances::Count; ++i) {
        if (auto *caption = findChild<QLabel *>(QStringLiteral("Label7_%1").arg(i)))
            caption->setText(fields[i].heading);
        auto *box = findChild<QLineEdit *>(fields[i].objectName);
        box->installEventFilter(this);
        m_entries << box;
    }
    bind();
    // A branch box of blanks is taken as empty: nothing is looked up.
    setBlankBranchIgnored(true);
    ButtonHighlight(ui->CmdSave);
}

frmAnnualClosingReturnLoansAdvances::~frmAnnualClosingReturnLoansAdvances() = default;

bool frmAnnualClosingReturnLoansAdvances::eventFilter(QObject *watched, QEvent *event)
{
    // An amount belongs to a branch: entering a box without one sends the user back.
    if (event->type() == QEvent::FocusIn && !m_askingForBranch
        && m_entries.contains(qobject_cast<QLineEdit *>(watched))) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that returns with the window or after a popup is not an entry into a box, so
        // reactivating the window never prompts.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && branchText().trimmed().isEmpty()) {
            // While this is set, focus events on the boxes pass through without prompting, so a
            // box reached during the message does not ask again.
            m_askingForBranch = true;
            Messages::inform(QStringLiteral("Please provide branch code"));
            focusLater(controls().branch);
            m_askingForBranch = false;
        }
    }
    // The event is never consumed here; the base filter still receives it.
    return StatementWindow::eventFilter(watched, event);
}
