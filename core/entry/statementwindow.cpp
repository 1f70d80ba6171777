#include "statementwindow.h"

#include "amountgrid.h"
#include "loadwords.h"

#include "core/db/appstate.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidgetItem>

using namespace Statement;

StatementWindow::StatementWindow(Description desc, QWidget *parent)
    : EntryWindow(parent), m_model(std::move(desc))
{
}

StatementWindow::~StatementWindow()
{
    // Closing the window takes the focus from a box or the editor, which
    // would settle its amount into a model already gone.
    for (QLineEdit *box : std::as_const(m_boxes))
        box->disconnect(this);
    if (m_grid)
        m_grid->disconnect(this);
}

void StatementWindow::bind()
{
    const Description &desc = m_model.description();
    Controls c;
    c.branch = findChild<QLineEdit *>(QStringLiteral("txtBRCode"));
    c.find = findChild<QAbstractButton *>(QStringLiteral("cmdFind"));
    c.branchName = findChild<QLabel *>(QStringLiteral("lblBranchName"));
    c.date = findChild<QLineEdit *>(QStringLiteral("TxtClosingDate"));
    c.save = findChild<QAbstractButton *>(QStringLiteral("CmdSave"));
    c.clear = findChild<QAbstractButton *>(QStringLiteral("cmdClear"));
    c.exit = findChild<QAbstractButton *>(QStringLiteral("cmdExit"));
    setupEntry(c, appState().BranchTypeList);
    setLeavingKeepsLoaded(true);
    m_model.useState(&loadState());

    if (auto *title = findChild<QLabel *>(QStringLiteral("Label1"))) {
        StyleTitleLabel(title);
        if (!desc.title.isEmpty())
            title->setText(desc.title);
    }
    auto *account = findChild<QLabel *>(QStringLiteral("lblaccount"));
    if (account && desc.accountList)
        account->setText(QStringLiteral("A/C : ") + ConfigList::display(appState().*(desc.accountList)));

    if (!desc.gridName.isEmpty()) {
        m_grid = findChild<AmountGrid *>(desc.gridName);
        Q_ASSERT(m_grid);
        QList<AmountGrid::Column> columns;
        for (const Field &f : desc.fields) {
            const auto kind = f.kind == Field::Kind::Amount ? AmountGrid::Kind::Amount
                : f.kind == Field::Kind::Text               ? AmountGrid::Kind::Text
                                                            : AmountGrid::Kind::Computed;
            columns << AmountGrid::Column{f.heading, f.shown ? f.widthChars : 0, f.align, kind};
        }
        m_grid->setLoadState(&loadState());
        m_grid->setColumns(columns);
        // The names take the width the grid has to spare.
        for (int i = 0; i < desc.fields.size(); ++i)
            if (desc.fields[i].kind == Field::Kind::Text && desc.fields[i].source == Source::Name)
                m_grid->stretchColumn(i);
        m_grid->setEditorName(desc.editorName);
        m_grid->editor()->setProperty("tag", 2);
        m_grid->setWalk(desc.acrossRows ? AmountGrid::Walk::AcrossRow : AmountGrid::Walk::DownColumn);
        m_grid->setSelectAllOnClick(desc.selectAllOnClick);
        m_grid->setArrowKeys(desc.arrowKeys);
        connect(m_grid, &AmountGrid::amountEdited, this, [this](int row, int column) {
            m_model.setAmount(row, column, m_grid->text(row, column));
            refreshRow(row);
            refreshFigures();
        });
        connect(m_grid, &AmountGrid::walkedPastEnd, this, [this] { focusLater(controls().save); });
        // The picker's button takes the grid away until a date is accepted,
        // also when the pick is cancelled.
        if (desc.gridWaitsForDate && c.find)
            connect(c.find, &QAbstractButton::clicked, this, [this] { m_grid->setAvailable(false); });
    }

    for (int f : desc.amountFields()) {
        const Field &field = desc.fields[f];
        if (field.objectName.isEmpty())
            continue;
        auto *box = findChild<QLineEdit *>(field.objectName);
        Q_ASSERT(box);
        m_boxes.insert(f, box);
        if (desc.numericBoxes)
            InstallNumericKeyFilter(box);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, f](const QString &t) {
            m_model.setAmount(0, f, t);
            refreshFigures();
        });
        // Left, a box shows what it counts.
        ShowCountedWhenLeft(box, [this, f] { return m_model.isTyped(0, f); },
                            [this, f](const QString &shown) {
                                m_model.setAmount(0, f, shown);
                                refreshFigures();
                            });
        if (!field.shown) {
            box->hide();
            for (QLabel *l : findChildren<QLabel *>())
                if (l->buddy() == box)
                    l->hide();
        } else {
            m_walk << box;
        }
    }

    // A label the statement does not name is not shown (an empty name would match any label).
    auto label = [this](const QString &name) { return name.isEmpty() ? nullptr : findChild<QLabel *>(name); };
    for (const Comparison &cmp : desc.comparisons)
        m_labels << Labels{label(cmp.ledgerLabel), label(cmp.totalLabel), label(cmp.differenceLabel)};

    for (const ColumnTotal &t : desc.columnTotals)
        if (auto *label = findChild<QLabel *>(t.label))
            m_columnTotals << qMakePair(label, t.field);

    refreshRows();
    refreshFigures();
}

