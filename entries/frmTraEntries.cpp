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
    setupEntry({ui->txtBRCode, ui->cmdFind, ui->lblBranchName, ui->TxtClosingDate, ui->CmdSave, ui->cmdClear,
                ui->cmdExit},
               appState().BranchTypeList);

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
    connect(ui->TxtAmount, &QLineEdit::textEdited, this, [this] {
        if (!m_typedFor)
            m_typedFor = entryName();
    });
    // An amount loaded for one entry is never saved under another: a change
    // of any other part of the key empties what the load filled (an amount
    // typed since stays).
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
    // Set by typing; a loaded amount, or one cleared, is not modified. An
    // emptied box can never be saved ("Provide Amount."), and the amount
    // shown typed again is no change: nothing is lost.
    const QString text = ui->TxtAmount->text().trimmed();
    return ui->TxtAmount->isModified() && !text.isEmpty()
        && !(m_loaded && m_loaded->stored && LoadPlan::sameAmount(text, m_loaded->stored->toFixed()));
}

namespace {
// An entry as a load plan takes it: its branch, closing date and the rest of its key.
LoadPlan::Place entryPlace(const TraKey &k)
{
    return {k.branch.trimmed(), k.closingDate,
            QStringList{k.traType, k.originatingDate.toString(Qt::ISODate), k.respondingDate.toString(Qt::ISODate),
                        k.trType, QString::number(k.traNo)}
                .join(u'|')};
}

std::optional<QString> amountText(const std::optional<Money> &m)
{
    return m ? std::optional(m->toFixed()) : std::nullopt;
}
} // namespace

LoadPlan::Plan frmTraEntries::readPlan(const std::optional<TraKey> &key, const std::optional<Money> &stored) const
{
    LoadPlan::Request r;
    // An amount typed never stays for another entry: reading one shows its own.
    r.carries = false;
    if (m_lastRead)
        r.last = entryPlace(m_lastRead->key);
    if (key)
        r.to = entryPlace(*key);
    else
        r.to.office = branchText().trimmed();
    if (holdsUnsavedAmounts()) {
        LoadPlan::Cell c;
        c.typed = ui->TxtAmount->text().trimmed();
        c.shown = m_lastRead ? amountText(m_lastRead->stored) : std::nullopt;
        c.stored = amountText(stored);
        c.listed = key.has_value();
        r.cells << c;
    }
    return LoadPlan::plan(r);
}

QString frmTraEntries::clearQuestion() const
{
    const QString clear = EntryWindow::clearQuestion();
    return holdsUnsavedAmounts() ? typedAmount() + QStringLiteral(" is not saved. ") + clear : clear;
}

