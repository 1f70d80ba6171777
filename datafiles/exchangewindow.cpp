/*
 * Drives the form that the data-file windows share: a mode option, a code box checked against the
 * branch tables, a date box, a result grid, a progress bar and a start button that opens only
 * after a code and then a date have both been accepted. The subclass calls setupExchange to store
 * its widgets in m_c, which every handler reads, and it supplies gridSettings and run. Around a
 * run it calls startProgress and showProgress, then finishRun or stayForAnotherTry. Checking a
 * code always empties the date box and disables start, and enterDate re-enables start through
 * dateAccepted, so the order code, date, start holds. The two grid helpers at the end set a result
 * table's columns and append its rows.
 */
#include "exchangewindow.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/db/recordset.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/window/branchpicker.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

ExchangeWindow::ExchangeWindow(QWidget *parent) : QWidget(parent), m_guard(new BoxGuard(this))
{
    // gridSettings is pure virtual, so it cannot be called from this constructor and waits for the
    // first show. The callback also dereferences m_c.code, so setupExchange must have stored the
    // controls by then.
    OnFirstShow(this, [this] {
        gridSettings();
        // After this, each call of onActivated re-checks the code and rebuilds the grid.
        WhenReturnedTo(this, [this] { onActivated(); });
        m_c.code->setFocus(Qt::OtherFocusReason);
    });
}

void ExchangeWindow::setupExchange(const Controls &c, const QList<int> &branchTypes)
{
    m_c = c;
    m_branchTypes = branchTypes;
    if (c.title)
        StyleTitleLabel(c.title);
    m_guard->exempt(c.exit);
    m_guard->exempt(c.find);
    // Code box handlers. The first checks the code and opens the picker if the box is then empty.
    // A refused code is cleared by checkCode, so it also leads straight to the picker. The second
    // checks the code only when the box holds one.
    m_guard->watch(c.code, {[this] {
                                checkCode();
                                if (codeText().isEmpty())
                                    pickCode();
                            },
                            [this] {
                                if (!codeText().isEmpty())
                                    checkCode();
                            },
                            nullptr, true});
    // Date box handlers. The first validates the date. The third asks for a code in every mode but
    // All, which takes none, and otherwise resets the grid.
    m_guard->watch(c.date, {[this] { enterDate(); }, nullptr,
                            [this] {
                                if (codeText().trimmed().isEmpty() && mode() != Mode::All) {
                                    Messages::inform(QStringLiteral("Provide branch code"));
                                    FocusLater(this, m_c.code);
                                } else {
                                    gridSettings();
                                }
                            },
                            true});
    ButtonHighlight(c.find);
    ButtonHighlight(c.exit);
    RoomAroundCaption(c.start);
    connect(c.find, &QAbstractButton::clicked, this, [this] { pickCode(); });
    connect(c.exit, &QAbstractButton::clicked, this, &ExchangeWindow::closeWindow);
    // run is reached only while start is enabled. The code check, the date check and every edit
    // keep that state current.
    connect(c.start, &QAbstractButton::clicked, this, [this] {
        if (m_c.start->isEnabled())
            run();
    });
    // Only a code and a date accepted as they stand may start a run.
    for (QLineEdit *box : {c.code, c.date})
        connect(box, &QLineEdit::textEdited, this, [this] { m_c.start->setEnabled(false); });
    // Only the append window has the all option, so a null option is skipped.
    for (QRadioButton *option : {c.branchWise, c.poroWise, c.all}) {
        if (!option)
            continue;
        connect(option, &QRadioButton::toggled, this, [this, option](bool on) {
            // A change of option also fires toggled for the option turned off. Only the option
            // turned on picks the mode, so chooseMode runs once per change.
            if (!on)
                return;
            chooseMode(option == m_c.branchWise ? Mode::BranchWise
                       : option == m_c.poroWise ? Mode::PoroWise
                                                : Mode::All);
        });
    }
    c.grid->verticalHeader()->hide();
    c.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.grid->setSelectionMode(QAbstractItemView::NoSelection);
    c.grid->setFocusPolicy(Qt::NoFocus);
    // The bar's room is kept while it is hidden: the grid does not shrink when a run starts.
    QSizePolicy keep = c.progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    c.progress->setSizePolicy(keep);
    c.progress->hide();
    c.start->setEnabled(false);
    {
        // The option is checked with signals blocked, so chooseMode does not run while the
        // controls are still being set up.
        const QSignalBlocker block(c.branchWise);
        c.branchWise->setChecked(true);
    }
    c.codeCaption->setText(QStringLiteral("Branch Code"));
    c.nameCaption->setText(QStringLiteral("Branch Name"));
    c.date->setText(Dates::toDisplay(appState().ClosingDate));
    gridSettings();   // the grid's size is known before the window is first laid out
    setTabOrder(c.code, c.find);
    setTabOrder(c.find, c.date);
    setTabOrder(c.date, c.start);
    setTabOrder(c.start, c.exit);
}

ExchangeWindow::Mode ExchangeWindow::mode() const
{
    // all is tested for null first because only the append window has it. With no option checked,
    // the answer is BranchWise.
    if (m_c.all && m_c.all->isChecked())
        return Mode::All;
    if (m_c.poroWise->isChecked())
        return Mode::PoroWise;
    return Mode::BranchWise;
}

QString ExchangeWindow::codeText() const
{
    return m_c.code->text();
}

std::optional<QDate> ExchangeWindow::boxDate() const
{
    return Dates::boxDate(m_c.date->text());
}

