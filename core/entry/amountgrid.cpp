/*
 * Shows rows in a table whose key sits in column 0's UserRole, and edits cells through one
 * QLineEdit laid over the current cell instead of Qt's own editors. Columns are either amounts,
 * which can be typed in, or shown only. m_state records by cell which amounts were typed, so
 * clearing and settling can tell them from loaded ones. setRows rebuilds the items but carries
 * amounts over to the same keys. eventFilter catches Return, the arrows and Tab to walk cells in
 * m_walk's order; amountEdited reports each change and walkedPastEnd a step beyond the last cell.
 */
#include "amountgrid.h"

#include "core/window/modgeneral.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QStyle>

AmountGrid::AmountGrid(QWidget *parent)
    : QTableWidget(parent), m_editor(new QLineEdit(viewport()))
{
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Qt's own editing is off; cellClicked opens the overlaid editor instead.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    // Off so that Tab leaves the grid; eventFilter hands it on.
    setTabKeyNavigation(false);

    m_editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_editor->setFrame(false);
    m_editor->hide();
    InstallNumericKeyFilter(m_editor);
    m_editor->installEventFilter(this);
    // textEdited fires only for what the user types, not for setText, so mirroring the text into
    // the cell cannot loop.
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_editRow < 0)
            return;
        setText(m_editRow, m_editColumn, t);
        setTyped(m_editRow, m_editColumn);
        emit amountEdited(m_editRow, m_editColumn);
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (!isAmountColumn(column))
            return;
        editCell(row, column);
        // With select-all off, the cursor goes to the end of the text, undoing editCell's
        // selection.
        if (!m_selectAllOnClick)
            m_editor->end(false);
    });
    // The editor is placed by geometry alone, so scrolling or resizing a column must place it
    // again.
    auto follow = [this] { if (isEditing()) placeEditor(); };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, follow);
}

void AmountGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    setColumnCount(int(columns.size()));
    QStringList headings;
    for (const Column &c : columns)
        headings << c.heading;
    setHorizontalHeaderLabels(headings);
    // A shown column is widthChars digits plus 12 pixels, but never narrower than its heading.
    // With widthChars 10, a 7-pixel digit and a 90-pixel heading: 10*7+12 = 82, so the width is
    // 90.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Whatever type size the desktop uses, no heading is cut.
    const QHeaderView *header = horizontalHeader();
    const QFontMetrics headingFont(header->font());
    const int headingMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    // A heading that wraps needs only its widest word.
    const bool wraps = (int(header->defaultAlignment()) & Qt::TextWordWrap) != 0;
    m_headingWidths.clear();
    for (int i = 0; i < columns.size(); ++i) {
        int heading = 0;
        const QString text = columns[i].heading.trimmed();
        for (const QString &part : wraps ? text.split(u' ', Qt::SkipEmptyParts) : QStringList{text})
            heading = qMax(heading, headingFont.horizontalAdvance(part));
        m_headingWidths << heading + headingMargins;
        // A hidden column's heading width is still recorded, so m_headingWidths stays indexed by
        // column.
        if (columns[i].widthChars <= 0) {
            setColumnHidden(i, true);
        } else {
            setColumnHidden(i, false);
            setColumnWidth(i, qMax(columns[i].widthChars * digit + 12, m_headingWidths.last()));
        }
    }
    fitMinimumWidth();
}

void AmountGrid::stretchColumn(int column)
{
    horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    fitMinimumWidth();
}

// The first call keeps the minimum set at design time; later calls never go below it and do not
// grow on their own result. A stretching column counts only its heading width, since it takes
// whatever room is left.
void AmountGrid::fitMinimumWidth()
{
    if (m_designedMinimumWidth < 0)
        m_designedMinimumWidth = minimumWidth();
    int total = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (!verticalHeader()->isHidden())
        total += verticalHeader()->sizeHint().width();
    for (int i = 0; i < m_columns.size(); ++i) {
        if (isColumnHidden(i))
            continue;
        const bool stretches = horizontalHeader()->sectionResizeMode(i) == QHeaderView::Stretch;
        total += stretches ? m_headingWidths.value(i) : columnWidth(i);
    }
    setMinimumWidth(qMax(m_designedMinimumWidth, total));
}

void AmountGrid::setEditorName(const QString &objectName)
{
    m_editor->setObjectName(objectName);
}

