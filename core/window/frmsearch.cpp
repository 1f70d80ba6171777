/*
 * A modal branch search: every row of TBL_BRANCH is copied into a standard item model and shown
 * through a proxy that filters one chosen column, and the picked row's fields go to
 * appState().SearchResult. Typing, or changing the column or match mode, filters again; Enter in
 * the text or grid, a double click and the select button all call select, which also marks the
 * picked row in the table inside a transaction. Cancel and the close box leave a one-element empty
 * result. BranchPicker::pick runs the dialog, or a test handler in its place, and returns the
 * first field.
 */
#include "frmsearch.h"
#include "ui_frmsearch.h"

#include "branchpicker.h"
#include "childwindow.h"
#include "modgeneral.h"

#include "core/db/appstate.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <utility>

namespace {
class BranchFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void set(int column, bool startsWith, const QString &text)
    {
        m_column = column;
        m_startsWith = startsWith;
        m_text = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const QString value = sourceModel()->index(row, m_column, parent).data().toString();
        // A filter of blanks only counts as empty and hides the rows whose field is empty, rather
        // than showing every row.
        if (m_text.trimmed().isEmpty())
            return !value.isEmpty();     // an empty filter shows the rows whose field is filled
        return m_startsWith ? value.startsWith(m_text, Qt::CaseInsensitive)
                            : value.contains(m_text, Qt::CaseInsensitive);
    }

private:
    int m_column = 1;
    bool m_startsWith = true;
    QString m_text;
};
} // namespace

frmSearch::frmSearch(QWidget *parent)
    : QDialog(parent), ui(new Ui::frmSearch), m_model(new QStandardItemModel(this)),
      m_proxy(new BranchFilter(this))
{
    ui->setupUi(this);
    setWindowTitle(Messages::appTitle());
    Recordset rs;
    // When the query fails, the model has no columns and Combo1 stays empty, so the grid shows
    // nothing.
    if (OpenRecordset(rs, QStringLiteral("SELECT * FROM TBL_BRANCH"))) {
        m_model->setColumnCount(rs.fieldCount());
        m_model->setHorizontalHeaderLabels(rs.fieldNames());
        for (; !rs.eof(); rs.moveNext()) {
            QList<QStandardItem *> items;
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QVariant v = rs.field(c);
                // NULL fields become empty text, so the empty-filter rule hides them as well.
                items << new QStandardItem(v.isNull() ? QString() : v.toString());
            }
            m_model->appendRow(items);
        }
        ui->Combo1->addItems(rs.fieldNames());
    }
    m_proxy->setSourceModel(m_model);
    ui->DataGrid1->setModel(m_proxy);
    ui->DataGrid1->verticalHeader()->hide();
    ui->DataGrid1->resizeColumnsToContents();
    SetColumnWidthsInTwips(ui->DataGrid1, {2000, 5200});   // the code and the name
    // Every column in sight.
    int width = 2 * ui->DataGrid1->frameWidth() + ui->DataGrid1->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        width += ui->DataGrid1->columnWidth(c);
    ui->DataGrid1->setMinimumWidth(width);
    // The second field is searched by default when there is more than one.
    ui->Combo1->setCurrentIndex(ui->Combo1->count() > 1 ? 1 : 0);
    ui->Combo2->addItems({QStringLiteral("Starts With "), QStringLiteral("Contains")});
    ui->Combo2->setCurrentIndex(0);

    connect(ui->Txtdata, &QLineEdit::textChanged, this, &frmSearch::applyFilter);
    connect(ui->Combo1, &QComboBox::currentIndexChanged, this, &frmSearch::applyFilter);
    connect(ui->Combo2, &QComboBox::currentIndexChanged, this, &frmSearch::applyFilter);
    connect(ui->Cmdselect, &QPushButton::clicked, this, &frmSearch::select);
    connect(ui->CmdCancel, &QPushButton::clicked, this, &frmSearch::cancel);
    connect(ui->DataGrid1, &QTableView::doubleClicked, this, &frmSearch::select);
    ui->DataGrid1->installEventFilter(this);
    ui->Txtdata->installEventFilter(this);
    applyFilter();
    ui->Txtdata->setFocus();
}

