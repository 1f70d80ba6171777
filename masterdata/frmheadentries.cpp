/*
 * Serves a family of code-and-description head tables from one HeadDescription. The captions, an
 * optional third field (a type chosen with two radio buttons, or a percentage) and the grid layout
 * all come from that description. The grid lists the stored heads; clicking a row loads it, while
 * otherwise the code box holds the next code from HeadStore. m_changing records which of the two
 * the form holds, and save uses it to decide whether the code may be replaced. After each save the
 * fields are cleared, a new code is proposed and the grid is reloaded.
 */
#include "frmheadentries.h"
#include "ui_frmheadentries.h"


#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace {
struct Heading
{
    QString text;
    bool centred = false;
    int chars = 0;   // the width in characters, trailing blanks included
};

// Splits the heading string at "|", and a leading "^" centres that column. The width counts the
// text before trimming: "^Code   " gives chars 7 and text "Code".
QList<Heading> parseHeading(const QString &format)
{
    QList<Heading> out;
    for (QString part : format.split(u'|')) {
        Heading h;
        if (part.startsWith(u'^')) {
            h.centred = true;
            part.remove(0, 1);
        }
        h.chars = int(part.size());
        h.text = part.trimmed();
        out << h;
    }
    return out;
}
} // namespace

frmHeadEntries::frmHeadEntries(const HeadDescription &description, QWidget *parent)
    : QWidget(parent), m_d(description), ui(new Ui::frmHeadEntries)
{
    ui->setupUi(this);
    setObjectName(m_d.windowName);
    setWindowTitle(Messages::appTitle());
    ui->lblTitle->setText(m_d.caption);
    StyleTitleLabel(ui->lblTitle);
    ui->lblCode->setText(m_d.codeCaption);
    ui->lblDescription->setText(m_d.nameCaption);

    // Only the window fills the code: bold blue on grey.
    QFont bold = ui->txtCode->font();
    bold.setBold(true);
    ui->txtCode->setFont(bold);
    QPalette p = ui->txtCode->palette();
    p.setColor(QPalette::Text, QColor(0x00, 0x00, 0xff));
    p.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
    ui->txtCode->setPalette(p);

    // At most one of the type frame and the percent box is shown, depending on the description.
    const bool typed = m_d.third == HeadDescription::Third::Type;
    const bool percent = m_d.third == HeadDescription::Third::Percent;
    ui->lblType->setVisible(typed);
    ui->fraType->setVisible(typed);
    if (typed) {
        // The radio buttons take their object names and captions from the description.
        ui->optFirst->setObjectName(m_d.first.objectName);
        ui->optFirst->setText(m_d.first.caption);
        ui->optSecond->setObjectName(m_d.second.objectName);
        ui->optSecond->setText(m_d.second.caption);
    }
    ui->lblDepPercent->setVisible(percent);
    ui->txtdeppercent->setVisible(percent);

    // Columns as wide as their heading strings: "Sl. No." hidden.
    const QList<Heading> headings = parseHeading(m_d.gridHeading);
    ui->GridList->setColumnCount(int(headings.size()));
    ui->GridList->verticalHeader()->hide();
    ui->GridList->horizontalHeader()->setHighlightSections(false);
    const int charWidth = ui->GridList->fontMetrics().horizontalAdvance(u'n');
    int gridWidth = 0;
    for (int c = 0; c < headings.size(); ++c) {
        auto *item = new QTableWidgetItem(headings[c].text);
        item->setTextAlignment(headings[c].centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        ui->GridList->setHorizontalHeaderItem(c, item);
        // The width is the larger of two values: the character count plus two, in widths of 'n',
        // and the heading's pixel width plus 16. With chars 7 and an 'n' 8 pixels wide, the first
        // value is 72.
        const int w = qMax(charWidth * (headings[c].chars + 2),
                           ui->GridList->horizontalHeader()->fontMetrics().horizontalAdvance(headings[c].text) + 16);
        ui->GridList->setColumnWidth(c, w);
        // Column 0 is hidden below, so its width is left out of the width the grid needs.
        if (c > 0)
            gridWidth += w;
    }
    ui->GridList->setColumnHidden(0, true);
    ui->GridList->horizontalHeader()->setStretchLastSection(true);
    // The minimum width fits the visible columns, both frame edges and a vertical scroll bar.
    ui->GridList->setMinimumWidth(gridWidth + 2 * ui->GridList->frameWidth()
                                  + ui->GridList->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    ui->GridList->verticalHeader()->setDefaultSectionSize(ui->GridList->fontMetrics().height() + 8);
    // The grid is at least twelve rows tall.
    ui->GridList->setMinimumHeight(ui->GridList->verticalHeader()->defaultSectionSize() * 12);

    ButtonHighlight(ui->CmdSave);
    ButtonHighlight(ui->cmdExit);
    for (QWidget *w : {static_cast<QWidget *>(ui->txtDescription), static_cast<QWidget *>(ui->txtdeppercent),
                       static_cast<QWidget *>(ui->GridList)})
        w->installEventFilter(this);
    connect(ui->CmdSave, &QPushButton::clicked, this, &frmHeadEntries::save);
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(ui->GridList, &QTableWidget::cellClicked, this, [this](int row, int) { clickRow(row); });

    displayGridList();
    nextHeadCode();
    OnFirstShow(this, [this] { FocusLater(this, ui->txtDescription); });
}

frmHeadEntries::~frmHeadEntries()
{
    delete ui;
}

void frmHeadEntries::nextHeadCode()
{
    // Proposing a fresh code marks the form as holding a new head.
    ui->txtCode->setText(HeadStore::nextCode(m_d));
    m_changing = false;
}

void frmHeadEntries::displayGridList()
{
    const auto rows = HeadStore::list(m_d);
    // When the query fails, the grid keeps its former contents.
    if (!rows)
        return;
    QTableWidget *g = ui->GridList;
    g->clearContents();
    if (rows->isEmpty()) {
        // No head yet: the list shows one empty row.
        g->setRowCount(qMax(1, g->rowCount()));
        return;
    }
    g->setRowCount(int(rows->size()));
    const QList<Heading> headings = parseHeading(m_d.gridHeading);
    for (int r = 0; r < rows->size(); ++r) {
        const HeadRow &h = rows->at(r);
        // Cells are the serial number, code and name, plus the third value when the description
        // has one. A null percentage shows as empty.
        QStringList cells{QString::number(r + 1), h.code, h.name};
        if (m_d.third == HeadDescription::Third::Type)
            cells << h.third.toString();
        else if (m_d.third == HeadDescription::Third::Percent)
            cells << (h.third.isNull() ? QString() : HeadStore::percentText(h.third.toDouble()));
        // Cells beyond the column count are dropped.
        for (int c = 0; c < cells.size() && c < g->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(headings[c].centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
    }
}

void frmHeadEntries::clickRow(int row)
{
    const QTableWidgetItem *code = ui->GridList->item(row, 1);
    // A row without a code, such as the empty placeholder, loads nothing.
    if (!code || code->text().isEmpty())
        return;
    auto cell = [this, row](int c) {
        const QTableWidgetItem *item = ui->GridList->item(row, c);
        return item ? item->text() : QString();
    };
    ui->txtCode->setText(code->text());
    ui->txtDescription->setText(cell(2));
    if (m_d.third == HeadDescription::Third::Type) {
        // The first option is chosen when the cell equals its stored value, ignoring case; any
        // other value selects the second.
        if (cell(3).compare(m_d.first.value, Qt::CaseInsensitive) == 0)
            ui->optFirst->setChecked(true);
        else
            ui->optSecond->setChecked(true);
    } else if (m_d.third == HeadDescription::Third::Percent) {
        ui->txtdeppercent->setText(cell(3));
    }
    // From here on, save keeps the code shown instead of proposing a new one.
    m_changing = true;
}

bool frmHeadEntries::valiedEntry()
{
    if (ui->txtDescription->text().isEmpty()) {
        Messages::inform(QStringLiteral("Provide description."));
        FocusLater(this, ui->txtDescription);
        return false;
    }
    return true;
}

void frmHeadEntries::save()
{
    if (!valiedEntry())
        return;
    HeadRow row;
    row.code = ui->txtCode->text();
    row.name = ui->txtDescription->text();
    if (m_d.third == HeadDescription::Third::Type)
        row.third = ui->optFirst->isChecked() ? m_d.first.value : m_d.second.value;
    else if (m_d.third == HeadDescription::Third::Percent)
        row.third = HeadStore::readPercent(ui->txtdeppercent->text());
    // A new head never takes the code of a stored one, even if one has
    // appeared since the code was proposed.
    if (!m_changing && (row.code.isEmpty() || HeadStore::codeExists(m_d, row.code)))
        row.code = HeadStore::nextCode(m_d);
    // An empty code or a failed store write leaves the form as it is, ready for another try.
    if (row.code.isEmpty() || !HeadStore::save(m_d, row))
        return;
    Messages::inform(QStringLiteral("Record saved properly"));
    ui->txtDescription->clear();
    if (m_d.third == HeadDescription::Third::Percent)
        ui->txtdeppercent->clear();
    // nextHeadCode also resets m_changing, so the next save is a new head again.
    nextHeadCode();
    displayGridList();
    FocusLater(this, ui->txtDescription);
}

bool frmHeadEntries::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Enter moves focus from the description to the percent box when it is shown, otherwise to
        // Save. On the grid, Enter loads the current row.
        if (IsEnterKey(k)) {
            if (watched == ui->txtDescription) {
                if (m_d.third == HeadDescription::Third::Percent)
                    ui->txtdeppercent->setFocus(Qt::TabFocusReason);
                else
                    ui->CmdSave->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (watched == ui->txtdeppercent) {
                ui->CmdSave->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (watched == ui->GridList) {
                // currentRow can be -1; item() then returns null and clickRow does nothing.
                clickRow(ui->GridList->currentRow());
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == ui->txtdeppercent) {
        // Leaving an empty percent box fills in 0. The event still goes on to the base filter.
        if (ui->txtdeppercent->text().isEmpty())
            ui->txtdeppercent->setText(QStringLiteral("0"));
    }
    return QWidget::eventFilter(watched, event);
}