void ExchangeWindow::chooseMode(Mode mode)
{
    // Every change of mode starts over: the code and name are emptied, the date goes back to the
    // closing date, and start stays disabled until both are accepted again.
    m_c.code->clear();
    m_c.name->clear();
    m_c.date->setText(Dates::toDisplay(appState().ClosingDate));
    m_c.start->setEnabled(false);
    switch (mode) {
    case Mode::BranchWise:
        m_c.codeCaption->setText(QStringLiteral("Branch Code"));
        m_c.nameCaption->setText(QStringLiteral("Branch Name"));
        break;
    case Mode::PoroWise:
        m_c.codeCaption->setText(QStringLiteral("PO/RO Code"));
        m_c.nameCaption->setText(QStringLiteral("PO/RO Name"));
        FocusLater(this, m_c.code);
        break;
    // All takes no code, so the captions are blanked and focus goes straight to the date.
    case Mode::All:
        m_c.codeCaption->clear();
        m_c.nameCaption->clear();
        FocusLater(this, m_c.date);
        break;
    }
}

bool ExchangeWindow::checkCode()
{
    bool ok = true;
    const QString code = codeText();
    if (!code.isEmpty()) {
        // PoroWise and All both look the code up among PO/RO offices. Only BranchWise uses the
        // office types given to setupExchange.
        const std::optional<QString> name
            = BranchNameOf(code, mode() == Mode::BranchWise ? m_branchTypes : BranchType::PoRo);
        // There are three outcomes. A non-null name means the code is known. A null name means the
        // code was looked up and not found, and it is refused with a message. No value at all
        // sends focus back to the code box with no message here. An empty code counts as ok.
        ok = name && !name->isNull();
        if (ok) {
            m_c.name->setText(*name);
            FocusLater(this, m_c.date);
        } else if (name) {
            Messages::inform(QStringLiteral("Please provide proper Branch/PO/RO code"));
            m_c.code->clear();
            m_c.name->clear();
            FocusLater(this, m_c.code);
        } else {
            FocusLater(this, m_c.code);
        }
    }
    // The date is typed after the code, every time.
    m_c.date->clear();
    m_c.start->setEnabled(false);
    return ok;
}

void ExchangeWindow::pickCode()
{
    const QString picked = BranchPicker::pick(this);
    if (picked.isEmpty())
        return;
    m_c.code->setText(picked);
    // setText does not emit textEdited, so this check is what empties the date and disables start
    // after a pick.
    auto check = [this] {
        checkCode();
        gridSettings();
    };
    // When m_guard is already busy, the check runs directly instead of being handed to
    // m_guard->run.
    if (m_guard->isBusy())
        check();
    else
        m_guard->run(check);
}

void ExchangeWindow::dateAccepted()
{
    m_c.start->setEnabled(true);
    FocusLater(this, m_c.start);
}

void ExchangeWindow::enterDate()
{
    // An empty date is left alone: start stays disabled and focus does not move.
    if (m_c.date->text().trimmed().isEmpty())
        return;
    // Both the box validation and the parse through boxDate must pass. Otherwise focus returns to
    // the date box and start stays off.
    if (!ValidateDateBox(m_c.date) || !boxDate()) {
        FocusLater(this, m_c.date);
        return;
    }
    dateAccepted();
}

void ExchangeWindow::finishRun()
{
    m_c.progress->hide();
    m_c.start->setEnabled(false);
    {
        // The option is set silently and chooseMode is then called once by hand. If Branch wise
        // was already checked, toggled would not fire at all.
        const QSignalBlocker block(m_c.branchWise);
        m_c.branchWise->setChecked(true);
    }
    chooseMode(Mode::BranchWise);
    // chooseMode moves focus only for PO/RO and All, so Branch wise needs focus set here.
    FocusLater(this, m_c.code);
}

void ExchangeWindow::startProgress(int steps)
{
    // With the range 0 to steps, showProgress(steps) fills the bar. When steps is 0 the range is 0
    // to 0, which QProgressBar shows as busy rather than as a fraction.
    m_c.progress->setRange(0, steps);
    m_c.progress->setValue(0);
    m_c.progress->show();
}

void ExchangeWindow::showProgress(int done)
{
    m_c.progress->setValue(done);
    // The run holds the event loop: the bar is painted now.
    m_c.progress->repaint();
}

void ExchangeWindow::stayForAnotherTry()
{
    m_c.progress->hide();
    // Unlike finishRun, this keeps the code, date and mode and enables start at once, because they
    // were already accepted for the failed run.
    m_c.start->setEnabled(true);
    FocusLater(this, m_c.start);
}

void ExchangeWindow::closeWindow()
{
    CloseChildWindow(this);
}

void ExchangeWindow::onActivated()
{
    // Returning to the window re-checks any code in the box. The check empties the date box, so
    // the date must be entered again before start.
    m_guard->run([this] {
        if (!codeText().isEmpty())
            checkCode();
        gridSettings();
    });
}

void SetUpGrid(QTableWidget *grid, const QStringList &headings, const QList<int> &twips)
{
    // clear drops the items and headings but keeps the row count, which setRowCount(0) then
    // removes.
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    // The grid asks for room to show every column without a horizontal scroll.
    const int total = SetColumnWidthsInTwips(grid, twips);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Each row is the font height plus 8 pixels, so a 16-pixel font gives 24-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    // The total returned is added to pixel sizes here. Room for the vertical scroll bar is
    // reserved even when no bar shows.
    grid->setMinimumWidth(total + grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth() + 2);
    // The height fits the header and eight rows. For example, a 30-pixel header, 24-pixel rows and
    // a 1-pixel frame give 30 + 192 + 2 = 224.
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height()
                           + 8 * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
}

void AddGridRow(QTableWidget *grid, const QStringList &texts)
{
    // The new row's index is the row count before insertion, so rows stay in the order they are
    // added.
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int c = 0; c < texts.size(); ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        // The first column keeps the default alignment; every later column is centred.
        if (c > 0)
            item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, c, item);
    }
}

