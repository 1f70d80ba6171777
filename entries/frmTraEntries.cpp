#include "frmTraEntries.h"
#include "ui_frmTraEntries.h"

#include "core/db/appstate.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/window/modgeneral.h"

#include <QSignalBlocker>


namespace {

// Boxes sized for what they hold, in characters of the window's font.
void fitChars(QWidget *w, int chars)
{
    const int digit = w->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    w->setFixedWidth(digit * chars + 14);
}

// The window's one amount, as the load state keeps it.
QString amountCell()
{
    return LoadState::cell(QStringLiteral("TxtAmount"), 0);
}
} // namespace

frmTraEntries::frmTraEntries(QWidget *parent) : EntryWindow(parent), ui(new Ui::frmTraEntries)
{
    ui->setupUi(this);
    QFont title = ui->lblTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.2);
    ui->lblTitle->setFont(title);

    fitChars(ui->TxtTraType, 3);
    fitChars(ui->TxtTrType, 3);
    for (QWidget *w : {ui->TxtClosingDate, ui->TxtOriginating, ui->TxtResponding})
        fitChars(w, 11);
    fitChars(ui->txtBRCode, 7);
    ui->cmdFind->setFixedWidth(ui->txtBRCode->sizeHint().height() * 3 / 2);
    fitChars(ui->TxtTRANo, 12);
    for (QWidget *w : {static_cast<QWidget *>(ui->TxtAmount), static_cast<QWidget *>(ui->lblAmount1),
                       static_cast<QWidget *>(ui->lblAmount2), static_cast<QWidget *>(ui->lblDiff),
                       static_cast<QWidget *>(ui->lbldifference)})
        fitChars(w, 18);
    ui->TxtAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *l : {ui->lblAmount1, ui->lblAmount2, ui->lblDiff, ui->lbldifference})
        l->setMinimumHeight(ui->TxtAmount->sizeHint().height());
    // The captions change with the TRA type: keep room for the longest.
    const int captionWidth = fontMetrics().horizontalAdvance(QStringLiteral("Originating Date"));
    ui->capTraType->setMinimumWidth(captionWidth);
    const int nameWidth = fontMetrics().horizontalAdvance(QStringLiteral("Profit & Loss  "));
    ui->lblTRAType->setMinimumWidth(nameWidth);
    ui->lblBranchName->setMinimumWidth(nameWidth * 2);

    setRecheckOnActivate(false);
    setProposeClosingDate(false);
    setDateNeedsBranch(false);
    setFirstFocus(ui->TxtTraType);
    setExitQuestion(QStringLiteral("The amount typed in this window is not saved. Exit, Confirm?"));
    // Leaving the branch box again keeps the entry read for that branch on screen.
    setRecheckKeepsLoaded(true);
    setupEntry({ui->txtBRCode, ui->cmdFind, ui->lblBranchName, ui->TxtClosingDate, ui->CmdSave, ui->cmdClear,
                ui->cmdExit},
               appState().BranchTypeList);
    // The amount is typed for the entry the boxes name.
    loadState().setHere([this] { return TraEntries::placeOf(input()); });

    InstallNumericKeyFilter(ui->TxtTRANo);
    InstallNumericKeyFilter(ui->TxtAmount);
    BoxGuard &guard = boxGuard();
    auto moveTo = [this](QWidget *w) { return [this, w] { focusLater(w); }; };
    guard.watch(ui->TxtTraType, {moveTo(ui->TxtClosingDate), nullptr, nullptr, false});
    for (auto [box, next] : {std::pair<QLineEdit *, QWidget *>{ui->TxtOriginating, ui->TxtResponding},
                             std::pair<QLineEdit *, QWidget *>{ui->TxtResponding, ui->TxtTrType}}) {
        auto check = [this, box, next] { checkDateBox(box, next); };
        guard.watch(box, {check, check, nullptr, true});
    }
    guard.watch(ui->TxtTrType, {moveTo(ui->txtBRCode), nullptr, nullptr, false});
    guard.watch(ui->TxtTRANo, {[this] { checkTraNo(); }, [this] { checkTraNo(); },
                               [this] {
                                   if (branchText().trimmed().isEmpty()) {
                                       Messages::inform(QStringLiteral("Provide branch code"));
                                       focusLater(ui->txtBRCode);
                                   }
                               },
                               false});
    guard.watch(ui->TxtAmount, {moveTo(ui->CmdSave), nullptr, nullptr, false});

    connect(ui->TxtTraType, &QLineEdit::textChanged, this, &frmTraEntries::traTypeChanged);
    connect(ui->TxtTrType, &QLineEdit::textChanged, this, &frmTraEntries::trTypeChanged);
    connect(ui->txtBRCode, &QLineEdit::textChanged, this, &frmTraEntries::branchChanged);
    connect(ui->TxtAmount, &QLineEdit::textEdited, this, &frmTraEntries::amountTyped);
    for (QLineEdit *key : {ui->TxtTraType, ui->TxtClosingDate, ui->TxtOriginating, ui->TxtResponding, ui->TxtTrType,
                           ui->TxtTRANo})
        connect(key, &QLineEdit::textChanged, this, &frmTraEntries::keyChanged);
    connect(ui->TxtAmount, &QLineEdit::textChanged, this, [this] {
        if (!m_clearing)
            showDifference();
    });
}