// Typed amounts of rows whose key is no longer listed are untyped. Amounts of the remaining keys
// are restored by their place among the amount columns, wherever the key's row now stands. A key
// whose amount cells were all empty keeps nothing.
void AmountGrid::setRows(const QList<Row> &rows)
{
    // Amounts on screen belong to their keys, whatever rows come next; so
    // does what was typed (the load state keeps it by key).
    QHash<QString, QStringList> kept;
    const QList<int> amounts = amountColumns();
    QSet<QString> listed;
    for (const Row &row : rows)
        listed.insert(row.key);
    for (int r = 0; r < rowCount(); ++r) {
        QStringList values;
        bool any = false;
        for (int c : amounts) {
            values << text(r, c);
            any = any || !values.last().isEmpty();
            if (!listed.contains(key(r)))
                m_state->untype(cellOf(r, c));
        }
        if (any)
            kept.insert(key(r), values);
    }
    m_editor->hide();
    m_editRow = m_editColumn = -1;
    // Painting is held off while every item is rebuilt.
    setUpdatesEnabled(false);
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows[r];
        const QStringList values = kept.value(row.key);
        for (int c = 0; c < m_columns.size(); ++c) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(m_columns[c].align);
            const int amountIndex = amounts.indexOf(c);
            // Amount cells take the carried-over value or stay empty; other columns take
            // row.texts.
            item->setText(amountIndex >= 0 ? values.value(amountIndex) : row.texts.value(c));
            if (c == 0)
                item->setData(Qt::UserRole, row.key);
            setItem(r, c, item);
        }
    }
    setUpdatesEnabled(true);
}

QString AmountGrid::key(int row) const
{
    const QTableWidgetItem *i = item(row, 0);
    return i ? i->data(Qt::UserRole).toString() : QString();
}

int AmountGrid::rowOf(const QString &k) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (key(r) == k)
            return r;
    return -1;
}

bool AmountGrid::isAmountColumn(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns[column].kind == Kind::Amount;
}

QList<int> AmountGrid::amountColumns() const
{
    QList<int> out;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].kind == Kind::Amount)
            out << c;
    return out;
}

QString AmountGrid::text(int row, int column) const
{
    const QTableWidgetItem *i = item(row, column);
    return i ? i->text() : QString();
}

void AmountGrid::setText(int row, int column, const QString &t)
{
    QTableWidgetItem *i = item(row, column);
    if (!i)
        return;
    i->setText(t);
    // This keeps the editor in step when code changes the edited cell. The comparison leaves the
    // cursor alone when the text came from the editor itself.
    if (row == m_editRow && column == m_editColumn && m_editor->text() != t)
        m_editor->setText(t);
}

void AmountGrid::setTyped(int row, int column)
{
    if (item(row, column))
        m_state->type(cellOf(row, column), text(row, column));
}

bool AmountGrid::isTyped(int row, int column) const
{
    return item(row, column) && m_state->isTyped(cellOf(row, column));
}

bool AmountGrid::hasTypedAmounts() const
{
    const QList<int> amounts = amountColumns();
    for (int r = 0; r < dataRowCount(); ++r)
        for (int c : amounts)
            if (isTyped(r, c))
                return true;
    return false;
}

bool AmountGrid::clearTyped()
{
    return emptyCells(true);
}

bool AmountGrid::clearLoaded()
{
    return emptyCells(false);
}

// typed true empties only typed cells, false only loaded ones, and each one emptied is untyped.
// The answer is whether any emptied cell held text.
bool AmountGrid::emptyCells(bool typed)
{
    bool emptied = false;
    const QList<int> amounts = amountColumns();
    for (int r = 0; r < dataRowCount(); ++r) {
        for (int c : amounts) {
            QTableWidgetItem *i = item(r, c);
            if (!i || isTyped(r, c) != typed)
                continue;
            m_state->untype(cellOf(r, c));
            emptied = emptied || !i->text().isEmpty();
            i->setText(QString());
        }
    }
    if (isEditing())
        m_editor->setText(text(m_editRow, m_editColumn));
    return emptied;
}

std::optional<Money> AmountGrid::total(int column) const
{
    return GridColumnTotal(this, column);
}

// Runs over every row and every amount cell, typed or not.
void AmountGrid::clearAmounts()
{
    const QList<int> amounts = amountColumns();
    for (int r = 0; r < rowCount(); ++r) {
        for (int c : amounts) {
            if (QTableWidgetItem *i = item(r, c)) {
                i->setText(QString());
                m_state->untype(cellOf(r, c));
            }
        }
    }
    if (isEditing())
        m_editor->clear();
}

// Only a typed cell in a data row is settled: its text is rewritten as Money::shownAs gives it.
// The cell is marked typed again and reported only when that form differs from what was typed.
void AmountGrid::settleEditedCell()
{
    if (m_editRow < 0 || m_editRow >= dataRowCount() || !isTyped(m_editRow, m_editColumn))
        return;
    const QString typed = text(m_editRow, m_editColumn);
    const QString shown = Money::shownAs(typed);
    if (shown == typed)
        return;
    setText(m_editRow, m_editColumn, shown);
    setTyped(m_editRow, m_editColumn);
    emit amountEdited(m_editRow, m_editColumn);
}

