#pragma once

#include "entrywindow.h"
#include "statementform.h"

#include <QHash>

class AmountGrid;
class QLabel;
class QLineEdit;

// The statement window: a form (the window's .ui) bound by object names to
// the statement it describes. Branch, date, picker, Clear, Exit and the
// checks on leaving a box come from EntryWindow; rows, figures, checks and
// the save from StatementModel.
class StatementWindow : public EntryWindow
{
    Q_OBJECT
public:
    ~StatementWindow() override;
    StatementModel &model() { return m_model; }
    const StatementModel &model() const { return m_model; }
    AmountGrid *grid() const { return m_grid; }
    bool holdsUnsavedAmounts() const override { return m_model.hasTypedAmounts(); }

protected:
    explicit StatementWindow(Statement::Description desc, QWidget *parent = nullptr);
    // Call once the form's widgets exist (after setupUi).
    void bind();

    bool branchFound(const QString &code) override;
    void dateAccepted(const std::optional<QDate> &date) override;
    void save() override;
    void clearEntry() override;
    void dropTypedAmounts() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Labels
    {
        QLabel *ledger = nullptr;
        QLabel *total = nullptr;
        QLabel *difference = nullptr;
    };
    // Reads the figures of a branch and date, and shows them (what they
    // take the place of is asked for first). Not loaded, its reads failed,
    // or not gone on by the clerk: the screen is as it was.
    enum class Loaded { Yes, No, Failed, NotGoneOn };
    Loaded load(const QString &branch, const QDate &date);
    void refreshRows();
    void refreshRow(int row);
    void refreshFigures();
    void refreshTotalRow();
    void focusField(int row, int field);
    // A read of the plan of a load failed (and has been told); a list the
    // ledger cannot be read with is no such failure.
    bool readFailed(const LoadPlan::Request &request) const;
    // True for Same; otherwise says what changed (showing a new ledger).
    bool saidSame(StatementModel::Seen seen);
    int codeColumn() const;
    // How many amounts stand typed.
    int typedCount() const;

    StatementModel m_model;
    AmountGrid *m_grid = nullptr;
    QHash<int, QLineEdit *> m_boxes;   // field -> its box
    QList<QLineEdit *> m_walk;         // the shown boxes, in Enter order
    QList<Labels> m_labels;
    QList<QPair<QLabel *, int>> m_columnTotals;   // label, field
};