frmTraEntries::~frmTraEntries()
{
    delete ui;
}

bool frmTraEntries::holdsUnsavedAmounts() const
{
    return loadState().isTyped(amountCell());
}

void frmTraEntries::amountTyped(const QString &text)
{
    LoadState &state = loadState();
    const QString amount = text.trimmed();
    // One amount, typed for the entry the boxes name as it is typed. An
    // emptied box can never be saved ("Provide Amount."): nothing is lost.
    if (amount.isEmpty() || !state.typedFor().same(TraEntries::placeOf(input())))
        state.untype(amountCell());
    if (!amount.isEmpty())
        state.type(amountCell(), amount);
}

QString frmTraEntries::notSaved(const QString &then) const
{
    return TraWords::notSaved(loadState().typedText(amountCell()), loadState().typedFor(), then);
}

QString frmTraEntries::clearQuestion() const
{
    const QString clear = EntryWindow::clearQuestion();
    return holdsUnsavedAmounts() ? notSaved(clear) : clear;
}

void frmTraEntries::traTypeChanged(const QString &text)
{
    if (text.size() != 1)
        return;
    if (showTraType(text))
        focusLater(ui->TxtClosingDate);
    else
        Messages::inform(QStringLiteral("Invalid Entry"));
}

bool frmTraEntries::showTraType(const QString &text)
{
    const auto info = TraEntries::typeInfo(text);
    if (!info) {
        ui->lblTRAType->clear();
        return false;
    }
    ui->lblTRAType->setText(info->name);
    ui->lblAmt1->setText(info->caption1);
    ui->lblAmt2->setText(info->caption2);
    return true;
}

void frmTraEntries::trTypeChanged(const QString &text)
{
    if (text.size() != 2)
        return;
    const QString name = TraEntries::trTypeName(text);
    ui->lbltrtype->setText(name);
    if (!name.isEmpty())
        focusLater(ui->txtBRCode);
    else
        Messages::inform(QStringLiteral("Invalid Entry"));
}

void frmTraEntries::dateAccepted(const std::optional<QDate> &date)
{
    if (date)
        focusLater(ui->TxtOriginating);
}

bool frmTraEntries::checkDateBox(QLineEdit *box, QWidget *next)
{
    if (!ValidateDateBox(box)) {
        focusLater(box);
        return false;
    }
    if (!box->text().isEmpty())
        focusLater(next);
    return true;
}

bool frmTraEntries::branchFound(const QString &code)
{
    m_acceptedBranch = code;
    if (!m_saving)
        focusLater(ui->TxtTRANo);
    return true;
}

