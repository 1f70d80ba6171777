/*
 * Builds the words of load questions and save confirmations from plain values. names, onDate and
 * place format rows and places; question reads the plan's ask and the request's places and picks
 * both the box and its text: the same place again gives the told or keep form, GoOn a discard
 * form, and the rest a keep form naming the rows dropped and replaced.
 */
#include "loadwords.h"

#include "core/values/dates.h"

#include <QHash>

namespace LoadWords {

QString names(const QStringList &names)
{
    // An empty list gives an empty text; one name stands alone.
    if (names.size() < 2)
        return names.value(0);
    // ["A", "B", "C"] joins "A, B" and appends " and C".
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

QStringList rowNames(const QList<RowName> &rows)
{
    QHash<QString, int> count;
    // Names are counted without regard to case, so rows "ab" and "AB" both fall back to their
    // shown form.
    for (const RowName &r : rows)
        ++count[r.name.toUpper()];
    QStringList out;
    out.reserve(rows.size());
    for (const RowName &r : rows)
        out << (count.value(r.name.toUpper()) > 1 ? r.shown : r.name);
    return out;
}

QString onDate(const std::optional<QDate> &date)
{
    // An invalid date counts as none.
    return date && date->isValid() ? QStringLiteral(" on ") + Dates::toDisplay(*date) : QString();
}

QString place(const QString &office, const std::optional<QDate> &date)
{
    const QString code = office.trimmed();
    // A blank office reads "no branch".
    return (code.isEmpty() ? QStringLiteral("no branch") : QStringLiteral("branch ") + code) + onDate(date);
}

QString changedElsewhere()
{
    return QStringLiteral("saved in another window, appended or deleted");
}

QString unseenRows(const QString &branch, const QDate &date, const QStringList &deleted, const QStringList &replaced)
{
    if (deleted.isEmpty() && replaced.isEmpty())
        return QString();
    // Which sentence ends the message depends on which lists are empty; with both, each list is
    // named by its own part.
    const QString what = replaced.isEmpty() ? QStringLiteral("Save deletes them")
        : deleted.isEmpty()                 ? QStringLiteral("Save replaces them with the figures on screen")
                                            : QStringLiteral("Save deletes those of %1 and replaces those of %2 with "
                                                             "the figures on screen")
                                                  .arg(names(deleted), names(replaced));
    // The rows named lead with the deleted ones, then the replaced.
    return QStringLiteral("Branch %1 has figures stored on %2 for %3. They are not on screen, because the ledger holds "
                          "no figure for them, and %4. Save, Confirm?")
        .arg(branch.trimmed(), Dates::toDisplay(date), names(deleted + replaced), what);
}

QString unlistedRows(const QString &branch, const QDate &date, const QString &kind, const QStringList &unlisted,
                     const QStringList &unkept)
{
    QStringList rows;
    // Both parts join with ", and for ", so the message reads "for accounts this window does not
    // list: A, and for offices it no longer keeps: B".
    if (!unlisted.isEmpty())
        rows << QStringLiteral("%1 this window does not list: %2").arg(kind, names(unlisted));
    if (!unkept.isEmpty())
        rows << QStringLiteral("offices it no longer keeps: %1").arg(names(unkept));
    if (rows.isEmpty())
        return QString();
    return QStringLiteral("Branch %1 has figures stored on %2 for %3. They are not on screen, and Save deletes them. "
                          "Save, Confirm?")
        .arg(branch.trimmed(), Dates::toDisplay(date), rows.join(QStringLiteral(", and for ")));
}

namespace {
// Where the typed amounts come from. Never one place named as both where
// they come from and where they go: back where typing began, they come
// from where a Yes kept them. Typing before any branch belongs to none.
QString origin(const LoadPlan::Request &r, bool back)
{
    // back is true only where a last load exists, so r.last is set here.
    if (back)
        return QStringLiteral("kept for ") + place(r.last->office, r.last->date);
    if (r.from.office.trimmed().isEmpty())
        return QStringLiteral("typed before a branch was named");
    return QStringLiteral("typed for ") + place(r.from.office, r.from.date);
}
} // namespace

Question question(const LoadPlan::Request &r, const LoadPlan::Plan &p)
{
    using LoadPlan::Ask;
    // Nothing to ask gives Box::None and an empty text.
    if (p.ask == Ask::Nothing)
        return {};
    const QString to = place(r.to.office, r.to.date);
    // Mirrors the plan's first case: Tell only informs, Keep adds the question.
    if (p.again && p.missing.isEmpty()) {
        const QString changed = QStringLiteral("The figures stored for %1 have changed since they were shown, for %2: "
                                               "what is stored now is shown in place of what was typed there.")
                                    .arg(to, names(p.replaced));
        if (p.ask == Ask::Tell)
            return {Box::Inform, changed};
        return {Box::ConfirmKeep, changed + QStringLiteral(" Keep the other amounts typed?")};
    }
    // From A, last load B, to A: back, and the amounts read as kept for B. From A, no last load or
    // last load A, to A: here, and the place asked for is left out of the words.
    const bool back = r.from.same(r.to) && r.last && !r.last->same(r.to);
    const bool here = r.from.same(r.to) && !back;
    const QString from = origin(r, back);
    const QString on = onDate(r.to.date);
    const QString office = r.to.office.trimmed();
    // The reasons come one per list, missing rows first, joined by "; ".
    if (p.ask == Ask::GoOn) {
        QStringList why;
        if (!p.missing.isEmpty())
            why << QStringLiteral("it has no row for %1").arg(names(p.missing));
        if (!p.replaced.isEmpty())
            why << QStringLiteral("the figures stored for %1%2 are shown in place of what was typed there")
                       .arg(names(p.replaced), on);
        return {Box::ConfirmDiscard,
                here ? QStringLiteral("The amounts %1 are not saved, and none of them can stay: %2. Go on?")
                           .arg(from, why.join(QStringLiteral("; ")))
                     : QStringLiteral("The amounts %1 are not saved, and none of them can stay for %2: %3. Go on "
                                      "with %2?")
                           .arg(from, to, why.join(QStringLiteral("; ")))};
    }
    // A keep question opens with where the amounts come from and adds one sentence per list that
    // has rows.
    QString text = QStringLiteral("The amounts %1 are not saved.").arg(from);
    if (!p.missing.isEmpty())
        text += QStringLiteral(" Branch %1 has no row for %2: what was typed there is dropped.")
                    .arg(office, names(p.missing));
    if (!p.replaced.isEmpty())
        text += QStringLiteral(" Branch %1 has figures stored for %2%3: they are shown in place of what was typed "
                               "there.")
                    .arg(office, names(p.replaced), on);
    const bool others = !p.missing.isEmpty() || !p.replaced.isEmpty();
    // others switches the question to "the others" where some rows were named as dropped or
    // replaced.
    text += here ? (others ? QStringLiteral(" Keep the others?") : QStringLiteral(" Keep them?"))
                 : (others ? QStringLiteral(" Keep the others for %1?") : QStringLiteral(" Keep them for %1?")).arg(to);
    return {Box::ConfirmKeep, text};
}

} // namespace LoadWords
