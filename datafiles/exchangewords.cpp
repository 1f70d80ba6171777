#include "exchangewords.h"

#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/values/columnvalues.h"
#include "datafile.h"

#include <QFileInfo>

namespace ExchangeWords {

namespace {
// Said wherever a code no window stores is refused.
const QString never = QStringLiteral("No window stores such a code, and no office can append it.");
} // namespace

QString shownCode(const QString &code)
{
    const QByteArray bytes = code.toUtf8();
    FileValue value;
    value.type = FileValue::Text;
    value.bytes = bytes.constData();
    value.size = bytes.size();
    return value.shown();
}

QString unstorableAtSender(const QString &office, const QString &code, const QDate &date)
{
    const QString shown = shownCode(code);
    const QString intro =
        QStringLiteral("The data files of office %1 for %2 cannot be written: ").arg(office, Dates::toDisplay(date));
    if (code.compare(office, Qt::CaseInsensitive) == 0)
        return intro + QStringLiteral("the office's code %1 holds a blank or a control character. ").arg(shown) + never
            + QStringLiteral(" In Branches, enter the office again under a code of five characters without blanks, "
                             "and key its figures under the new code; then create its folder again.");
    return intro
        + QStringLiteral("it carries the office %1, an office it keeps, whose code holds a blank or a control "
                         "character. ")
              .arg(shown)
        + never
        + QStringLiteral(" In Branches, enter that office again under a code of five characters without blanks, keep "
                         "it under %1 in place of %2, and key its figures under the new code; then create the folder "
                         "again.")
              .arg(office, shown);
}

QString unstorableAtReceiver(const QString &office, const QString &code, qint64 line)
{
    const QString rule = QStringLiteral("an office code holds no blank or control character");
    const QString again = QStringLiteral("must create the folder again with this version of Orvalen, which names the "
                                         "office to correct");
    if (line <= 0)
        return QStringLiteral("the folder's office code %1 is one no window stores: %2. Office %1 %3")
            .arg(shownCode(code), rule, again);
    return QStringLiteral("line %1 holds the office code %2, which no window stores: %3. Office %4 %5")
        .arg(line)
        .arg(shownCode(code), rule, office, again);
}

// ---- The append ----------------------------------------------------------

namespace {

QString createAgain(const QString &sender, const QDate &date)
{
    return QStringLiteral("Create the folder again at the sending office (Create Data File, office %1, %2), and append "
                          "the new one")
        .arg(sender, Dates::toDisplay(date));
}

// Lines under a heading, as many as a box names of a list, with how many
// others on a line of their own; *inPart when the text names them only in part.
QString lines(const QStringList &all, const QString &one, const QString &many, bool *inPart)
{
    const Messages::NamedList named = Messages::nameList(all, QStringLiteral("\n"));
    const qsizetype shown = named.details.isEmpty() ? all.size() : named.text.count(u'\n') + 1;
    QString text = all.mid(0, shown).join(u'\n');
    if (shown < all.size()) {
        *inPart = true;
        text += QStringLiteral("\n... and %1 others (all %2 under Show Details)").arg(all.size() - shown).arg(all.size());
    }
    return (all.size() == 1 ? one : many.arg(all.size())) + u'\n' + text;
}

} // namespace

QString refusal(const Refusal &r, const QString &sender, const QDate &date)
{
    using Cause = Refusal::Cause;
    const QString list = DataExchange::contentsFileName();
    QString why;
    switch (r.cause) {
    case Cause::FolderCode: return unstorableAtReceiver(sender, r.code, 0);
    case Cause::ListNotAFile:
        return QStringLiteral("the list of data files %1 of the folder is %2, not a file. Office %3 must create the "
                              "folder again, and it must be copied here whole")
            .arg(r.file, r.detail, sender);
    case Cause::ListUnreadable:
        return QStringLiteral("the list of data files %1 of the folder cannot be read: %2").arg(r.file, r.detail);
    case Cause::ListNamesNoTable:
        // Written first by an earlier version's run, naming nothing until it was done.
        return QStringLiteral("the list of data files %1 of the folder names no table: a run of Create Data File "
                              "writes it so as it starts, and this run was stopped before its end, so the folder is "
                              "unfinished. ")
            .arg(r.file)
            + createAgain(sender, date);
    case Cause::HalfWritten:
        why = QStringLiteral("a run of Create Data File that was stopped before its end left it half written, so the "
                             "folder is unfinished. ")
            + createAgain(sender, date);
        break;
    case Cause::ListedFileMissing:
        why = QStringLiteral("it is missing from the folder, whose list %1 names it with %2 rows").arg(list).arg(r.count);
        break;
    case Cause::EmptiedFilePresent:
        why = QStringLiteral("the folder's list %1 gives the table %2 no rows, so the file is not one the folder was "
                             "made with")
                  .arg(list, r.table);
        break;
    case Cause::NotListed:
        why = QStringLiteral("the folder's list %1 does not name it, so the file is not one the folder was made with")
                  .arg(list);
        break;
    case Cause::Unsound: why = r.detail; break;
    case Cause::OtherSlice:
        why = QStringLiteral("it carries the table %1 of office %2 for %3").arg(r.table, r.code, Dates::toDisplay(r.date));
        break;
    case Cause::NoSliceColumns: why = QStringLiteral("it has no office or closing-date column"); break;
    case Cause::ColumnsDiffer: why = r.detail; break;
    case Cause::RowsOfAnother: why = QStringLiteral("it holds rows of another office or closing date"); break;
    case Cause::RowRepeated: why = r.detail + QStringLiteral(". Office %1 must create the folder again").arg(sender); break;
    case Cause::NotAsListed:
        why = QStringLiteral("it differs from its entry in the folder's list %1, so it is not the file the folder was "
                             "made with. Copy the folder here again whole from the sending office, or have it "
                             "created again there")
                  .arg(list);
        break;
    case Cause::RowCode: why = unstorableAtReceiver(sender, r.code, r.count); break;
    case Cause::CarriedOfficeHeld:
        why = QStringLiteral("it carries the closing entries of office %1, which this database does not keep under "
                             "office %2 and holds other figures for on %3. %4")
                  .arg(r.code, sender, Dates::toDisplay(date), r.detail);
        break;
    }
    return QStringLiteral("the data file %1 cannot be appended: %2").arg(r.file, why);
}

QString nothingAppended(const QString &cause, const QString &folder)
{
    QString why = cause;
    if (!why.isEmpty())
        why[0] = why[0].toUpper();
    return why + QStringLiteral(".\nNothing was appended from the folder %1.").arg(folder);
}

// Only the steps the windows here allow: Branches keeps a regional,
// principal or GM office, kept by no other main branch, under a branch;
// Delete Data, Branch Wise, takes a branch and deletes the figures of the
// offices it keeps with its own.
QString carriedWays(const CarriedOffice &f)
{
    QStringList ways;
    if (f.senderMayKeep && f.keepable && f.keptBy.isEmpty())
        ways << QStringLiteral("key %1 under %2 in Branches").arg(f.office, f.sender);
    else if (f.senderMayKeep && f.keepable)
        ways << QStringLiteral("in Branches, take %1 off the offices %3 keeps and key it under %2")
                    .arg(f.office, f.sender, f.keptBy);
    else if (f.senderMayKeep && !f.known && isOfficeCode(f.office))
        ways << QStringLiteral("enter %1 in Branches as a regional, principal or GM office and key it under %2")
                    .arg(f.office, f.sender);
    if (f.branch && !f.keepsOthers)
        ways << QStringLiteral("delete the data of %1 for %2 first (Delete Data, Branch Wise)")
                    .arg(f.office, Dates::toDisplay(f.date));
    if (ways.isEmpty())
        ways << QStringLiteral("office %2 can create the folder again without them, once it no longer keeps %1 in "
                               "Branches")
                    .arg(f.office, f.sender);
    QString text = ways.join(QStringLiteral(", or "));
    text[0] = text[0].toUpper();
    return text;
}

QString unlistedQuestion(const QStringList &folders, QString *details)
{
    const bool one = folders.size() == 1;
    const Messages::NamedList named = Messages::nameList(folders);
    *details = named.details;
    return QStringLiteral("%1 %2 %3 no list of data files %4. A folder made by an earlier version of Orvalen never had "
                          "one; a folder that has lost its list may be missing files, whose figures would then stay "
                          "as they are in this database.\n\n")
               .arg(one ? QStringLiteral("The folder") : QStringLiteral("The folders"), named.text,
                    one ? QStringLiteral("has") : QStringLiteral("have"), DataExchange::contentsFileName())
        + (one ? QStringLiteral("Append it all the same? No leaves it unappended.")
               : QStringLiteral("Append them all the same? No leaves them unappended."));
}

QString keptOfficeLine(const QString &folder, const QString &office, const QString &mainBranch)
{
    return QStringLiteral("%1: office %2 is kept under main branch %3 here, and a kept office's closing entries come "
                          "only with its main branch's folder. Its other tables were appended, and the folder is left "
                          "where it is: should %2 no longer be kept under %3, take it off the offices %3 keeps in "
                          "Branches, and append the folder again.")
        .arg(folder, office, mainBranch);
}

QString runReport(const QList<DataExchange::AppendResult> &results, const QDate &date, QString *details)
{
    using DataExchange::AppendStatus;
    QStringList left, kept, emptied;
    for (const DataExchange::AppendResult &r : results) {
        const QString name = QFileInfo(r.folder).fileName();
        const QString office = DataExchange::officeOfFolder(name);
        if (!r.cause.isEmpty() && r.status != AppendStatus::Appended)
            left << name + QStringLiteral(": ") + r.cause + u'.';
        if (!r.keptUnder.isEmpty())
            kept << keptOfficeLine(name, office, r.keptUnder);
        for (const QString &emptiedOffice : r.emptiedKept)
            emptied << QStringLiteral("%1 (kept under %2)").arg(emptiedOffice, office);
    }
    QStringList parts, whole;
    bool inPart = false;   // a list the text names only in part
    if (!left.isEmpty()) {
        parts << lines(left, QStringLiteral("1 folder was not appended:"), QStringLiteral("%1 folders were not appended:"),
                       &inPart);
        whole << left.join(u'\n');
    }
    if (!kept.isEmpty()) {
        parts << lines(kept, QStringLiteral("The closing entries of 1 folder were not appended:"),
                       QStringLiteral("The closing entries of %1 folders were not appended:"), &inPart);
        whole << kept.join(u'\n');
    }
    if (!emptied.isEmpty()) {
        const Messages::NamedList named = Messages::nameList(emptied);
        inPart = inPart || !named.details.isEmpty();
        parts << QStringLiteral("The closing entries of %1 %2 for %3 were deleted: a main branch's closing entries "
                                "replace those of every office kept under it here, and its folder carried none of "
                                "them.")
                     .arg(emptied.size() == 1 ? QStringLiteral("office") : QStringLiteral("the offices"), named.text,
                          Dates::toDisplay(date));
        whole << emptied.join(u'\n');
    }
    if (details)
        *details = inPart ? whole.join(QStringLiteral("\n\n")) : QString();
    return parts.join(QStringLiteral("\n\n"));
}

QString notCataloguedNote(const QStringList &tables)
{
    if (tables.isEmpty())
        return QString();
    const bool one = tables.size() == 1;
    return QStringLiteral("Not appended: %1 %2, which this database does not exchange (its list of exchanged tables, "
                          "Backup_Summary, does not name %3).")
        .arg(one ? QStringLiteral("the table") : QStringLiteral("the tables"), tables.join(QStringLiteral(", ")),
             one ? QStringLiteral("it") : QStringLiteral("them"));
}

} // namespace ExchangeWords
