#pragma once

#include "loadstate.h"

#include "core/db/appstate.h"
#include "core/db/ledgercheck.h"
#include "core/values/money.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class Recordset;
class StatementModel;

// What every statement window is: the description of one statement (its
// rows, its figures, its ledger checks and how it is stored). The engine
// (StatementModel, StatementWindow) does the rest; a window adds only what
// is its own.
namespace Statement {

// A figure made of other figures of the same row: the sum of sign * field.
struct Term
{
    int field = 0;
    int sign = 1;
};
using Terms = QList<Term>;

// Where a text column of a row comes from.
enum class Source { Serial, Code, Name, Office, Kind, Caption, Extra0, Extra1 };

struct Field
{
    enum class Kind {
        Text,       // from the row (serial, code, name, office, ...)
        Amount,     // typed, loaded and stored
        Computed,   // from other fields of the row (a row total)
        Ledger,     // the row's own ledger figure (statements checked row by row)
    };
    Kind kind = Kind::Text;
    QString heading;            // grid heading, or the caption beside a box
    Source source = Source::Code;
    QString column;             // Amount: the stored column
    Terms formula;              // Computed
    bool fixedFormat = false;   // Computed, and Amount as loaded: "0.00"; otherwise the plain number
    int widthChars = 10;        // grid width in digits; 0 hides the column
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString objectName;         // box statements: the box of this amount
    QString item;               // box statements: the item letter a question names the box by
                                //   (its caption where it has none)
    bool shown = true;          // a hidden box still loads, counts and is stored
    QString requiredMessage;    // the box may not be left empty at Save
    QString notStoredText;      // what the box shows when nothing is stored; Computed:
                                //   what it shows, once a statement is loaded, when its terms are empty
    bool fixedAfterEdit = false; // Computed: the plain number as loaded, "0.00" once its row is typed in

    static Field text(const QString &heading, Source source, int widthChars,
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static Field amount(const QString &heading, const QString &column, int widthChars = 14);
    static Field box(const QString &objectName, const QString &caption, const QString &column, bool shown = true);
    static Field computed(const QString &heading, const Terms &formula, bool fixedFormat, int widthChars = 14);
    static Field ledger(const QString &heading, int widthChars = 14);
};

// The rows of a statement.
struct HeadList
{
    QString table;              // TBL_ADJ_HEAD
    QString codeColumn;
    QString nameColumn;
    QStringList extraColumns;   // shown through Source::Extra0, Extra1
    QString typeColumn;         // limits the heads to one type ...
    QString typeValue;          // ... of this value
    int numberFrom = 4;         // heads are ordered by the number from this character on
};

struct FixedRow
{
    QString code;
    QString name;
    QString kind;               // stored in Storage::kindColumn
    QString caption;            // Source::Caption
    bool readsLedger = true;    // statements checked row by row
};

enum class Rows {
    Heads,      // every head, once per office of the branch list
    Accounts,   // the transactional accounts under the configured parents
    Fixed,      // rows of the window itself, listed from the start
    Single,     // one row: a statement of boxes
};

// The statement against a ledger figure read through one ledger check.
struct Comparison
{
    LedgerCheck AppState::*check = nullptr;
    Terms entered;              // summed over every row: the entered total
    QString message;            // shown when the totals differ
    int focusField = -1;        // where the focus goes then (-1: it stays)
    QString ledgerLabel;        // object names of the three labels
    QString totalLabel;
    QString differenceLabel;
};

// Each row against its own ledger figure (rows of one kind, or all).
struct RowCheck
{
    int ledgerField = -1;
    Terms entered;
    QString onlyKind;
    QString message;
};

// A statement whose ledger figures are all zero (and agree with the entered totals):
enum class ZeroLedger {
    Saves,              // is saved like any other
    ClearsAfterChecks,  // clears the window without a word, after the other checks
    ClearsBeforeChecks, // the same, before the row checks
};

struct Storage
{
    QString table;
    QString branchColumn = QStringLiteral("STR_BRANCH_CODE");
    QString dateColumn = QStringLiteral("DT_CLOSING_DATE");
    QString officeColumn;       // the office a row belongs to
    QString codeColumn;         // the row's head or account
    QString kindColumn;         // the row's kind (fixed rows)
    QString typeColumn;         // one table, several statements: the type
    QString typeValue;          //   stored on every row; the save replaces this type only
    bool loadAllTypes = false;  // the load reads every type of the key
    bool onlyOwnCodes = false;  // the key holds this statement's codes only (fixed rows)
    QList<QPair<QString, Source>> copied;   // texts of the row stored beside the amounts
    // Cells the key holds nothing for show their field's notStoredText
    // (typed amounts stay); otherwise they stay empty.
    bool emptyWhenNothingStored = false;
    // The stored row is read only when the ledger holds a figure for the
    // statement; without one the statement loads as with nothing stored,
    // typed amounts kept (rows checked against their own ledger figure
    // always read theirs only when the ledger holds one).
    bool storedNeedsLedger = false;
};

// A label that shows the sum of one column of the grid.
struct ColumnTotal
{
    QString label;              // object name of the label
    int field = -1;
};

// Which rows a save writes.
struct Keep
{
    enum class Rule { Always, Above0, AnyNonZero };
    Rule rule = Rule::Always;
    int field = -1;             // Above0: the figure that must be above zero
    QList<int> fields;          // AnyNonZero
    // A row the save would drop although its figure is below zero (which
    // the checked total counted) is refused, naming the row.
    bool refuseDropped = false;
};

struct Description
{
    QString title;
    QString AppState::*accountList = nullptr;   // shown as "A/C : " and the codes