void frmTraEntries::checkTraNo()
{
    const QString text = ui->TxtTRANo->text();
    if (text.isEmpty())
        return;
    // The number is looked up as a number: "-" or "." names no entry.
    if (const QString refused = TraEntries::traNumberRefusal(text, QStringLiteral("Invalid Entry")); !refused.isEmpty()) {
        Messages::inform(refused);
        focusLater(ui->TxtTRANo);
        return;
    }
    Money first, second;
    if (!TraEntries::referenceFigures(branchText(), ui->TxtClosingDate->text(), ui->TxtTraType->text(), &first, &second))
        return;
    const TraInput in = input();
    const auto key = TraEntries::keyOf(in);
    std::optional<Money> stored;
    if (key && !TraEntries::storedAmount(*key, &stored))
        return;
    // Reading the entry shows its stored amount, or none. An amount typed
    // over the amount shown for this same entry, still stored, stays; one
    // that would go is named first.
    LoadState &state = loadState();
    const LoadPlan::Place to = TraEntries::placeOf(in);
    const std::optional<QString> storedText = stored ? std::optional(stored->toFixed()) : std::nullopt;
    LoadPlan::Request request = state.request(to);
    // An amount typed never stays for another entry: reading one shows its own.
    request.carries = false;
    if (state.isTyped(amountCell()))
        request.cells << state.cellFor(amountCell(), QString(), storedText);
    const LoadPlan::Plan plan = LoadPlan::plan(request);
    const LoadWords::Question said
        = TraWords::read(plan.ask, state.typedText(amountCell()), state.typedFor(), to, stored);
    if (said.box == LoadWords::Box::Inform) {
        Messages::inform(said.text);
    } else if (said.box == LoadWords::Box::ConfirmDiscard && !Messages::confirmDiscard(said.text)) {
        putBack(state.typedFor());
        return;
    }
    m_figuresRead = {first.toFixed(), second.toFixed(), (first - second).toFixed()};
    showFigures(m_figuresRead);
    // Loaded, the amount is not one typed.
    if (plan.fates.value(0, LoadPlan::Fate::Show) != LoadPlan::Fate::Keep) {
        state.untype(amountCell());
        ui->TxtAmount->setText(storedText.value_or(QString()));
    }
    showDifference();
    if (key)
        state.loaded(to, storedText ? QHash<QString, QString>{{amountCell(), *storedText}} : QHash<QString, QString>());
    else
        state.forgetLoad();
    focusLater(ui->TxtAmount);
}

void frmTraEntries::putBack(const LoadPlan::Place &typedFor)
{
    const TraInput back = TraEntries::keyBoxesOf(typedFor);
    const TraInput now = TraEntries::keyBoxesOf(TraEntries::placeOf(input()));
    // A box that still names the same part keeps its text as typed.
    for (const auto &[box, was, is] : {std::tuple{ui->TxtTraType, back.traType, now.traType},
                                       std::tuple{ui->TxtClosingDate, back.closingDate, now.closingDate},
                                       std::tuple{ui->TxtOriginating, back.originatingDate, now.originatingDate},
                                       std::tuple{ui->TxtResponding, back.respondingDate, now.respondingDate},
                                       std::tuple{ui->TxtTrType, back.trType, now.trType},
                                       std::tuple{ui->TxtTRANo, back.traNo, now.traNo}})
        if (was != is) {
            const QSignalBlocker quiet(box);
            box->setText(was);
        }
    showTraType(back.traType);
    ui->lbltrtype->setText(TraEntries::trTypeName(back.trType));
    // The entry read last, named again, is on screen as it was read.
    const auto &last = loadState().lastLoad();
    if (last && last->same(TraEntries::placeOf(input()))) {
        markLoaded();
        showFigures(m_figuresRead);
    }
    showDifference();
}

void frmTraEntries::showFigures(const QStringList &figures)
{
    ui->lblAmount1->setText(figures.value(0));
    ui->lblAmount2->setText(figures.value(1));
    ui->lblDiff->setText(figures.value(2));
}

