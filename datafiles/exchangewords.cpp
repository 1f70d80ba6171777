/*
 * Builds the message texts shown after Create Data File and append runs, and the refusals of codes
 * and folders that cannot travel. Each builder takes results from the exchange (CreateResult,
 * AppendResult, Refusal, Clearing) and turns causes into clauses or sentences. The private helpers
 * fault, unstorable and cause give clauses that the public builders wrap. Long lists go through
 * lines and Messages::nameList: the box names as many items as fit, and the whole list comes back
 * in a details string for Show Details. Run summaries join their parts with blank lines and drop
 * empty parts before joining.
 */
#include "exchangewords.h"

#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/values/columnvalues.h"
#include "datafile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using DataExchange::CreateCause;
using DataExchange::CreateResult;

namespace ExchangeWords {

namespace {
// Said wherever a code no window stores is refused.
const QString never = QStringLiteral("No window stores such a code now, and no office can append it.");

// What is at fault in a code no window stores, after "holds".
QString fault(const QString &code)
{
    // The finding of OfficeCode::examine on the code is put into words by described. Every caller
    // places it after the word "holds".
    return OfficeCode::described(OfficeCode::examine(code, true));
}

// What is at fault in an office's own code, which then travels nowhere.
QString ownCodeFault(const QString &code)
{
    // The text ends with never, so any caller that adds more must start its addition with a space,
    // as both callers do.
    return QStringLiteral("the office's code %1 holds %2. ").arg(shownCode(code), fault(code)) + never;
}

// Why a code no window stores cannot travel, after "cannot be written: ".
QString unstorable(const QString &office, const QString &code)
{
    const QString shown = shownCode(code);
    const QString rule = OfficeCode::newCodeRule();
    // Case is ignored, so a carried code that differs from the office's own only in case is
    // treated as the office's own code.
    if (code.compare(office, Qt::CaseInsensitive) == 0)
        return ownCodeFault(code)
            + QStringLiteral(" In Branches, enter the office again under a code of %1, and key its figures under the "
                             "new code; then create its folder again.")
                  .arg(rule);
    // Otherwise the faulty code belongs to a kept office the folder carries. The steps therefore
    // name both offices: re-key the kept office, and keep it under office in place of the old
    // code.
    return QStringLiteral("it carries the office %1, an office it keeps, whose code holds %2. ").arg(shown, fault(code))
        + never
        + QStringLiteral(" In Branches, enter that office again under a code of %1, keep it under %2 in place of %3, "
                         "and key its figures under the new code; then create the folder again.")
              .arg(rule, office, shown);
}

// Why, as a clause after the office's code in a run's summary; a file by
// its name, in the office's folder.
QString cause(const CreateResult &r)
{
    // Only File uses the bare file name. The other causes that carry a path show it whole, with
    // native separators.
    const QString name = QFileInfo(r.path).fileName();
    switch (r.cause) {
    case CreateCause::None:
    case CreateCause::Database:   // a run stops there, and says so first
        break;
    case CreateCause::Row: return QStringLiteral("in the table %1, %2; correct its figures first").arg(r.table, r.problem);
    case CreateCause::OfficeCode: return unstorable(r.office, r.code);
    case CreateCause::Leftover:
        return QStringLiteral("%1, left by a run of Create Data File that was stopped before its end, could not be "
                              "deleted (%2): delete it")
            .arg(QDir::toNativeSeparators(r.path), r.problem);
    case CreateCause::Aside:
        return QStringLiteral("%1, its folder of an earlier run, set aside by a later run of Create Data File, could not "
                              "be deleted (%2): delete it")
            .arg(QDir::toNativeSeparators(r.path), r.problem);
    case CreateCause::PlaceNotSynced:
        return QStringLiteral("the disk did not confirm the change of %1 that holds its folder: %2; once the cause is "
                              "put right, create its data files again")
            .arg(QDir::toNativeSeparators(r.path), r.problem);
    case CreateCause::Earlier:
        return QStringLiteral("its folder of an earlier run, set aside as %1, could not be deleted (%2): delete it "
                              "before the office's next run")
            .arg(QDir::toNativeSeparators(r.path), r.problem);
    case CreateCause::Folder:
        return QStringLiteral("no folder could be made in %1: %2").arg(QDir::toNativeSeparators(r.path), r.problem);
    case CreateCause::File: return QStringLiteral("the data file %1 could not be written: %2").arg(name, r.problem);
    case CreateCause::List: return QStringLiteral("its list of data files could not be written: %1").arg(r.problem);
    case CreateCause::Sync:
        return QStringLiteral("the folder %1 could not be written: %2").arg(QDir::toNativeSeparators(r.path), r.problem);
    case CreateCause::Place: return QStringLiteral("its folder could not be put in place: %1").arg(r.problem);
    }
    // None and Database reach here and give an empty clause.
    return QString();
}

// "office: why." a line each (or, apart, a paragraph each), as many as a box
// names of a list, then how many others; the whole list, when named in part,
// for the details.
QString lines(const QStringList &items, QString *whole, const QString &apart = QStringLiteral("\n"))
{
    // A mark no item holds tells how many the box names.
    const QChar mark(0x1e);
    const Messages::NamedList named = Messages::nameList(items, mark);
    *whole = named.details;
    // With empty details every item is shown. Otherwise the marks in the text count the
    // separators, so 4 marks mean 5 items named. From 12 items that gives the first 5 lines, then
    // "... and 7 others (all 12 under Show Details)".
    const qsizetype shown = named.details.isEmpty() ? items.size() : named.text.count(mark) + 1;
    // The lines shown are the items themselves joined by apart, not the text nameList built with
    // the mark.
    const QString text = items.mid(0, shown).join(apart);
    if (shown == items.size())
        return text;
    return text + apart
        + QStringLiteral("... and %1 others (all %2 under Show Details)").arg(items.size() - shown).arg(items.size());
}

// What a run did before it ended: the offices that got a folder, and those
// that did not, with why.
QStringList told(const QList<CreateResult> &results, bool stopped, const QDate &date, QString *details)
{
    // made lists every office that got a folder, even one whose result is not ok. A failure with
    // no folder goes to refused. A failure whose folder is in place goes to but.
    QStringList made, refused, but;
    for (const CreateResult &r : results) {
        if (r.folder)
            made << r.office;
        if (r.ok)
            continue;
        const QString why = cause(r);
        (r.folder ? but : refused) << r.office + QStringLiteral(": ") + why
                + (why.endsWith(u'.') ? QString() : QStringLiteral("."));
    }
    QStringList parts;
    // The offices with folders are named through nameList. Its details, possibly empty, start the
    // whole list for Show Details.
    const Messages::NamedList named = Messages::nameList(made);
    QStringList whole{named.details};
    // A stopped run says what stays rather than giving a count, because createStopped puts the
    // reason for the stop before these parts.
    if (stopped)
        parts << (made.isEmpty() ? QStringLiteral("The run stopped there; it had made no folder before it.")
                                 : QStringLiteral("The run stopped there; the folders it made before it stay: %1.")
                                       .arg(named.text));
    else if (made.isEmpty())
        parts << QStringLiteral("No office got a folder for %1 in this run.").arg(Dates::toDisplay(date));
    else
        parts << QStringLiteral("%1 got a folder for %2 in this run: %3.")
                     .arg(made.size() == 1 ? QStringLiteral("1 office") : QStringLiteral("%1 offices").arg(made.size()),
                          Dates::toDisplay(date), named.text);
    // Each list gets its own paragraph with its own count, and lines puts as many of its items in
    // the box as fit.
    if (!refused.isEmpty()) {
        QString all;
        const QString text = lines(refused, &all);
        whole << all;
        parts << (refused.size() == 1 ? QStringLiteral("1 office got no folder in this run; its folder from an earlier "
                                                       "run, if it has one, is left as it was, with that run's "
                                                       "figures:\n")
                                      : QStringLiteral("%1 offices got no folder in this run; their folders from an "
                                                       "earlier run, if they have any, are left as they were, with that "
                                                       "run's figures:\n")
                                            .arg(refused.size()))
                + text;
    }
    if (!but.isEmpty()) {
        QString all;
        const QString text = lines(but, &all);
        whole << all;
        parts << (but.size() == 1 ? QStringLiteral("1 office's folder is in place, but:\n")
                                  : QStringLiteral("%1 offices' folders are in place, but:\n").arg(but.size()))
                + text;
    }
    // details may be null. Details of lists named in full are empty and are dropped before the
    // blank-line join, so details is empty when everything fits.
    if (details) {
        whole.removeAll(QString());
        *details = whole.join(QStringLiteral("\n\n"));
    }
    // The parts are returned unjoined so createRun and createStopped can put their own heading
    // first.
    return parts;
}

QString lead(const QString &office, const QDate &date)
{
    return QStringLiteral("No data file of office %1 for %2 was written").arg(office, Dates::toDisplay(date));
}

} // namespace

QString shownCode(const QString &code)
{
    // The code is rendered the way a text value of a data file is shown, through FileValue::shown.
    const QByteArray bytes = code.toUtf8();
    FileValue value;
    value.type = FileValue::Text;
    // value.bytes points into bytes, so shown must be called while bytes is alive, as it is here.
    value.bytes = bytes.constData();
    value.size = bytes.size();
    return value.shown();
}

QString unstorableAtSender(const QString &office, const QString &code, const QDate &date)
{
    return QStringLiteral("The data files of office %1 for %2 cannot be written: ").arg(office, Dates::toDisplay(date))
        + unstorable(office, code);
}

QString unstorableAtReceiver(const QString &office, const QString &code, qint64 line)
{
    const QString again = QStringLiteral("must create the folder again with this version of Orvalen, which names the "
                                         "office to correct");
    if (line <= 0)
        return QStringLiteral("the folder's office code %1 is one no window stores: it holds %2. Office %1 %3")
            .arg(shownCode(code), fault(code), again);
    // arg(line) fills %1 first, then the four strings fill %2 to %5 in order.
    return QStringLiteral("line %1 holds the office code %2, which no window stores: the code holds %3. Office %4 %5")
        .arg(line)
        .arg(shownCode(code), fault(code), office, again);
}

// ---- The append ----------------------------------------------------------

namespace {

QString nothingFrom(const QString &folder)
{
    return QStringLiteral("Nothing was appended from the folder %1").arg(folder);
}

QString createAgain(const QString &sender, const QDate &date)
{
    return QStringLiteral("Create the folder again at the sending office (Create Data File, office %1, %2), and append "
                          "the new one")
        .arg(sender, Dates::toDisplay(date));
}

// Lines under a heading; *inPart when the text names them only in part.
QString headed(const QStringList &all, const QString &one, const QString &many, bool *inPart)
{
    QString whole;
    const QString text = lines(all, &whole);
    // *inPart is only ever set, never cleared, so one list named in part keeps it true for the
    // whole report. The caller starts it at false.
    if (!whole.isEmpty())
        *inPart = true;
    // The count goes into many only, as in "3 folders were not appended:" followed by the lines.
    return (all.size() == 1 ? one : many.arg(all.size())) + u'\n' + text;
}

} // namespace

QString refusal(const Refusal &r, const QString &sender, const QDate &date)
{
    using Cause = Refusal::Cause;
    // The list's file name is fetched once for the cases that cite it.
    const QString list = DataExchange::contentsFileName();
    QString why;
    switch (r.cause) {
    // The cases up to ListNamesNoTable concern the whole folder and return complete texts. The
    // others set why, which is framed with the data file's name at the end.
    case Cause::FolderCode: return unstorableAtReceiver(sender, r.code, 0);
    case Cause::StoredCode:
        // Its folder, named after the code at the sender too, can be appended
        // once both offices know it under the same new code.
        return QStringLiteral("the folder of office %1 for %2 cannot be appended: ").arg(sender, Dates::toDisplay(date))
            + ownCodeFault(r.code)
            + QStringLiteral(" In Branches, enter the office again under a code of %1, the new code the office takes "
                             "in its own Branches, and append its folder under that code")
                  .arg(OfficeCode::newCodeRule());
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
        // Here r.count is the number of rows the list gives the file. In RowCode it is a line
        // number instead.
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
        // For OtherSlice, r.code and r.date are the office and date the file carries, not the
        // folder's own.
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
    // r.count is the line that holds the code, so a positive count gives the line form of
    // unstorableAtReceiver.
    case Cause::RowCode: why = unstorableAtReceiver(sender, r.code, r.count); break;
    case Cause::CarriedOfficeHeld:
        why = QStringLiteral("it carries the closing entries of office %1, which this database does not keep under "
                             "office %2 and holds other figures for on %3. %4")
                  .arg(r.code, sender, Dates::toDisplay(date), r.detail);
        break;
    }
    // Every case that sets why gets this frame, for example "the data file X cannot be appended:
    // it has no office or closing-date column". There is no final period; sentence adds one where
    // a full sentence is needed.
    return QStringLiteral("the data file %1 cannot be appended: %2").arg(r.file, why);
}

namespace {
// A cause as a sentence of its own.
QString sentence(const QString &cause)
{
    // An empty cause gives just a period. Only the first character is raised, so a cause that
    // starts with a digit is unchanged.
    QString why = cause;
    if (!why.isEmpty())
        why[0] = why[0].toUpper();
    return why + u'.';
}
} // namespace

QString nothingAppended(const QString &cause, const QString &folder)
{
    // With no folder only the cause is said. Otherwise a second line names the folder nothing came
    // from, and each line ends with a period.
    return folder.isEmpty() ? sentence(cause) : sentence(cause) + u'\n' + nothingFrom(folder) + u'.';
}

QString appendFailed(const DbFailure::Words &words, const QString &folder)
{
    // The folder's sentence is passed to DbFailure::text along with the failure's words.
    return DbFailure::text(words, nothingFrom(folder));
}

QString appendFailedCause(const DbFailure::Words &words)
{
    // simplified turns inner runs of whitespace and line breaks into single spaces and trims the
    // ends. Cause "X" with code " 23  000 " gives "X (23 000)".
    return words.cause + QStringLiteral(" (") + words.code.simplified() + u')';
}

// Only the steps the windows here allow: Branches keeps a regional,
// principal or GM office, kept by no other main branch, under a branch;
// Delete Data, Branch Wise, takes a branch and deletes the figures of the
// offices it keeps with its own.
QString carriedWays(const CarriedOffice &f)
{
    QStringList ways;
    // The three ways of keying are tried in order and exclude one another: keepable and kept by
    // none, keepable but kept by keptBy, or not known at all with a well-formed code.
    if (f.senderMayKeep && f.keepable && f.keptBy.isEmpty())
        ways << QStringLiteral("key %1 under %2 in Branches").arg(f.office, f.sender);
    else if (f.senderMayKeep && f.keepable)
        ways << QStringLiteral("in Branches, take %1 off the offices %3 keeps and key it under %2")
                    .arg(f.office, f.sender, f.keptBy);
    else if (f.senderMayKeep && !f.known && isOfficeCode(f.office))
        ways << QStringLiteral("enter %1 in Branches as a regional, principal or GM office and key it under %2")
                    .arg(f.office, f.sender);
    // Deleting the office's data is offered on its own terms, whenever the office is a branch that
    // keeps no others.
    if (f.branch && !f.keepsOthers)
        ways << QStringLiteral("delete the data of %1 for %2 first (Delete Data, Branch Wise)")
                    .arg(f.office, Dates::toDisplay(f.date));
    // When no other way applies, the sender must create the folder again. So ways is never empty,
    // and text[0] below always exists.
    if (ways.isEmpty())
        ways << QStringLiteral("office %2 can create the folder again without them, once it no longer keeps %1 in "
                               "Branches")
                    .arg(f.office, f.sender);
    // For example, a keepable office kept by none that is also a branch keeping no others gives
    // "Key X under S in Branches, or delete the data of X for <date> first (Delete Data, Branch
    // Wise)".
    QString text = ways.join(QStringLiteral(", or "));
    text[0] = text[0].toUpper();
    return text;
}

QString unlistedQuestion(const QStringList &folders, QString *details)
{
    // One folder and many differ in subject, verb and pronoun. *details is written
    // unconditionally, so the pointer must be valid.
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
    // %2 and %3 each appear twice, and arg fills every occurrence of a marker.
    return QStringLiteral("%1: office %2 is kept under main branch %3 here, and a kept office's closing entries come "
                          "only with its main branch's folder, so those of this folder were not taken; its other "
                          "tables were appended. Should %2 no longer be kept under %3, take it off the offices %3 "
                          "keeps in Branches, and ask office %2 for its folder again.")
        .arg(folder, office, mainBranch);
}

QString runReport(const QList<DataExchange::AppendResult> &results, const QDate &date, QString *details)
{
    using DataExchange::AppendStatus;
    QStringList left, kept, emptied;
    for (const DataExchange::AppendResult &r : results) {
        // Each line names the folder by its file name, and the office is taken from that name.
        const QString name = QFileInfo(r.folder).fileName();
        const QString office = DataExchange::officeOfFolder(name);
        // Only results that were not appended and that give a cause are listed. A result with no
        // folder gives its cause alone as a sentence.
        if (!r.cause.isEmpty() && r.status != AppendStatus::Appended)
            left << (r.folder.isEmpty() ? sentence(r.cause) : name + QStringLiteral(": ") + r.cause + u'.');
        // This is checked whatever the status, so an appended folder whose closing entries were
        // not taken still gets a line.
        if (!r.keptUnder.isEmpty())
            kept << keptOfficeLine(name, office, r.keptUnder);
        // Each emptied office is named with the office of the folder whose entries replaced its
        // own.
        for (const QString &emptiedOffice : r.emptiedKept)
            emptied << QStringLiteral("%1 (kept under %2)").arg(emptiedOffice, office);
    }
    QStringList parts, whole;
    bool inPart = false;   // a list the text names only in part
    if (!left.isEmpty()) {
        parts << headed(left, QStringLiteral("1 folder was not appended:"), QStringLiteral("%1 folders were not appended:"),
                        &inPart);
        // whole always gets each full list, but it reaches details only when some list was named
        // in part.
        whole << left.join(u'\n');
    }
    if (!kept.isEmpty()) {
        parts << headed(kept, QStringLiteral("The closing entries of 1 folder were not appended:"),
                        QStringLiteral("The closing entries of %1 folders were not appended:"), &inPart);
        whole << kept.join(u'\n');
    }
    if (!emptied.isEmpty()) {
        const Messages::NamedList named = Messages::nameList(emptied);
        // The emptied offices go through nameList directly, so its details decide inPart as well.
        inPart = inPart || !named.details.isEmpty();
        parts << QStringLiteral("The closing entries of %1 %2 for %3 were deleted: a main branch's closing entries "
                                "replace those of every office kept under it here, and its folder carried none of "
                                "them.")
                     .arg(emptied.size() == 1 ? QStringLiteral("office") : QStringLiteral("the offices"), named.text,
                          Dates::toDisplay(date));
        whole << emptied.join(u'\n');
    }
    // details may be null. When every list fits, details is set to empty.
    if (details)
        *details = inPart ? whole.join(QStringLiteral("\n\n")) : QString();
    // Sections are separated by blank lines. With nothing to report, the text is empty.
    return parts.join(QStringLiteral("\n\n"));
}

namespace {

// Texts of one box, blank lines between them; the empty ones left out.
QString paragraphs(const QStringList &texts)
{
    QStringList kept;
    // Empty texts are dropped so that no stray blank lines appear where a part said nothing.
    for (const QString &t : texts)
        if (!t.isEmpty())
            kept << t;
    return kept.join(QStringLiteral("\n\n"));
}

qsizetype appendedCount(const QList<DataExchange::AppendResult> &results)
{
    // Only results with status Appended are counted, whatever causes the others carry.
    return std::count_if(results.cbegin(), results.cend(), [](const DataExchange::AppendResult &r) {
        return r.status == DataExchange::AppendStatus::Appended;
    });
}

// said and, on the next line, the tables not appended as not exchanged here.
QString withNote(const QString &said, const QStringList &notCatalogued)
{
    // The note is empty when no table was left out, and then said stands alone.
    const QString note = notCataloguedNote(notCatalogued);
    return note.isEmpty() ? said : said + u'\n' + note;
}

} // namespace

QString runEnd(const QString &said, const QString &saidDetails, const QList<DataExchange::AppendResult> &results,
               const QDate &date, QString *details)
{
    QString reportDetails;
    const QString report = runReport(results, date, &reportDetails);
    *details = paragraphs({saidDetails, reportDetails});
    return paragraphs({said, report});
}

QString appendStopped(const DataExchange::AppendResult &failed, const QList<DataExchange::AppendResult> &before,
                      const QDate &date, QString *details)
{
    // Only the results before the failing one are counted, because the failing folder is described
    // by why.
    QStringList appended;
    for (const DataExchange::AppendResult &r : before)
        if (r.status == DataExchange::AppendStatus::Appended)
            appended << QFileInfo(r.folder).fileName();
    const Messages::NamedList named = Messages::nameList(appended);
    // A failure with no why of its own says that nothing came from its folder.
    const QString why = failed.why.isEmpty() ? nothingFrom(QFileInfo(failed.folder).fileName()) + u'.' : failed.why;
    const QString done = appended.isEmpty()
        ? QStringLiteral("The run stopped there; no folder was appended before it.")
        : QStringLiteral("The run stopped there. Appended before it, and in the database: %1.").arg(named.text);
    // The failure and the list of what was appended become the said part, and the earlier results
    // still get runReport's sections.
    return runEnd(paragraphs({why, done}), named.details, before, date, details);
}

QString poroAppended(qsizetype offices, const QList<DataExchange::AppendResult> &results,
                     const QStringList &notCatalogued)
{
    // offices is the number of offices under the PO/RO. The second number counts only Appended
    // results.
    return withNote(QStringLiteral("Total Branch under this PO/RO: %1  Extract Complete of %2 Branch.")
                        .arg(offices)
                        .arg(appendedCount(results)),
                    notCatalogued);
}

QString allAppended(const QList<DataExchange::AppendResult> &results, const QStringList &notCatalogued)
{
    return withNote(QStringLiteral("Append Complete of %1").arg(appendedCount(results)), notCatalogued);
}

QString clearing(const QList<DataExchange::Clearing> &outcomes, QString *details, bool *failed)
{
    using Outcome = DataExchange::Clearing::Outcome;
    // A folder is listed by its office and date, as characters 11 on of its
    // name give them; a copy of an appended folder, by its whole name.
    const auto officeAndDate = [](const DataExchange::Clearing &c) { return QFileInfo(c.folder).fileName().mid(10); };
    // The first pass gathers the office and date of each folder that was appended. They are case
    // folded so that a copy named in a different case still matches.
    QSet<QString> appended;
    for (const DataExchange::Clearing &c : outcomes)
        if (c.outcome != Outcome::NotAppended)
            appended.insert(officeAndDate(c).toCaseFolded());
    QStringList notDeleted, notAppended;   // a line each
    for (const DataExchange::Clearing &c : outcomes) {
        const QString path = QDir::toNativeSeparators(c.folder);
        switch (c.outcome) {
        case Outcome::Deleted: break;
        case Outcome::NotAppended:
            // A folder not appended whose office and date were appended from another folder is
            // named in full, because its office and date alone would read as appended. Otherwise
            // the office and date are enough.
            notAppended << (appended.contains(officeAndDate(c).toCaseFolded()) ? QFileInfo(c.folder).fileName()
                                                                               : officeAndDate(c));
            break;
        case Outcome::NotSetAside:
            notDeleted << QStringLiteral("The folder %1 has been appended, but could not be deleted: %2. It stays "
                                         "where it is, and the next All run appends it again; delete it by hand to "
                                         "have it gone.")
                              .arg(path, c.problem);
            break;
        case Outcome::NotDeleted:
            notDeleted << QStringLiteral("The folder %1 has been appended and set aside as %2, where no run reads it, "
                                         "but could not be deleted whole: %3. Delete what is left of it by hand.")
                              .arg(path, QDir::toNativeSeparators(c.aside), c.problem);
            break;
        }
    }
    *failed = !notDeleted.isEmpty();
    QString whole;
    // Each deletion problem is a paragraph of its own, so lines separates them with blank lines.
    const QString deletions = lines(notDeleted, &whole, QStringLiteral("\n\n"));
    QStringList parts{deletions};
    QStringList all{whole};
    if (!notAppended.isEmpty()) {
        const Messages::NamedList named = Messages::nameList(notAppended, QStringLiteral(" , "));
        parts << QStringLiteral("Br/PO/RO code : %1 not append in database").arg(named.text);
        all << named.details;
    } else if (notDeleted.isEmpty()) {
        parts << QStringLiteral("All folder append successfully");
    }
    *details = paragraphs(all);
    return paragraphs(parts);
}

QString notCataloguedNote(const QStringList &tables)
{
    // With no tables the note is empty, and withNote then leaves it out.
    if (tables.isEmpty())
        return QString();
    const bool one = tables.size() == 1;
    return QStringLiteral("Not appended: %1 %2, which this database does not exchange (its list of exchanged tables, "
                          "Backup_Summary, does not name %3).")
        .arg(one ? QStringLiteral("the table") : QStringLiteral("the tables"), tables.join(QStringLiteral(", ")),
             one ? QStringLiteral("it") : QStringLiteral("them"));
}

// ---- Create Data File ----------------------------------------------------

QString createBox(const CreateResult &r, const QDate &date)
{
    const QString path = QDir::toNativeSeparators(r.path);
    QString said;
    switch (r.cause) {
    // With no cause there is nothing to say, so the text is empty.
    case CreateCause::None: return QString();
    case CreateCause::Aside:
        return QStringLiteral("The folder %1, the office's folder of an earlier run, which a later run of Create Data "
                              "File set aside to put a new folder in its place, could not be deleted (%2). Delete it, "
                              "then create the data files again.")
            .arg(path, r.problem);
    case CreateCause::PlaceNotSynced:
        return QStringLiteral("The data files of office %1 for %2 are in place in its folder, but the disk did not "
                              "confirm the change of %3 that holds it: %4. Should the power fail before it does, the "
                              "office's earlier folder may be back. Once the cause is put right, create the data files "
                              "again.")
            .arg(r.office, Dates::toDisplay(date), path, r.problem);
    case CreateCause::Earlier:
        return QStringLiteral("The data files of office %1 for %2 are in place in its folder, but the office's folder "
                              "of an earlier run, set aside as %3, could not be deleted (%4). Delete it: until it is "
                              "gone, no run of Create Data File for the office and date can make its folder.")
            .arg(r.office, Dates::toDisplay(date), path, r.problem);
    case CreateCause::Row:
        return QStringLiteral("The data file %1 cannot be written: in the table %2, %3.\nCorrect the figures of office "
                              "%4 for %5 first.")
            .arg(path, r.table, r.problem, r.office, Dates::toDisplay(date));
    case CreateCause::OfficeCode: return unstorableAtSender(r.office, r.code, date);
    case CreateCause::Database:
        // A database cause without the failure record gives an empty text.
        return r.database ? DbFailure::text(DbFailure::words(*r.database, DbFailure::Place::Create), lead(r.office, date))
                          : QString();
    case CreateCause::Leftover:
        return QStringLiteral("The folder %1, left by a run of Create Data File that was stopped before its end, could "
                              "not be deleted (%2). Delete it, then create the data files again.")
            .arg(path, r.problem);
    // The last five causes share one ending, so they only set said here.
    case CreateCause::Folder: said = QStringLiteral("No folder could be made in %1: %2.").arg(path, r.problem); break;
    case CreateCause::File: said = QStringLiteral("The data file %1 could not be written: %2.").arg(path, r.problem); break;
    case CreateCause::List:
        said = QStringLiteral("The list of data files %1 could not be written: %2.").arg(path, r.problem);
        break;
    case CreateCause::Sync: said = QStringLiteral("The folder %1 could not be written: %2.").arg(path, r.problem); break;
    case CreateCause::Place:
        said = QStringLiteral("The folder %1 could not be put in place: %2.").arg(path, r.problem);
        break;
    }
    // For these causes, earlierKept adds that the earlier folder, if there is one, was not
    // touched. The closing sentence follows after a space.
    if (r.earlierKept)
        said += QStringLiteral("\nNothing of this run was put in place: the office's folder of an earlier run, if there "
                               "is one, is as it was.");
    return said + QStringLiteral(" Once the cause is put right, create the data files again.");
}

QString createRun(qsizetype offices, const QList<CreateResult> &results, const QDate &date, QString *details)
{
    // Completed offices are counted by closingEntriesWritten, not by ok.
    const auto complete = std::count_if(results.cbegin(), results.cend(),
                                        [](const CreateResult &r) { return r.closingEntriesWritten(); });
    return (QStringList{QStringLiteral("Total Branch under this PO/RO: %1  Data File Complete of %2 Branch.")
                            .arg(offices)
                            .arg(complete)}
            + told(results, false, date, details))
        .join(QStringLiteral("\n\n"));
}

QString createStopped(const QList<CreateResult> &results, const QDate &date, QString *details)
{
    // The last result is taken as the one the run stopped at, so results must not be empty. told
    // gets only the results before it, with stopped set.
    const CreateResult &failed = results.last();
    // Without a database failure record, the lead is said alone as a sentence.
    const QString why = failed.database
        ? DbFailure::text(DbFailure::words(*failed.database, DbFailure::Place::Create), lead(failed.office, date))
        : lead(failed.office, date) + u'.';
    return (QStringList{why} + told(results.mid(0, results.size() - 1), true, date, details))
        .join(QStringLiteral("\n\n"));
}

QString statusNotRecorded(const DbFailure::Failure &failure)
{
    // The failure is worded as a Create failure, led by the statement that the run could not be
    // recorded.
    return DbFailure::text(DbFailure::words(failure, DbFailure::Place::Create),
                           QStringLiteral("Create Data File could not record its run in the catalogue of exchanged "
                                          "tables (Backup_Summary)"));
}

} // namespace ExchangeWords
