#pragma once

#include "loadstate.h"

#include "core/values/money.h"

#include <QHash>
#include <QTableWidget>

class QLineEdit;

// The statement and closing-entry grid: fixed columns (codes, names), amount
// columns edited through one floating editor laid over the current cell, and
// computed columns (row totals). Every row has a key (an account, a head, an
// office and head): amounts belong to the key, so a refill never moves an
// amount to another row. An amount is typed (through the editor) or loaded
// (set by the program); what was typed is kept in the window's load state.
class AmountGrid : public QTableWidget
{
    Q_OBJECT
public:
    enum class Kind { Text, Amount, Computed };
    struct Column
    {
        QString heading;
        int widthChars = 10;           // 0 hides the column
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        Kind kind = Kind::Text;
    };
    struct Row
    {
        QString key;
        QStringList texts;             // one per column; amount columns are filled by key
    };
    // How Enter walks: down one amount column, or across a row's amount
    // columns and on to the next row.
    enum class Walk { DownColumn, AcrossRow };

    explicit AmountGrid(QWidget *parent = nullptr);
    // What was typed is kept there (the grid keeps its own until given one).
    void setLoadState(LoadState *state) { m_state = state; }
    // The amount of a row and column in the load state.
    QString cellOf(int row, int column) const { return LoadState::cell(key(row), column); }

    // Each column at least as wide as its heading (its longest word where
    // headings wrap), and the grid wide enough for its columns.
    void setColumns(const QList<Column> &columns);
    // The column takes the width the grid has to spare, never less than its heading.
    void stretchColumn(int column);
    void setWalk(Walk walk) { m_walk = walk; }
    // A click on a cell selects its text (typing replaces it) or puts the
    // caret after it (typing adds to it). Moving with the keys always selects.
    void setSelectAllOnClick(bool on) { m_selectAllOnClick = on; }
    // Up and Down move the editor between rows (off: they stay in the editor).
    void setArrowKeys(bool on) { m_arrowKeys = on; }
    void setEditorName(const QString &objectName);
    // The last n rows (a Total row) are shown only: no editor, no walk.
    void setFooterRows(int n) { m_footerRows = qMax(0, n); }
    int dataRowCount() const { return qMax(0, rowCount() - m_footerRows); }
    QLineEdit *editor() const { return m_editor; }

    // Replaces the rows; every amount typed or loaded stays with its key.
    void setRows(const QList<Row> &rows);
    QString key(int row) const;
    int rowOf(const QString &key) const;
    bool isAmountColumn(int column) const;
    QList<int> amountColumns() const;

    QString text(int row, int column) const;
    // An amount as loaded or shown (what was typed there stays typed).
    void setText(int row, int column, const QString &text);
    bool isTyped(int row, int column) const;
    bool hasTypedAmounts() const;
    // Empties every amount that was typed; true when one was emptied.
    bool clearTyped();
    // Empties every amount that was not typed (what a load wrote); true when one was emptied.
    bool clearLoaded();
    Money amount(int row, int column) const { return Money::parse(text(row, column)); }
    // Nothing when the total does not fit.
    std::optional<Money> total(int column) const;
    void clearAmounts();

    // Lays the editor over the cell, selects its text and gives it the focus.
    void editCell(int row, int column);
    bool isEditing() const;

    void setAvailable(bool available);

signals:
    // After every keystroke in the editor (the cell already holds the text).
    void amountEdited(int row, int column);
    // Enter (or the walk's next key) on the last cell.
    void walkedPastEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Tabbing into the grid opens the editor; Tab in the editor leaves the grid.
    void focusInEvent(QFocusEvent *event) override;

private:
    void setTyped(int row, int column);
    bool emptyCells(bool typed);
    // Leaving a cell: text that counts as another amount shows that amount.
    void settleEditedCell();
    void placeEditor();
    void walkNext();
    void moveTo(int row, int column);
    int firstAmountColumn() const;
    int nextAmountColumn(int column) const;
    int previousAmountColumn(int column) const;
    void fitMinimumWidth();

    QList<Column> m_columns;
    QList<int> m_headingWidths;
    int m_designedMinimumWidth = -1;
    Walk m_walk = Walk::DownColumn;
    bool m_selectAllOnClick = true;
    bool m_arrowKeys = true;
    QLineEdit *m_editor;
    int m_footerRows = 0;
    int m_editRow = -1;
    int m_editColumn = -1;
    LoadState m_ownState;
    LoadState *m_state = &m_ownState;
};