int StatementWindow::codeColumn() const
{
    const QList<Field> &fields = m_model.description().fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].kind == Field::Kind::Text && fields[i].source == Source::Code)
            return i;
    return 1;
}

bool StatementWindow::branchFound(const QString &code)
{
    const StatementModel::Offices offices = m_model.offices(code);
    if (!offices.ok) {
        if (!offices.message.isEmpty())
            Messages::inform(offices.message);
        else   // a failed read: nothing was taken
            keepScreen();
        return false;
    }
    std::optional<QList<StatementModel::Row>> rows = m_model.listRows(code, offices.codes);
    if (!rows) {
        keepScreen();
        return false;
    }
    // The branch whose figures are on screen, checked as its box is left,
    // keeps them while it lists the same rows (one listed since has no
    // figure read).
    const auto &last = loadState().lastLoad();
    bool keepsShown = loadState().isOnScreen() && m_model.isLoaded() && last && last->isOffice(code)
        && rows->size() == m_model.rowCount();
    for (int r = 0; keepsShown && r < rows->size(); ++r)
        keepsShown = rows->at(r).key == m_model.row(r).key;
    const bool empties = m_model.description().branchEmptiesFigures && !keepsShown;
    // The differences shown stay until a date is accepted, as long as the
    // amounts they were counted from do.
    const bool keep = empties && m_model.description().branchKeepsDifference;
    QStringList differences;
    for (const Labels &l : m_labels)
        differences << (keep && l.difference ? l.difference->text() : QString());
    const int typedBefore = typedCount();
    const LoadPlan::Request request = m_model.loadRequest(*rows, code, boxDate());
    if (readFailed(request)) {
        keepScreen();
        return false;
    }
    if (!askBeforeBranch(request))
        return false;
    // Another office keeps only what was typed: the figures loaded go.
    m_model.takeRows(std::move(*rows), code);
    if (empties) {
        m_model.forgetFigures();
        forgetLoaded();
    } else if (last && last->isOffice(code)) {
        // The office of the last load again: its figures still stand, unless
        // some of them left the screen since; then they are read again.
        if (m_model.showsItsLoad())
            markLoaded();
        else
            load(code, last->date.value_or(QDate()));
    }
    refreshRows();
    refreshFigures();
    if (typedCount() == typedBefore)
        for (int c = 0; c < m_labels.size(); ++c)
            if (!differences[c].isEmpty())
                m_labels[c].difference->setText(differences[c]);
    if (m_grid && m_model.description().gridWaitsForDate && !keepsShown)
        m_grid->setAvailable(false);
    // Left for another control, the box does not take the focus back.
    if (!keepsShown)
        focusLater(controls().date);
    return true;
}

int StatementWindow::typedCount() const
{
    int n = 0;
    for (int r = 0; r < m_model.rowCount(); ++r)
        for (int f : m_model.description().amountFields())
            n += m_model.isTyped(r, f) ? 1 : 0;
    return n;
}

