#include "frmfixedassetentries.h"

#include "fixedassets.h"
#include "ui_frmfixedassetentries.h"

#include "core/db/ledgercheck.h"
#include "core/entry/amountgrid.h"

#include <QHeaderView>

frmFixedAssetEntries::frmFixedAssetEntries(QWidget *parent)
    : StatementWindow(FixedAssetsStatement(), parent), ui(std::make_unique<Ui::frmFixedAssetEntries>())
{
    ui->setupUi(this);
    // Thirteen columns fit the window only in a slightly smaller type, with
    // their headings on two lines.
    QFont small = ui->gridfixedasset->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    ui->gridfixedasset->setFont(small);
    QHeaderView *header = ui->gridfixedasset->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    header->setFixedHeight(2 * header->fontMetrics().height() + 8);
    bind();
    ui->lblaccount1->setText(QStringLiteral("A/C : ") + ConfigList::display(appState().FixedLiabilitiesList));
    // The one-off import of the previous year's figures: kept, but not offered.
    ui->cmdappend->hide();
    exemptFromValidation(ui->cmdappend);
    connect(ui->cmdappend, &QPushButton::clicked, this, [this] {
        if (FixedAssets::importPreviousYear())
            ui->cmdappend->setEnabled(false);
    });
}

frmFixedAssetEntries::~frmFixedAssetEntries() = default;
