/*
 * Income-and-expense closing window built on ClosingEntryWindow. The constructor describes two
 * grids, side 0 for class 'I' income accounts and side 1 for class 'E' expense accounts, and
 * passes them to setupClosing. The loss and profit boxes are derived from the two side totals: the
 * loss is expense minus income and the profit is income minus expense, and only the box for the
 * larger side is enabled. The loss counts toward the income side's difference and the profit
 * toward the expense side's. Saving needs both control totals and two zero differences.
 */
#include "frmieclosingentries.h"
#include "ui_frmieclosingentries.h"

#include "core/db/appstate.h"
#include "core/values/messages.h"
#include "core/window/modgeneral.h"

#include <QEvent>

namespace {
// Side indices, used in Setup::sides and passed to totalOf, grid and differenceOf.
enum { Income = 0, Expense = 1 };

// The one total less the other, as the profit or loss box shows it; nothing
// when a total does not fit.
QString excess(std::optional<Money> a, std::optional<Money> b)
{
    // Empty when either total is absent or Money::subtract gives none. For example, a = 500 and b
    // = 300 gives 200 in toPlain form.
    const std::optional<Money> d = a && b ? Money::subtract(*a, *b) : std::nullopt;
    return d ? d->toPlain() : QString();
}
} // namespace

frmIEClosingEntries::frmIEClosingEntries(QWidget *parent)
    : ClosingEntryWindow(parent), ui(std::make_unique<Ui::frmIEClosingEntries>())
{
    ui->setupUi(this);
    StyleTitleLabel(ui->Label1);
    Setup s;
    s.entry = {ui->txtBRCode, ui->cmdFind, ui->lblBranchName, ui->TxtClosingDate, ui->CmdSave, ui->cmdClear,
               ui->cmdExit};
    s.sides[Income] = {ui->gridIncome, ui->lblTotalIncome, ui->txtCheckTotalIncome, ui->lblDifferenceIncome,
                       ui->lblIncomeSubCategories, u'I', QStringLiteral("txtGridIncome"),
                       QStringLiteral("No Income accounts available.")};
    s.sides[Expense] = {ui->gridExpense, ui->lblTotalExpense, ui->txtCheckTotalExpense, ui->lblDifferenceExpense,
                        ui->lblExpenseSubCategories, u'E', QStringLiteral("txtGridExpense"),
                        QStringLiteral("No Expense accounts available.")};
    s.branchTypes = appState().BranchTypeList2;
    s.columns = {{QStringLiteral("Sl. No."), 0, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("Acc. ID"), 7},
                 {QStringLiteral("Account Description"), 30},
                 {QStringLiteral("Amount in Tk."), 15, Qt::AlignRight | Qt::AlignVCenter, AmountGrid::Kind::Amount}};
    s.numbered = true;
    // The column indices point into s.columns: Acc. ID, Account Description and Amount in Tk.
    s.codeColumn = 1;
    s.nameColumn = 2;
    s.amountColumn = 3;
    setupClosing(s);

    // The loss belongs to the income side's difference, the profit to the expense side's.
    connect(ui->txtloss, &QLineEdit::textChanged, this, [this] { recomputeDifference(Income, false); });
    connect(ui->txtprofit, &QLineEdit::textChanged, this, [this] { recomputeDifference(Expense, false); });
    // Focus-in on these four boxes is handled in eventFilter.
    for (QLineEdit *box : {ui->txtloss, ui->txtprofit, ui->txtCheckTotalIncome, ui->txtCheckTotalExpense})
        box->installEventFilter(this);
    // Enter from the loss or the profit box goes to the income control total, then to the expense
    // control total, then to Save.
    enterMovesTo(ui->txtloss, ui->txtCheckTotalIncome);
    enterMovesTo(ui->txtprofit, ui->txtCheckTotalIncome);
    enterMovesTo(ui->txtCheckTotalIncome, ui->txtCheckTotalExpense);
    enterMovesTo(ui->txtCheckTotalExpense, ui->CmdSave);
    ButtonHighlight(ui->CmdSave);
}

frmIEClosingEntries::~frmIEClosingEntries() = default;

Money frmIEClosingEntries::ownPart(int side) const
{
    // The income side's own part is the loss box and the expense side's is the profit box,
    // matching the connections made in the constructor.
    return Money::parse(side == Income ? ui->txtloss->text() : ui->txtprofit->text());
}

void frmIEClosingEntries::listMissing(int side)
{
    // Without expense accounts the income grid keeps its state.
    if (side == Income)
        grid(Income)->setAvailable(false);
    // A missing income list therefore marks both grids unavailable, while a missing expense list
    // marks only the expense grid.
    grid(Expense)->setAvailable(false);
}