void StatementWindow::dateAccepted(const std::optional<QDate> &date)
{
    Loaded loaded = Loaded::No;
    if (date) {
        loaded = load(branchText().trimmed(), *date);
        // Nothing read: a grid waiting for the date stays closed.
        if (loaded == Loaded::NotGoneOn || loaded == Loaded::Failed)
            return;
    } else if (m_model.description().emptyDateShowsLedger && dateText().trimmed().isEmpty()) {
        // Nothing entered is counted without a date: the difference is the ledger figure shown.
        for (const Labels &l : m_labels) {
            if (l.total)
                l.total->clear();
            if (l.difference)
                l.difference->setText(Money::parse(l.ledger ? l.ledger->text() : QString()).toFixed());
        }
    }
    if (m_grid)
        m_grid->setAvailable(true);
    // A load that failed leaves the focus in the date box, for Enter again.
    if (loaded == Loaded::Yes) {
        const int first = m_model.description().firstShownAmountField();
        if (m_grid && m_grid->rowCount() > 0)
            m_grid->editCell(0, first);
        else
            focusField(0, first);
    }
}

void StatementWindow::save()
{
    const Description &desc = m_model.description();
    if (desc.needsHeads && m_grid && !GridHasAccounts(m_grid, codeColumn()))
        return;
    if (!branchText().isEmpty() && !dateText().isEmpty()) {
        // A list the ledger cannot be read with is named before anything else.
        const QString problem = m_model.ledgerProblem();
        if (!problem.isEmpty()) {
            Messages::inform(problem);
            return;
        }
    }
    if (!checkBranchAndDateForSave())
        return;
    const auto date = boxDate();
    const QString branch = branchText().trimmed();
    // The statement is checked against the ledger of now, and never replaces
    // rows it has not shown.
    if (!saidSame(m_model.recheck(branch, *date)))
        return;
    const StatementModel::Verdict v = m_model.check();
    if (v.kind == StatementModel::Verdict::Kind::Clear) {
        clearEntry();
        return;
    }
    if (v.kind == StatementModel::Verdict::Kind::Refuse) {
        Messages::inform(v.message);
        focusField(v.row, v.field);
        return;
    }
    // Stored rows the load did not show are replaced only when the clerk says so.
    const QMap<int, QString> hidden = m_model.hiddenStoredRows();
    QStringList deleted;
    QStringList replaced;
    for (auto it = hidden.cbegin(); it != hidden.cend(); ++it)
        (m_model.keeps(it.key()) ? replaced : deleted) << it.value();
    if (const QString q = LoadWords::unseenRows(branch, *date, deleted, replaced);
        !q.isEmpty() && !Messages::confirmDiscard(q))
        return;
    const Rows kind = desc.rows;
    if (!unlistedRowsMayGo(kind == Rows::Accounts ? QStringLiteral("accounts")
                               : kind == Rows::Heads ? QStringLiteral("heads")
                                                     : QStringLiteral("rows"),
                           m_model.unlistedStoredRows(), m_model.unkeptStoredRows()))
        return;
    if (!saidSame(m_model.save(branch, *date)))
        return;
    Messages::inform(QStringLiteral("Record Saved Properly"));
    clearEntry();
}

StatementWindow::Loaded StatementWindow::load(const QString &branch, const QDate &date)
{
    // What the load shows in place of typed amounts is named first; a
    // store that cannot be read is named instead. A load that stops leaves
    // the screen as it was.
    const LoadPlan::Request request = m_model.loadRequest(branch, date);
    if (readFailed(request))
        return Loaded::Failed;
    if (!askBeforeLoad(request))
        return Loaded::NotGoneOn;
    const bool loaded = m_model.load(branch, date);
    refreshRows();
    refreshFigures();
    return loaded ? Loaded::Yes : Loaded::No;
}

bool StatementWindow::readFailed(const LoadPlan::Request &request) const
{
    return !request.storedKnown && request.to.date && m_model.ledgerProblem().isEmpty();
}

bool StatementWindow::saidSame(StatementModel::Seen seen)
{
    const QString branch = branchText().trimmed();
    const QDate date = boxDate().value_or(QDate());
    switch (seen) {
    case StatementModel::Seen::Same:
        return true;
    case StatementModel::Seen::LedgerChanged:
        // A new ledger can bring stored rows into view that its absence
        // hid: they are read again, as accepting the date again reads them,
        // so that no stored row is replaced unseen.
        load(branch, date);
        Messages::inform(ledgerChangedMessage(branch, date));
        break;
    case StatementModel::Seen::StoredChanged:
        Messages::inform(storedChangedMessage(branch, date));
        break;
    case StatementModel::Seen::Failed:
        break;
    }
    return false;
}