// A shown-only column can be entered only when it is visible and has amount columns on both sides,
// so stepping left can pass over it. Any cell being edited is settled before the editor moves.
void AmountGrid::editCell(int row, int column)
{
    // A column shown only, between amount columns, takes the editor read-only.
    const bool shownOnly = !isAmountColumn(column);
    if (row < 0 || row >= dataRowCount()
        || (shownOnly && (previousAmountColumn(column) < 0 || nextAmountColumn(column) < 0 || isColumnHidden(column))))
        return;
    if (isEditing())
        settleEditedCell();
    m_editRow = row;
    m_editColumn = column;
    setCurrentCell(row, column);
    scrollToItem(item(row, column));
    m_editor->setText(text(row, column));
    m_editor->setReadOnly(shownOnly);
    placeEditor();
    m_editor->show();
    m_editor->raise();
    // The selection covers the trimmed length of the text, counted from its start.
    m_editor->setSelection(0, int(m_editor->text().trimmed().size()));
    m_editor->setFocus(Qt::OtherFocusReason);
}

bool AmountGrid::isEditing() const
{
    return m_editor->isVisible() && m_editRow >= 0;
}

void AmountGrid::placeEditor()
{
    if (m_editRow < 0)
        return;
    m_editor->setGeometry(visualRect(model()->index(m_editRow, m_editColumn)));
}

void AmountGrid::setAvailable(bool available)
{
    if (!available)
        m_editor->hide();
    setEnabled(available);
}

void AmountGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    if (isEditing())
        placeEditor();
}

// Only Tab or Backtab opens the editor here; clicks go through cellClicked.
void AmountGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!tabbed || dataRowCount() == 0 || firstAmountColumn() < 0)
        return;
    const int row = currentRow() >= 0 && currentRow() < dataRowCount() ? currentRow() : 0;
    editCell(row, isAmountColumn(currentColumn()) ? currentColumn() : firstAmountColumn());
}

int AmountGrid::firstAmountColumn() const
{
    const QList<int> a = amountColumns();
    return a.isEmpty() ? -1 : a.first();
}

int AmountGrid::nextAmountColumn(int column) const
{
    for (int c = column + 1; c < m_columns.size(); ++c)
        if (isAmountColumn(c))
            return c;
    return -1;
}

int AmountGrid::previousAmountColumn(int column) const
{
    for (int c = column - 1; c >= 0; --c)
        if (isAmountColumn(c))
            return c;
    return -1;
}

void AmountGrid::moveTo(int row, int column)
{
    editCell(row, column);
}

// AcrossRow goes to the row's next amount column, then to the first amount column of the next row;
// DownColumn goes to the same column one row down. With amount columns 2 and 4 and three data
// rows, AcrossRow from (0,4) goes to (1,2), and from (2,4) emits walkedPastEnd.
void AmountGrid::walkNext()
{
    const int last = dataRowCount() - 1;
    if (m_walk == Walk::AcrossRow) {
        const int next = nextAmountColumn(m_editColumn);
        if (next >= 0) {
            moveTo(m_editRow, next);
            return;
        }
        if (m_editRow < last) {
            moveTo(m_editRow + 1, firstAmountColumn());
            return;
        }
    } else if (m_editRow < last) {
        moveTo(m_editRow + 1, m_editColumn);
        return;
    }
    emit walkedPastEnd();
}

bool AmountGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                walkNext();
                return true;
            case Qt::Key_Down:
                // With arrow keys off, Up and Down fall through to the editor.
                if (!m_arrowKeys)
                    break;
                // In DownColumn, Down acts as Return, signal past the end included. Across a row,
                // it only moves down and stops at the last row.
                if (m_walk == Walk::DownColumn)
                    walkNext();
                else if (m_editRow < dataRowCount() - 1)
                    moveTo(m_editRow + 1, m_editColumn);
                return true;
            case Qt::Key_Up:
                if (!m_arrowKeys)
                    break;
                if (m_editRow > 0)
                    moveTo(m_editRow - 1, m_editColumn);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab: {
                // The editor lives inside the grid: move on from the grid
                // itself, so Tab follows the window's order.
                const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
                // Focus moves to the grid first, so focusNextPrevChild starts from the grid and
                // not from the editor inside it.
                setFocus(Qt::OtherFocusReason);
                focusNextPrevChild(forward);
                return true;
            }
            case Qt::Key_Right:
                if (m_walk == Walk::AcrossRow) {
                    walkNext();
                    return true;
                }
                break;
            case Qt::Key_Left:
                if (m_walk == Walk::AcrossRow) {
                    // One column left, onto a column shown only as well.
                    if (m_editColumn > firstAmountColumn())
                        moveTo(m_editRow, m_editColumn - 1);
                    return true;
                }
                break;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A menu, or another program, takes the focus only for a while:
            // the editor stays where it is and gets it back.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Any other loss of focus settles the typed text and hides the editor.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                settleEditedCell();
                m_editor->hide();
            }
        }
    }
    // Keys handled above returned true and go no further; everything else reaches the base class.
    return QTableWidget::eventFilter(watched, event);
}