frmSearch::~frmSearch()
{
    delete ui;
}

int frmSearch::visibleRows() const
{
    return m_proxy->rowCount();
}

void frmSearch::applyFilter()
{
    // qMax turns Combo1's index of -1 (no fields) into column 0; index 0 of Combo2 is Starts With.
    static_cast<BranchFilter *>(m_proxy)->set(qMax(0, ui->Combo1->currentIndex()), ui->Combo2->currentIndex() == 0,
                                              ui->Txtdata->text());
    // The first row left is the one Enter picks.
    if (m_proxy->rowCount() > 0 && !ui->DataGrid1->currentIndex().isValid())
        ui->DataGrid1->setCurrentIndex(m_proxy->index(0, 0));
}

void frmSearch::select()
{
    const int columns = m_model->columnCount();
    QStringList result;
    // One more slot than there are columns; with no current row every slot stays empty, and so
    // does code.
    for (int c = 0; c <= columns; ++c)
        result << QString();
    const QModelIndex current = ui->DataGrid1->currentIndex();
    QString code;
    if (current.isValid()) {
        for (int c = 0; c < columns; ++c)
            result[c] = m_proxy->index(current.row(), c).data().toString();
        code = result[0];
    }
    m_result = result;
    m_selected = true;
    appState().SearchResult = m_result;

    DbConnection &db = appState().db;
    Transaction tx(db);
    // Every row's mark is cleared first, so after a commit only the picked code carries '1'.
    bool ok = tx.isActive() && db.execute(QStringLiteral("UPDATE TBL_BRANCH SET SELECTION = ' '"));
    if (ok && current.isValid())
        ok = db.execute(QStringLiteral("UPDATE TBL_BRANCH SET SELECTION = '1' WHERE STR_BRANCH_CODE = ?"), {code});
    if (ok)
        ok = tx.commit();
    if (!ok) {
        // Read before the rollback, so the message reports the step that failed rather than
        // anything the rollback does.
        const QSqlError error = db.lastError();
        tx.rollback();
        // The pick stands all the same: nothing reads the mark.
        Messages::inform(DbFailure::after(QStringLiteral("The pick is taken, but it could not be marked in the "
                                                         "branch list."),
                                          db, error, DbFailure::Place::Pick));
    }
    // Reached after a failure too, closing the dialog with the pick already stored.
    accept();
}

void frmSearch::cancel()
{
    // A single empty string, so pick returns an empty code.
    m_result = QStringList{QString()};
    appState().SearchResult = m_result;
    reject();
}

void frmSearch::closeEvent(QCloseEvent *event)
{
    // The close box answers like Cancel: never the previous pick.
    if (!m_selected) {
        m_result = QStringList{QString()};
        appState().SearchResult = m_result;
    }
    QDialog::closeEvent(event);
}

bool frmSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = IsEnterKey(k);
        if (enter && (watched == ui->DataGrid1 || watched == ui->Txtdata)) {
            select();
            return true;
        }
        // Up and Down in the text box move the focus to the grid and are replayed there, so the
        // current row moves without a click.
        if (watched == ui->Txtdata && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            ui->DataGrid1->setFocus();
            QCoreApplication::sendEvent(ui->DataGrid1, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace BranchPicker {

namespace {
Handler &handler()
{
    static Handler h;
    return h;
}
} // namespace

Handler setHandler(Handler h)
{
    return std::exchange(handler(), std::move(h));
}

QString pick(QWidget *parent)
{
    if (handler()) {
        appState().SearchResult = handler()();
    } else {
        frmSearch dialog(parent);
        // Reset before exec, so no earlier pick stays in SearchResult while the dialog is open.
        appState().SearchResult = QStringList{QString()};
        dialog.exec();
        appState().SearchResult = dialog.answer();
    }
    const QStringList &r = appState().SearchResult;
    // An empty list from a test handler gives an empty code rather than calling first() on
    // nothing.
    return r.isEmpty() ? QString() : r.first();
}

} // namespace BranchPicker