void frmIEClosingEntries::figuresLoaded()
{
    // An absent total counts as zero here. With income 800 and expense 1000 only the loss box is
    // enabled; with equal totals neither is.
    const Money income = totalOf(Income).value_or(Money());
    const Money expense = totalOf(Expense).value_or(Money());
    ui->txtloss->setEnabled(expense > income);
    ui->txtprofit->setEnabled(income > expense);
}

void frmIEClosingEntries::amountsChanged()
{
    // A profit or loss worked out from figures no longer on screen follows
    // the figures now there; one not yet worked out stays unshown.
    if (!ui->txtloss->text().isEmpty() || !ui->txtprofit->text().isEmpty())
        profitOrLossForChecks();
}

void frmIEClosingEntries::walkedPastSecond()
{
    const Money income = totalOf(Income).value_or(Money());
    const Money expense = totalOf(Expense).value_or(Money());
    // Clears the opposite box and moves focus to the enabled one. With equal totals both boxes are
    // emptied and disabled, and focus skips to the income control total.
    if (expense > income) {
        ui->txtprofit->clear();
        ui->txtloss->setEnabled(true);
        ui->txtprofit->setEnabled(false);
        ui->txtloss->setFocus(Qt::OtherFocusReason);
    } else if (income > expense) {
        ui->txtloss->clear();
        ui->txtloss->setEnabled(false);
        ui->txtprofit->setEnabled(true);
        ui->txtprofit->setFocus(Qt::OtherFocusReason);
    } else {
        ui->txtloss->clear();
        ui->txtprofit->clear();
        ui->txtloss->setEnabled(false);
        ui->txtprofit->setEnabled(false);
        ui->txtCheckTotalIncome->setFocus(Qt::OtherFocusReason);
    }
}

void frmIEClosingEntries::profitOrLossForChecks()
{
    // The totals stay optional here, and an empty optional compares below any value. So with
    // income absent and expense 100, the loss branch is taken and excess leaves the loss box
    // empty. This path never disables the box it clears.
    const std::optional<Money> income = totalOf(Income);
    const std::optional<Money> expense = totalOf(Expense);
    if (expense > income) {
        ui->txtprofit->clear();
        ui->txtloss->setEnabled(true);
        ui->txtloss->setText(excess(expense, income));
    } else if (income > expense) {
        ui->txtloss->clear();
        ui->txtprofit->setEnabled(true);
        ui->txtprofit->setText(excess(income, expense));
    } else {
        ui->txtloss->clear();
        ui->txtprofit->clear();
    }
}

bool frmIEClosingEntries::eventFilter(QObject *watched, QEvent *event)
{
    // The event is always passed on to the base class, so focus handling there still runs.
    if (event->type() == QEvent::FocusIn) {
        // The profit or the loss is worked out again when its box, or a
        // control total, is entered.
        if (watched == ui->txtloss)
            ui->txtloss->setText(excess(totalOf(Expense), totalOf(Income)));
        else if (watched == ui->txtprofit)
            ui->txtprofit->setText(excess(totalOf(Income), totalOf(Expense)));
        else if (watched == ui->txtCheckTotalIncome || watched == ui->txtCheckTotalExpense)
            profitOrLossForChecks();
    }
    return ClosingEntryWindow::eventFilter(watched, event);
}

bool frmIEClosingEntries::checkEntries()
{
    // Both control totals must be present before either difference is checked. The first failed
    // check names the problem, focuses its box and stops.
    if (ui->txtCheckTotalIncome->text().isEmpty()) {
        Messages::inform(QStringLiteral("Provide total Income for checking."));
        focusLater(ui->txtCheckTotalIncome);
        return false;
    }
    if (ui->txtCheckTotalExpense->text().isEmpty()) {
        Messages::inform(QStringLiteral("Provide total Expense for checking."));
        focusLater(ui->txtCheckTotalExpense);
        return false;
    }
    // A side passes only when its difference equals a default-constructed Money.
    if (differenceOf(Income) != Money()) {
        Messages::inform(QStringLiteral("Check Income entries"));
        focusLater(ui->txtCheckTotalIncome);
        return false;
    }
    if (differenceOf(Expense) != Money()) {
        Messages::inform(QStringLiteral("Check Expense entries"));
        focusLater(ui->txtCheckTotalExpense);
        return false;
    }
    return true;
}

void frmIEClosingEntries::clearEntry()
{
    // The base class clears first. The loss and profit boxes then stay disabled until
    // figuresLoaded or walkedPastSecond enables one of them.
    ClosingEntryWindow::clearEntry();
    ui->txtloss->setEnabled(false);
    ui->txtprofit->setEnabled(false);
}