    Rows rows = Rows::Heads;
    HeadList heads;
    QString AppState::*accountParents = nullptr;   // Rows::Accounts
    QList<FixedRow> fixedRows;

    // Offices: the typed branch alone, or a main branch with the offices it
    // keeps (every one of them) while an office that is kept is refused.
    bool expandMainBranch = false;
    QString keptOfficeRefusal;

    QList<Field> fields;        // grid columns, or boxes, in order
    QString totalRowCaption;    // a Total row inside the grid
    QList<int> totalRowFields;
    QList<ColumnTotal> columnTotals;  // labels beside the grid

    QList<Comparison> comparisons;   // none, one or two ledger figures
    QList<RowCheck> rowChecks;       // or one per row
    QString emptyLedgerText = QStringLiteral("0");
    bool plainLedger = false;        // the ledger figure shown as a plain number
    ZeroLedger zeroLedger = ZeroLedger::ClearsAfterChecks;
    bool needsHeads = true;          // "There is no account head" first

    Storage storage;
    Keep keep;

    // The window.
    QString gridName;           // empty: a statement of boxes
    QString editorName;
    bool acrossRows = false;    // Enter walks a row's amounts, then the next row
    bool selectAllOnClick = true;
    bool arrowKeys = true;      // Up and Down move the editor between rows
    bool numericBoxes = true;   // amount boxes take digits, ".", "-" only
    bool branchEmptiesFigures = true;   // accepting a branch asks for the date again
    bool gridWaitsForDate = true;       // the grid is unavailable until a date is accepted
    bool emptyRowBeforeBranch = true;   // until a branch is accepted the grid shows one empty row
    bool branchKeepsDifference = true;  // a branch emptying the figures leaves the differences shown
    bool emptyDateShowsLedger = false;  // an empty date empties the totals; each difference is the ledger shown
    // Runs when the date is accepted and the key holds no stored row (a carry-forward).
    std::function<bool(StatementModel &, const QString &branch, const QDate &date)> whenNothingStored;
    // Runs before a load; false stops it (the hook has said why).
    std::function<bool(StatementModel &, const QString &branch, const QDate &date)> beforeLoad;
    // Runs after every load that succeeded.
    std::function<void(StatementModel &)> afterLoad;

    int firstAmountField() const;
    int firstShownAmountField() const;
    QList<int> amountFields() const;
};

} // namespace Statement

// One statement of one entering branch and closing date, without widgets:
// its rows (amounts kept by row key), the ledger figures, the totals, the
// checks before saving and the rows the save writes.
class StatementModel
{
public:
    struct Row
    {
        QString key;
        QString office;
        QString code;
        QString name;
        QString kind;
        QString caption;
        QStringList extras;
        int serial = 0;
        bool readsLedger = true;
        QHash<int, QString> amounts;    // field -> text as typed or loaded
        QString ledgerText;             // Ledger fields
        Money ledger;
        bool ledgerFound = false;       // the ledger holds the row's own figure
        bool edited = false;            // typed in since the statement was loaded
        QSet<int> marked;               // fields shown marked (carried forward)
    };

