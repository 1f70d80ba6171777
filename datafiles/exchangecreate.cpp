// Creating a folder: the sending office writes its slices and their list.
#include "dataexchange_p.h"

#include "core/db/dbconnection.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace DataExchange {

CreateResult createOfficeFiles(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date,
                               const QString &root)
{
    CreateResult result;
    QList<CatalogueRow> catalogue;
    if (!readCatalogue(db, &catalogue))
        return result;
    const QString folder = QDir(root).filePath(folderName(office, date));
    const bool hadFolder = QFileInfo(folder).isDir();
    bool changed = false;
    // The files written so far are on the disk once their folder is: before
    // any table is said to be written.
    auto syncFolders = [&] {
        QString why;
        if (changed && (!FileWrite::syncFolder(folder, &why) || (!hadFolder && !FileWrite::syncFolder(root, &why)))) {
            Messages::inform(QStringLiteral("The folder %1 could not be written: %2").arg(folder, why));
            for (TableOutcome &t : result.tables)
                t.written = false;
            return false;
        }
        return true;
    };
    auto stop = [&](const QString &message) {
        if (!message.isEmpty())
            Messages::inform(message);
        syncFolders();
        return result;
    };
    // A run stopped before its end (killed, the power gone) left its files
    // half written under a temporary name: they go before anything else, so
    // that no receiver finds them beside the files of this run.
    if (hadFolder) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::System | QDir::Hidden)) {
            QFile leftover(dir.filePath(name));
            if (!leftover.remove())
                return stop(QStringLiteral("The file %1, left half written by a run of Create Data File that was stopped "
                                           "before its end, could not be deleted: %2. Delete it, then run Create Data "
                                           "File again.")
                                .arg(leftover.fileName(), leftover.errorString()));
            changed = true;
        }
    }
    DataFileWriter list(listHeader(office, date), listRules());
    auto addToList = [&](const QString &table, qint64 rows, const QByteArray &checksum) {
        list.add(table);
        list.add(QVariant::fromValue(rows));
        list.add(rows > 0 ? QVariant(QString::fromLatin1(checksum)) : QVariant());
        list.endRow();
    };
    for (const CatalogueRow &row : catalogue) {
        QStringList offices;
        if (!sliceOffices(db, row.table, office, codeBox, &offices))
            return stop(QString());
        QVariantList params;
        const QString sql = QStringLiteral("SELECT * FROM ") + quotedTable(row.table) + sliceWhere(offices, date, &params);
        QSqlQuery slice;
        if (!db.run(slice, sql, params)) {
            reportDbFailure(db.lastError());
            return stop(QString());
        }
        const QString path = QDir(folder).filePath(fileName(row.table, date));
        TableOutcome outcome{row.rowId, row.table, false};
        if (!slice.next()) {
            if (slice.lastError().isValid()) {
                reportDbFailure(slice.lastError());
                return stop(QString());
            }
            if (QFileInfo::exists(path)) {
                if (!QFile::remove(path))
                    return stop(QStringLiteral("The data file %1 of an earlier run could not be removed.").arg(path));
                changed = true;
            }
            addToList(row.table, 0, {});
            result.tables << outcome;
            continue;
        }
        if (isClosingEntries(row.table))
            result.closingEntriesHadRows = true;
        if (!QDir().mkpath(folder))
            return stop(QStringLiteral("The folder %1 could not be created.").arg(folder));
        // A folder's first run lists nothing until it is done: a run that
        // stops half way leaves files its list does not name, and the
        // folder is refused rather than appended half.
        const QString listPath = QDir(folder).filePath(contentsFileName());
        if (!QFileInfo::exists(listPath)) {
            DataFileWriter nothingYet(listHeader(office, date), listRules());
            changed = true;
            if (!nothingYet.save(listPath))
                return stop(QStringLiteral("The list of data files %1 could not be written: %2")
                                .arg(listPath, nothingYet.error()));
        }

        DataFileHeader header;
        header.table = row.table;
        header.office = office;
        header.date = date;
        const QSqlRecord record = slice.record();
        for (int c = 0; c < record.count(); ++c)
            header.columns << record.fieldName(c);
        QList<ColumnRule> rules;
        if (!columnRules(db, row.table, header.columns, &rules, &header.types))
            return stop(QString());
        DataFileWriter writer(header, rules);
        auto refuseRow = [&](const QString &why) {
            return stop(QStringLiteral("The data file %1 cannot be written: in the table %2, %3.\n"
                                       "Correct the figures of office %4 for %5 first.")
                            .arg(path, row.table, why, office, Dates::toDisplay(date)));
        };
        RowKeys keys(row.table, header.columns);
        QList<FileValue> key(keys.columns().size());
        do {
            for (int c = 0; c < record.count(); ++c) {
                if (!writer.add(slice.value(c)))
                    return refuseRow(writer.error());
            }
            for (qsizetype k = 0; k < key.size(); ++k)
                key[k] = writer.value(keys.columns()[k]);
            const qint64 rowNumber = writer.rowCount() + 1;
            if (const qint64 first = keys.add(rowNumber, key.constData()))
                return refuseRow(keys.repeated(QStringLiteral("row"), rowNumber, first, key.constData()));
            writer.endRow();
        } while (slice.next());
        if (slice.lastError().isValid()) {
            reportDbFailure(slice.lastError());
            return stop(QString());
        }
        slice.finish();
        changed = true;
        if (!writer.save(path))
            return stop(QStringLiteral("The data file %1 could not be written: %2").arg(path, writer.error()));
        addToList(row.table, writer.rowCount(), writer.checksum());
        outcome.written = true;
        result.tables << outcome;
    }
    // Written last: until it is, the list of an earlier run no longer
    // matches the files, and the folder is refused rather than appended half.
    if (QFileInfo(folder).isDir()) {
        const QString path = QDir(folder).filePath(contentsFileName());
        changed = true;
        if (!list.save(path))
            return stop(QStringLiteral("The list of data files %1 could not be written: %2").arg(path, list.error()));
    }
    result.ok = syncFolders();
    return result;
}

bool recordStatus(DbConnection &db, const QList<TableOutcome> &tables, const QDate &date, const QString &codeBox)
{
    Transaction tx(db);
    bool ok = tx.isActive();
    for (qsizetype i = 0; ok && i < tables.size(); ++i) {
        const TableOutcome &t = tables[i];
        ok = db.execute(QStringLiteral("UPDATE Backup_Summary SET backup_date = ?, backup_status = ?, Branch_code = ? "
                                       "WHERE rowid = ?"),
                        {date, t.written ? QStringLiteral("Yes") : QStringLiteral("No"), codeBox, t.catalogueRow});
    }
    if (!ok || !tx.commit()) {
        reportDbFailure(db.lastError());
        return false;
    }
    return true;
}

bool officesUnder(DbConnection &db, const QString &poro, QStringList *offices)
{
    return codesOf(db,
                   QStringLiteral("SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE STR_CTRL_BRANCH_CODE = ? "
                                  "ORDER BY STR_BRANCH_CODE"),
                   poro, offices);
}
} // namespace DataExchange