void frmTraEntries::branchChanged(const QString &text)
{
    // Another branch is another entry: its TRA No. and amount are typed
    // again. An amount typed goes only once a question has named it; No puts
    // the branch back.
    if (!m_clearing && holdsUnsavedAmounts()
        && !Messages::confirmDiscard(notSaved(QStringLiteral("Changing the branch empties it and the TRA No. Go on?")))) {
        const QSignalBlocker quiet(ui->txtBRCode);
        ui->txtBRCode->setText(m_branchBefore);
        return;
    }
    m_branchBefore = text;
    if (m_clearing)
        return;
    ui->TxtTRANo->clear();
    ui->TxtAmount->setText(QString());
    loadState().dropTyped();
    loadState().forgetLoad();
}

void frmTraEntries::keyChanged()
{
    // An amount loaded for one entry is never saved under another: a change
    // of any other part of the key empties what the read filled (an amount
    // typed since stays).
    const LoadState &state = loadState();
    if (!state.isOnScreen() || state.lastLoad()->same(TraEntries::placeOf(input())))
        return;
    forgetLoaded();
    showFigures({});
    if (!state.isTyped(amountCell()))
        ui->TxtAmount->setText(QString());
    showDifference();
}

void frmTraEntries::showDifference()
{
    ui->lbldifference->setText((Money::parse(ui->TxtAmount->text()) - Money::parse(ui->lblDiff->text())).toFixed());
}

TraInput frmTraEntries::input() const
{
    return {ui->TxtTraType->text(), ui->TxtClosingDate->text(), ui->TxtOriginating->text(), ui->TxtResponding->text(),
            ui->TxtTrType->text(), ui->txtBRCode->text(), ui->TxtTRANo->text(), ui->TxtAmount->text()};
}

QWidget *frmTraEntries::box(TraField field) const
{
    switch (field) {
    case TraField::TraType: return ui->TxtTraType;
    case TraField::ClosingDate: return ui->TxtClosingDate;
    case TraField::OriginatingDate: return ui->TxtOriginating;
    case TraField::RespondingDate: return ui->TxtResponding;
    case TraField::TrType: return ui->TxtTrType;
    case TraField::Branch: return ui->txtBRCode;
    case TraField::TraNo: return ui->TxtTRANo;
    case TraField::Amount: return ui->TxtAmount;
    }
    return nullptr;
}

void frmTraEntries::save()
{
    const TraInput in = input();
    if (const auto refusal = TraEntries::check(in)) {
        Messages::inform(refusal->message);
        focusLater(box(refusal->focus));
        return;
    }
    // A branch refused when its box was left (or never checked) is not saved.
    if (in.branch != m_acceptedBranch) {
        m_saving = true;
        const bool known = checkBranch();
        m_saving = false;
        if (!known)
            return;
    }
    const auto key = TraEntries::keyOf(in);
    if (!key)
        return;
    // The amount stored for the entry is read again as the save writes: the
    // one the window showed, or none for an entry it never showed.
    const LoadState &state = loadState();
    const bool read = state.isOnScreen();
    const auto figure = state.cellFor(amountCell(), QString(), std::nullopt).shown;
    std::optional<Money> shown;
    if (read && figure)
        shown = Money::parse(*figure);
    switch (TraEntries::save(*key, Money::parse(in.amount), shown)) {
    case SaveOutcome::Saved:
        Messages::inform(QStringLiteral("Record Saved Properly"));
        clearEntry();
        break;
    case SaveOutcome::Changed:
        Messages::inform(TraWords::storedChanged(TraEntries::placeOf(in), read, state.lastLoad()));
        break;
    case SaveOutcome::Failed:
        break;
    }
}

void frmTraEntries::clearEntry()
{
    m_clearing = true;
    EntryWindow::clearEntry();
    m_clearing = false;
    m_acceptedBranch.clear();
}

