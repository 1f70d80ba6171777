/*
 * Sets up the closing-entry window for assets and liabilities on top of the shared
 * ClosingEntryWindow base, and adds this window's own rules. The constructor fills one Setup with
 * each side's widgets and grid columns, puts liabilities before assets, and hands the whole to
 * setupClosing. subTotalGroup maps a parent account code to a captioned group whose parents are
 * summed together. checkEntries refuses the entries unless the contra pairs match, the totals
 * agree and each side's difference is zero.
 */
#include "frmlaclosingentries.h"
#include "ui_frmlaclosingentries.h"

#include "core/db/appstate.h"
#include "core/db/ledgercheck.h"
#include "core/values/messages.h"
#include "core/window/modgeneral.h"

namespace {
// Indexes Setup::sides and the side argument passed to the base class's grid, totalOf and
// differenceOf.
enum { Assets = 0, Liabilities = 1 };

// Each asset account must equal its liability account.
const std::pair<const char *, const char *> ContraPairs[] = {
    {"A0601", "L2401"}, {"A0602", "L2402"}, {"A0603", "L2403"},
    {"A0701", "L2501"}, {"A0702", "L2502"}, {"A0703", "L2503"},
};

// A sub-total group: any parent code among members gets the caption, and the sub-total sums the
// parents listed.
struct Group
{
    QStringList members;   // parent codes that fall into the group
    QStringList parents;   // the parents summed; empty: the bills list of the configuration
    const char *caption;
};

// Searched in order by subTotalGroup, where the first group listing a parent code wins; only the
// bills group takes its parents from configuration.
const QList<Group> &assetGroups()
{
    static const QList<Group> groups{
        {{"A102001", "A102002"}, {"A102001", "A102002"}, "Balance with other Banks & Financial Institutes"},
        {{"A105004001", "A105004002"}, {}, "Bills discounted & purchased"},
        {{"A107003", "A107004"}, {"A107003", "A107004"}, "Other"},
        {{"A108", "A109", "A110"}, {"A108", "A109", "A110"}, "Contra Accounts"},
    };
    return groups;
}

const QList<Group> &liabilityGroups()
{
    static const QList<Group> groups{
        {{"L103002", "L103003"}, {"L103002", "L103003"}, "Others"},
        {{"L105", "L106", "L107"}, {"L105", "L106", "L107"}, "Contra Accounts"},
    };
    return groups;
}
} // namespace

frmLAClosingEntries::frmLAClosingEntries(QWidget *parent)
    : ClosingEntryWindow(parent), ui(std::make_unique<Ui::frmLAClosingEntries>())
{
    ui->setupUi(this);
    StyleTitleLabel(ui->Label1);
    Setup s;
    s.entry = {ui->txtBRCode, ui->cmdFind, ui->lblBranchName, ui->TxtClosingDate, ui->CmdSave, ui->cmdClear,
               ui->cmdExit};
    s.sides[Assets] = {ui->gridAssets, ui->lblTotalAssets, ui->txtCheckTotalAssets, ui->lblDifferenceAssets,
                       ui->lblAssetsSubCategories, u'A', QStringLiteral("txtgridasset"),
                       QStringLiteral("No assets accounts available.")};
    s.sides[Liabilities] = {ui->gridLiabilites, ui->lblTotalLB, ui->txtCheckTotalLA, ui->lblDifferenceLB,
                            ui->lblLASubCategories, u'L', QStringLiteral("txtgridlib"),
                            QStringLiteral("No liabilities accounts available.")};
    s.branchTypes = appState().BranchTypeList;
    // Column 2 is the amount column, and CheckContraPair reads column 2 directly, so amountColumn
    // and that read must change together.
    s.columns = {{QStringLiteral("AccID"), 7},
                 {QStringLiteral("Account Description"), 30},
                 {QStringLiteral("Amount in Tk."), 15, Qt::AlignRight | Qt::AlignVCenter, AmountGrid::Kind::Amount}};
    s.codeColumn = 0;
    s.nameColumn = 1;
    s.amountColumn = 2;
    // Liabilities are read first and stored first.
    s.order[0] = Liabilities;
    s.order[1] = Assets;
    s.copyGovtSecurities = true;
    setupClosing(s);
    // Enter in the asset check total moves focus to the liability check total, and Enter there
    // moves it to Save.
    enterMovesTo(ui->txtCheckTotalAssets, ui->txtCheckTotalLA);
    enterMovesTo(ui->txtCheckTotalLA, ui->CmdSave);
}

frmLAClosingEntries::~frmLAClosingEntries() = default;

void frmLAClosingEntries::subTotalGroup(int side, const QString &parent, QStringList &parents,
                                        QString &caption) const
{
    // Only the first group whose members contain the parent is used: it sets the caption, then
    // either copies its fixed parents or reads the bills list, and returns either way.
    for (const Group &g : side == Assets ? assetGroups() : liabilityGroups()) {
        if (!g.members.contains(parent))
            continue;
        caption = QString::fromUtf8(g.caption);
        if (!g.parents.isEmpty()) {
            parents = g.parents;
            return;
        }
        // For the bills group, the parents are the accounts the configured bills ledger check
        // lists; if that check reports a problem, the message is shown and parents is left empty.
        const LedgerCheck bills(QStringLiteral("CheckSqlMatBills"), QStringLiteral("mat_bills"),
                                LedgerCheck::Kind::Children, appState().MatBillsList);
        if (!bills.problem().isEmpty()) {
            Messages::inform(bills.problem());
            parents.clear();
            return;
        }
        parents = bills.accounts();
        return;
    }
    // A parent code in no group here gets the base class's grouping.
    ClosingEntryWindow::subTotalGroup(side, parent, parents, caption);
}

void frmLAClosingEntries::walkedPastSecond()
{
    ui->txtCheckTotalAssets->setFocus(Qt::OtherFocusReason);
}

bool frmLAClosingEntries::CheckContraPair(const QString &assetCode, const QString &liabilityCode)
{
    auto amountOf = [this](int side, const QString &code) {
        const int row = grid(side)->rowOf(code);
        // An account the grid does not list counts as zero; any text reads leniently.
        return row < 0 ? Money() : grid(side)->amount(row, 2);
    };
    // Example: A0601 shown as 500 while L2401 is not listed compares 500 with zero, so the pair
    // fails and the message names both codes.
    if (amountOf(Assets, assetCode) == amountOf(Liabilities, liabilityCode))
        return true;
    Messages::inform(QStringLiteral("Check a/c head ") + assetCode + QStringLiteral(" and ") + liabilityCode
                     + QStringLiteral(" must be equal."));
    return false;
}

bool frmLAClosingEntries::checkEntries()
{
    // Checks stop at the first failure: every contra pair, then equal side totals, then a zero
    // difference on each side. Each failure shows one message, and every one but the totals check
    // also moves focus to the box to correct.
    for (const auto &[asset, liability] : ContraPairs) {
        if (!CheckContraPair(QString::fromLatin1(asset), QString::fromLatin1(liability))) {
            focusLater(ui->TxtClosingDate);
            return false;
        }
    }
    if (totalOf(Assets) != totalOf(Liabilities)) {
        Messages::inform(QStringLiteral("Total liabilities and total assets must be equal."));
        return false;
    }
    if (differenceOf(Assets) != Money()) {
        Messages::inform(QStringLiteral("Check assets entries"));
        focusLater(ui->txtCheckTotalAssets);
        return false;
    }
    if (differenceOf(Liabilities) != Money()) {
        Messages::inform(QStringLiteral("Check liabilities entries"));
        focusLater(ui->txtCheckTotalLA);
        return false;
    }
    return true;
}