void frmTraEntries::traTypeChanged(const QString &text)
{
    if (text.size() != 1)
        return;
    if (const auto info = TraEntries::typeInfo(text)) {
        ui->lblTRAType->setText(info->name);
        ui->lblAmt1->setText(info->caption1);
        ui->lblAmt2->setText(info->caption2);
        focusLater(ui->TxtClosingDate);
    } else {
        ui->lblTRAType->clear();
        Messages::inform(QStringLiteral("Invalid Entry"));
    }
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

bool frmTraEntries::checkTraNo()
{
    const QString text = ui->TxtTRANo->text();
    if (text.isEmpty())
        return true;
    // The number is looked up as a number: "-" or "." names no entry.
    if (!TraEntries::traNumber(text)) {
        Messages::inform(QStringLiteral("Invalid Entry"));
        focusLater(ui->TxtTRANo);
        return false;
    }
    Money first, second;
    if (!TraEntries::referenceFigures(branchText(), ui->TxtClosingDate->text(), ui->TxtTraType->text(), &first, &second))
        return false;
    const auto key = TraEntries::keyOf(input());
    std::optional<Money> stored;
    if (key && !TraEntries::storedAmount(*key, &stored))
        return false;
    // Reading the entry shows its stored amount, or none. An amount typed
    // over the amount shown for this same entry, still stored, stays; one
    // that would go is named first, and No leaves the screen as it was.
    const LoadPlan::Plan plan = readPlan(key, stored);
    const bool keep = !plan.fates.isEmpty() && plan.fates.first() == LoadPlan::Fate::Keep;
    const QString instead = stored ? QStringLiteral("has %1 stored, which is shown in its place").arg(stored->toFixed())
                                   : QStringLiteral("has no amount stored, so the Amount box is emptied");
    if (plan.ask == LoadPlan::Ask::Tell) {
        const QString typed = ui->TxtAmount->text().trimmed();
        Messages::inform(stored ? QStringLiteral("The amount stored for %1 has changed since it was shown: %2 is stored "
                                                 "now, and is shown in place of the amount %3 typed.")
                                      .arg(entryName(), stored->toFixed(), typed)
                                : QStringLiteral("The amount stored for %1 has changed since it was shown: none is "
                                                 "stored now, so the amount %2 typed is emptied.")
                                      .arg(entryName(), typed));
    } else if (plan.ask == LoadPlan::Ask::GoOn) {
        if (!Messages::confirmDiscard(
                QStringLiteral("%1 is not saved. %2 %3. Go on?").arg(typedAmount(), entryName(), instead)))
            return false;
    }
    ui->lblAmount1->setText(first.toFixed());
    ui->lblAmount2->setText(second.toFixed());
    ui->lblDiff->setText((Money::parse(ui->lblAmount1->text()) - Money::parse(ui->lblAmount2->text())).toFixed());
    // Loaded, the amount is not one typed (setText leaves it unmodified).
    if (!keep) {
        ui->TxtAmount->setText(stored ? stored->toFixed() : QString());
        m_typedFor.reset();
    }
    showDifference();
    if (key)
        m_loaded = Loaded{*key, stored};
    else
        m_loaded.reset();
    m_lastRead = m_loaded;
    focusLater(ui->TxtAmount);
    return true;
}

QString frmTraEntries::entryName() const
{
    if (ui->TxtTRANo->text().isEmpty())
        return QString();
    QString name = QStringLiteral("TRA No. ") + ui->TxtTRANo->text();
    if (!branchText().trimmed().isEmpty())
        name += QStringLiteral(" of branch ") + branchText().trimmed();
    if (const auto date = Dates::boxDate(ui->TxtClosingDate->text()))
        name += QStringLiteral(" on ") + Dates::toDisplay(*date);
    return name;
}

QString frmTraEntries::typedAmount() const
{
    const QString amount = ui->TxtAmount->text().trimmed();
    const QString entry = m_typedFor.value_or(QString());
    return entry.isEmpty() ? QStringLiteral("The amount %1 typed without a TRA No.").arg(amount)
                           : QStringLiteral("The amount %1 typed for %2").arg(amount, entry);
}

void frmTraEntries::branchChanged(const QString &text)
{
    // Another branch is another entry: its TRA No. and amount are typed
    // again. An amount typed goes only once a question has named it; No puts
    // the branch back.
    if (!m_clearing && readPlan(std::nullopt, std::nullopt).ask == LoadPlan::Ask::GoOn
        && !Messages::confirmDiscard(
            QStringLiteral("%1 is not saved. Changing the branch empties it and the TRA No. Go on?").arg(typedAmount()))) {
        const QSignalBlocker quiet(ui->txtBRCode);
        ui->txtBRCode->setText(m_branchBefore);
        return;
    }
    m_branchBefore = text;
    if (m_clearing)
        return;
    ui->TxtTRANo->clear();
    ui->TxtAmount->setText(QString());
    m_typedFor.reset();
    m_loaded.reset();
    m_lastRead.reset();
}

void frmTraEntries::keyChanged()
{
    if (m_clearing || !m_loaded || TraEntries::keyOf(input()) == m_loaded->key)
        return;
    m_loaded.reset();
    for (QLabel *l : {ui->lblAmount1, ui->lblAmount2, ui->lblDiff})
        l->clear();
    if (!ui->TxtAmount->isModified())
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
    // one the window showed, or none for an entry it never read.
    const bool read = m_loaded && m_loaded->key == *key;
    std::optional<Money> shown;
    if (read)
        shown = m_loaded->stored;
    switch (TraEntries::save(*key, Money::parse(in.amount), shown)) {
    case SaveOutcome::Saved:
        Messages::inform(QStringLiteral("Record Saved Properly"));
        clearEntry();
        break;
    case SaveOutcome::Changed:
        // Here the entry is read again from its TRA number, not its date. An
        // entry never read cannot have changed since it was shown.
        Messages::inform(QStringLiteral("The amount stored for %1 %2, and nothing was saved. Press Enter in the TRA No. "
                                        "box to see it.")
                             .arg(entryName(), read ? QStringLiteral("has changed since it was shown (saved in another "
                                                                     "window, appended or deleted)")
                                                    : QStringLiteral("is not on screen")));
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
    m_loaded.reset();
    m_lastRead.reset();
    m_typedFor.reset();
    // Emptied, the amount holds nothing typed.
    ui->TxtAmount->setModified(false);
}