void StatementWindow::dropTypedAmounts()
{
    m_model.dropTyped();
    refreshRows();
    refreshFigures();
}

void StatementWindow::clearEntry()
{
    EntryWindow::clearEntry();
    m_model.clear();
    refreshRows();
    refreshFigures();
}

void StatementWindow::refreshRows()
{
    if (m_grid) {
        QList<AmountGrid::Row> rows;
        const int fields = int(m_model.description().fields.size());
        for (int r = 0; r < m_model.rowCount(); ++r) {
            AmountGrid::Row row{m_model.row(r).key, {}};
            for (int f = 0; f < fields; ++f)
                row.texts << m_model.text(r, f);
            rows << row;
        }
        // The Total row stands under rows only.
        const bool totalRow = !m_model.description().totalRowCaption.isEmpty() && !rows.isEmpty();
        const bool emptyRow = rows.isEmpty() && m_model.description().emptyRowBeforeBranch;
        if (totalRow || emptyRow)   // shown only: no editor
            rows << AmountGrid::Row{totalRow ? QStringLiteral("\x1fTotal") : QStringLiteral("\x1fEmpty"), {}};
        m_grid->setFooterRows(totalRow || emptyRow ? 1 : 0);
        m_grid->setRows(rows);
        // The model holds the amounts; the grid shows them.
        for (int r = 0; r < m_model.rowCount(); ++r)
            refreshRow(r);
        refreshTotalRow();
    }
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        const QString t = m_model.text(0, it.key());
        if (it.value()->text() != t)
            it.value()->setText(t);
    }
}

void StatementWindow::refreshRow(int row)
{
    if (!m_grid)
        return;
    const QList<Field> &fields = m_model.description().fields;
    for (int f = 0; f < fields.size(); ++f) {
        if (fields[f].kind == Field::Kind::Text)
            continue;
        const QString t = m_model.text(row, f);
        if (m_grid->text(row, f) != t)
            m_grid->setText(row, f, t);
        if (QTableWidgetItem *item = m_grid->item(row, f)) {
            // Carried-forward figures stand out until they are loaded or cleared again.
            const QBrush brush = m_model.isMarked(row, f) ? QBrush(Qt::red) : QBrush();
            if (item->foreground() != brush)
                item->setForeground(brush);
        }
    }
}

void StatementWindow::refreshTotalRow()
{
    const Description &desc = m_model.description();
    if (!m_grid || desc.totalRowCaption.isEmpty() || m_grid->rowCount() != m_model.rowCount() + 1)
        return;
    const int row = m_model.rowCount();
    const QStringList texts = m_model.totalRowTexts();
    for (int f = 0; f < texts.size(); ++f) {
        QTableWidgetItem *item = m_grid->item(row, f);
        if (!item)
            continue;
        if (item->text() != texts[f])
            item->setText(texts[f]);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
}

void StatementWindow::refreshFigures()
{
    refreshTotalRow();
    for (int c = 0; c < m_labels.size(); ++c) {
        const Labels &l = m_labels[c];
        if (l.ledger)
            l.ledger->setText(m_model.ledgerText(c));
        if (l.total)
            l.total->setText(m_model.enteredText(c));
        if (l.difference)
            l.difference->setText(m_model.differenceText(c));
    }
    for (const auto &t : m_columnTotals)
        t.first->setText(m_model.columnTotalText(t.second));
}

void StatementWindow::focusField(int row, int field)
{
    if (field < 0)
        return;
    if (m_grid) {
        if (m_model.description().fields.value(field).kind == Field::Kind::Amount)
            m_grid->editCell(qMax(0, row), field);
        else
            focusLater(m_grid);
        return;
    }
    if (QLineEdit *box = m_boxes.value(field)) {
        focusLater(box);
        box->selectAll();
    }
}

bool StatementWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        const int at = box ? int(m_walk.indexOf(box)) : -1;
        auto *k = static_cast<QKeyEvent *>(event);
        if (at >= 0 && IsEnterKey(k)) {
            if (at + 1 < m_walk.size())
                focusLater(m_walk[at + 1]);
            else
                focusLater(controls().save);
            return true;
        }
    }
    return EntryWindow::eventFilter(watched, event);
}