    explicit StatementModel(Statement::Description desc);
    const Statement::Description &description() const { return m_desc; }
    // What was loaded and typed is kept in the window's load state (the
    // model keeps its own until it is given one).
    void useState(LoadState *state) { m_state = state; }

    // The offices a statement of this branch covers: the branch, then the
    // offices it keeps. An office kept by a main branch is refused.
    struct Offices
    {
        bool ok = false;
        QString message;
        QStringList codes;
    };
    Offices offices(const QString &branch) const;

    // Lists the rows; an amount stays with its key, rows that are gone take theirs with them.
    bool buildRows(const QString &branch, const QStringList &offices);
    // The same in two steps: the rows of a branch, read; then taken.
    std::optional<QList<Row>> listRows(const QString &branch, const QStringList &offices) const;
    void takeRows(QList<Row> rows, const QString &branch);
    // The plan of a load of the branch and date (no date: only the rows are
    // known), once rows of the branch replace the rows shown: every typed
    // amount, where it would go, what is stored there now, named as a
    // question names it.
    // A store that cannot be read is told, and storedKnown is false (as
    // it is, untold, while no date is known or the ledger's list cannot be used).
    LoadPlan::Request loadRequest(const QList<Row> &rows, const QString &branch,
                                  const std::optional<QDate> &date) const;
    LoadPlan::Request loadRequest(const QString &branch, const QDate &date) const
    {
        return loadRequest(m_rows, branch, date);
    }
    int rowCount() const { return int(m_rows.size()); }
    const Row &row(int r) const { return m_rows[r]; }
    // The row of an office and code (and kind), or -1.
    int find(const QString &office, const QString &code, const QString &kind = QString()) const;

    // Display text and value of any field of a row.
    QString text(int row, int field) const;
    // A computed figure that does not fit counts 0 here and shows empty.
    Money value(int row, int field) const;
    // An amount typed by the user.
    void setAmount(int row, int field, const QString &text);
    // An amount written by a load (a carry-forward into the loaded date).
    void loadAmount(int row, int field, const QString &text);
    bool isTyped(int row, int field) const;
    // Amounts were typed since the last load, clear or save.
    bool hasTypedAmounts() const;
    // The row's own figure in its Ledger field, for rows that read no ledger.
    void setRowLedger(int row, const Money &value);
    // A field of a row shown marked until the next load or clear.
    void markField(int row, int field);
    bool isMarked(int row, int field) const;
    // The Total row: empty until a load finds figures or an amount is typed,
    // then the sum of every column; empty again after a clear.
    QStringList totalRowTexts() const;
    // The sum of a column, "0.00"; empty while no row shows a figure in it.
    QString columnTotalText(int field) const;

    // Reads the ledger figures and the stored rows of a branch and date. A
    // failure (a malformed list, a query, a hook's refusal) is shown, and the
    // statement stays as it was before: the last load stands, with what was
    // typed over it.
    //
    // Figures belong to their branch and date: every amount is either loaded
    // for the branch and date of the last load, or typed since. A load first
    // empties the loaded amounts, then writes every stored row into its row:
    // loaded cells always show the figures stored now. A typed amount stays
    // over it only as the load plan says (loadRequest() names the
    // others before the load); elsewhere it stays over whatever the load
    // fills or empties.
    bool load(const QString &branch, const QDate &date);
    // Empties the amounts typed since the last load.
    void dropTyped();
    bool isLoaded() const { return m_loaded; }
    // Loaded, and showing what the load showed: no typed amount was emptied
    // since (a figure it was typed over is gone with it).
    bool showsItsLoad() const { return m_loaded && !m_typedDropped; }
    // The stored rows of the key the last load did not show because the
    // ledger holds no figure for them (the statement's, or the row's own),
    // by row, named as the window shows them with their figures: a save
    // replaces them with the row on screen, or deletes them where it keeps
    // no row.
    QMap<int, QString> hiddenStoredRows() const { return m_hidden; }
    // The stored rows of the key the last load found no row for, as the
    // clerk knows them, with their figures: a save deletes them. Rows of the
    // offices listed (an account or head no longer listed), and rows of
    // offices the branch no longer keeps.
    QStringList unlistedStoredRows() const { return m_unlisted; }
    QStringList unkeptStoredRows() const { return m_unkept; }
    // The figures on screen no longer belong to a branch and date.
    void forgetFigures();
    // Empties the amounts (and the rows' ledger figures) for the next
    // branch, and forgets the last load.
    void clear();

    // Why the ledger of this statement cannot be read (a malformed list), or empty.
    QString ledgerProblem() const;

    // The figures of one comparison: empty texts until loaded.
    QString ledgerText(int comparison) const;
    Money ledger(int comparison) const;
    // Nothing when the sum does not fit.
    std::optional<Money> entered(int comparison) const;
    QString enteredText(int comparison) const;
    QString differenceText(int comparison) const;

    // The statement's own checks, run after the generic ones.
    struct Verdict
    {
        enum class Kind { Save, Refuse, Clear };
        Kind kind = Kind::Save;
        QString message;
        int row = -1;
        int field = -1;
    };
    Verdict check() const;

    struct SavePlan
    {
        QString deleteSql;
        QVariantList deleteParams;
        QString insertSql;
        QList<QVariantList> rows;
    };
    SavePlan savePlan(const QString &branch, const QDate &date) const;
    bool keeps(int row) const;
    // What the store holds now against what the last load showed: the same,
    // another ledger figure (taken as the statement's ledger from now on),
    // other stored rows of the key, or a failed read (shown).
    enum class Seen { Same, LedgerChanged, StoredChanged, Failed };
    Seen recheck(const QString &branch, const QDate &date);
    // Replaces the stored rows of the key in one transaction, after the same
    // look as recheck inside it: Same when the rows were written; otherwise
    // nothing is written.
    Seen save(const QString &branch, const QDate &date);

private:
    static QString sourceText(const Row &r, Statement::Source source);
    std::optional<Money> evaluate(int row, const Statement::Terms &terms) const;
    // A figure of a row; nothing when it is computed and does not fit.
    std::optional<Money> checkedValue(int row, int field) const;
    std::optional<Money> columnSum(int field) const;
    void putAmount(int row, int field, const QString &text, bool typed);
    QString cellOf(int row, int field) const { return LoadState::cell(m_rows[row].key, field); }
    // The amounts typed on a row: field -> text.
    QHash<int, QString> typedOn(const Row &r) const;
    QString rowName(int row) const;
    Verdict checkSizes() const;
    // Empties every amount, the rows' ledger figures and their marks.
    void emptyLoaded();
    // The key a row's typed amounts take when the rows of branch replace the rows shown.
    QString keyUnder(const Row &r, const QString &branch) const;
    bool readsRowLedgers() const;
    bool readHeads(QList<Row> &out, const QStringList &offices) const;
    bool readAccounts(QList<Row> &out, const QString &branch) const;
    struct Figure
    {
        bool loaded = false;
        bool found = false;
        Money value;
    };
    // The ledger figures of the comparisons, and of each row (rows that read
    // none hold an unloaded figure).
    struct Ledgers
    {
        QList<Figure> figures;
        QList<Figure> rows;
    };
    // A failure (a malformed list, a query) is told.
    std::optional<Ledgers> readLedgers(const QString &branch, const QDate &date, const QList<Row> &rows) const;
    bool sameLedgers(const Ledgers &ledgers) const;
    void applyLedgers(const Ledgers &ledgers);
    QStringList storedColumns() const;
    std::optional<QStringList> storedRowsNow(const QString &branch, const QDate &date) const;
    // A stored row no row of the statement shows: its office, its code,
    // and its amounts in the order of the amount fields.
    struct StoredRow
    {
        QString office;
        QString code;
        QList<Money> amounts;
        bool operator==(const StoredRow &) const = default;
    };
    // What a load writes into the rows of the stored rows of the key.
    struct StoredRead
    {
        bool found = false;                          // the key holds a row that was read
        QHash<int, QHash<int, QString>> fills;       // row -> field -> the stored figure
        QList<int> emptied;                          // rows shown as holding nothing stored
        QMap<int, QList<Money>> hidden;              // row -> its stored amounts, not shown
        QList<StoredRow> unlisted;                   // of the offices listed
        QList<StoredRow> unkept;                     // of offices the branch no longer keeps
    };
    // A failure is told, as by readLedgers.
    std::optional<StoredRead> readStored(const QString &branch, const QDate &date, const QList<Row> &rows,
                                         const Ledgers &ledgers) const;
    // The statement's ledger holds no figure at all, where its stored rows need one.
    bool nothingInLedger(const Ledgers &ledgers) const;
    // The amounts of the stored row read, in the order of the amount fields.
    QList<Money> storedAmounts(const Recordset &rs) const;
    // The row of rows the stored row read belongs to, or -1; one no row
    // lists, of the statement's own type, is named in out for the save.
    int rowOfStored(const Recordset &rs, const QString &branch, const QList<Row> &rows, StoredRead &out) const;
    // The stored row read is not shown in row: its amounts go with the read.
    void hide(const Recordset &rs, int row, StoredRead &out) const;
    // The steps of readStored: nothing in the ledger, every stored row
    // hidden; else each stored row fills the row of its key.
    void hideStored(Recordset &rs, const QString &branch, const QList<Row> &rows, StoredRead &out) const;
    void fillStored(Recordset &rs, const QString &branch, const QList<Row> &rows, const Ledgers &ledgers,
                    StoredRead &out) const;
    // The steps of a load, which stops at the first that fails.
    bool loadFigures(const QString &branch, const QDate &date);
    // Writes the stored figures into their rows; what each cell shows.
    QHash<QString, QString> showStored(const StoredRead &stored);
    // Typed amounts (row -> field -> text) stay over what the load showed
    // where the load state's rule keeps them.
    void keepTyped(const QHash<int, QHash<int, QString>> &typed, const QHash<QString, QString> &shown,
                   const LoadPlan::Place &place);
    // Names the stored rows the load did not show, for the save to ask about.
    void nameUnseen(const StoredRead &stored);
    QString keyWhere(QVariantList &params, const QString &branch, const QDate &date, bool withType) const;
    // The rows hold several offices' figures: a question names each row's office.
    bool namesOffices(const QList<Row> &rows) const;
    // A row as the grid shows it: its texts in the grid's order (the row number aside).
    QString gridText(const Row &r) const;
    // Grid rows as questions name them: each by its code (its name where the
    // grid shows no code), with its office where asked; a code listed on two
    // rows names each row as the grid shows it.
    QStringList rowLabels(const QList<Row> &rows, bool withOffice) const;
    // Grid rows as the window shows them: code and name, or as the grid shows
    // them where two rows have the same.
    QStringList rowsShown(const QList<Row> &rows) const;
    // A box as questions name it: its item letter, or its caption.
    QString boxName(int field) const;
    // Stored figures as messages name them: one amount as it is, several by
    // their headings (those other than zero).
    QString figuresNamed(const QList<Money> &amounts) const;
    // A stored row not shown, with its figures: a row of the statement as
    // the window shows it (rowsShown; a statement of boxes: each box), or one
    // it does not list by its code (and office).
    QString hiddenName(const QString &row, const QList<Money> &amounts) const;
    QString storedName(const StoredRow &row, bool withOffice) const;
    QString rowKey(const QString &office, const QString &code, const QString &kind) const;

    Statement::Description m_desc;
    QList<Row> m_rows;
    QString m_branch;
    QList<Figure> m_figures;
    // The rows the key held at the last load, as a save compares them.
    std::optional<QStringList> m_stored;
    bool m_loaded = false;
    // A statement is shown (until rows of another branch are taken).
    bool m_shown = false;
    bool m_typedDropped = false;
    LoadState m_ownState;
    LoadState *m_state = &m_ownState;
    QMap<int, QString> m_hidden;
    QStringList m_unlisted;
    QStringList m_unkept;
    bool m_totalRowShown = false;
};
