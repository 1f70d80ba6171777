// Creating and appending the data files of one office with 1,200 closing
// entries (a main branch's folder) and 100 rows in every other exchanged
// table: how long each side takes, as a median of several runs. Every run
// must give back the rows it started from. Run from the build folder:
//   bench/bench_datafiles            9 runs
//   bench/bench_datafiles --small    60 closing entries, 5 rows a table, 2 runs
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/programfolder.h"
#include "core/values/messages.h"
#include "datafiles/dataexchange.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// These are the row counts and the number of timed runs. main lowers all three for --small before
// seed runs, which is why they are mutable globals.
int ClosingRows = 1200;
int OtherRows = 100;
int Runs = 9;
// Every seeded row is filed under this closing date, and each create and append run asks for the
// same date.
const QDate closing(2014, 12, 31);

// Fills every table that the data-exchange catalogue lists, inside one transaction. It returns
// false at the first failing read or insert, before the commit is reached.
bool seed(DbConnection &db)
{
    Transaction tx(db);
    QList<DataExchange::CatalogueRow> catalogue;
    if (!DataExchange::readCatalogue(db, &catalogue))
        return false;
    for (const auto &row : catalogue) {
        QSqlQuery info(db.handle());
        info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(DataExchange::quotedTable(row.table)));
        QStringList names, types;
        while (info.next()) {
            names << info.value(1).toString().toUpper();
            types << info.value(2).toString();
        }
        // Where a window keeps one row per office and date, a data file holds no more.
        static const QStringList onePerOffice{"TBL_LOAN_SECURITIES", "TBL_WRITTEN_OFF_LOAN", "TBL_ANALYSIS_BORROW",
                                              "TBL_BORROW_SECURITY"};
        // With the default sizes, the ledger table gets 1,200 rows, the four tables listed above
        // get one row each, and every other table gets 100.
        const int n = row.table == QStringLiteral("TBL_CLOSING_ENTRIES") ? ClosingRows
                      : onePerOffice.contains(row.table)                 ? 1
                                                                         : OtherRows;
        for (int r = 0; r < n; ++r) {
            QVariantList values;
            for (int c = 0; c < names.size(); ++c) {
                const ValueKind kind = DataExchange::columnKind(row.table, names[c], types[c]);
                // Office and closing date are fixed so that every row falls in the one office and
                // date that the create and append runs handle.
                if (names[c] == "STR_BRANCH_CODE")
                    values << QStringLiteral("00105");
                else if (names[c] == "DT_CLOSING_DATE")
                    values << closing;
                else if (kind == ValueKind::Date)
                    values << closing.addDays(-r % 300);
                else if (kind == ValueKind::DateTime)
                    values << QDateTime(closing.addDays(2), QTime(9, r % 60));
                else if (types[c] == "INTEGER")
                    values << QVariant::fromValue<qint64>(123456789 + r * 7 + c);
                else
                    values << QStringLiteral("Text %1 of 'column' %2").arg(r).arg(c);
            }
            // There is one positional placeholder per column, such as (?,?,?) for three columns,
            // so the values bind in table_info order.
            if (!db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                .arg(DataExchange::quotedTable(row.table),
                                     QStringList(names.size(), QStringLiteral("?")).join(',')),
                            values))
                return false;
        }
    }
    return tx.commit();
}

// Every exchanged table's rows, in order, with the kind of every value: an
// append that gives back other rows, or the same rows otherwise typed, differs.
QByteArray digest(DbConnection &db, qint64 *rows)
{
    // For each catalogue table, every value is hashed as its type id, a colon, its text and a 0x1F
    // separator. A 12 stored as text and a 12 stored as an integer therefore hash differently.
    // *rows counts the rows read across all tables.
    QCryptographicHash h(QCryptographicHash::Sha256);
    *rows = 0;
    QList<DataExchange::CatalogueRow> catalogue;
    DataExchange::readCatalogue(db, &catalogue);
    for (const auto &t : catalogue) {
        const QString table = DataExchange::quotedTable(t.table);
        QSqlQuery probe(db.handle());
        // LIMIT 0 returns no rows but gives the column count. The ORDER BY list 1,2,…,n is built
        // from it, so rows are sorted by every column in position and their order does not depend
        // on how they were inserted.
        probe.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table));
        QStringList everyColumn;
        for (int c = 1; c <= probe.record().count(); ++c)
            everyColumn << QString::number(c);
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, everyColumn.join(u',')));
        while (q.next()) {
            ++*rows;
            for (int c = 0; c < q.record().count(); ++c)
                h.addData(QByteArray::number(q.value(c).typeId()) + ':' + q.value(c).toString().toUtf8() + '\x1f');
        }
    }
    return h.result();
}
} // namespace

// Runs Runs rounds. Each round creates office 00105's data files and then appends them back into
// the same database, and the two steps are timed separately. A failed step, any shown message, or
// a changed digest or row count exits 1.
int main(int argc, char **argv)
{
    const Bench::RuntimeFolder runtime;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (Bench::takeSmallFlag(&args)) {
        ClosingRows = 60;
        OtherRows = 5;
        Runs = 2;
    }
    QTemporaryDir dir;
    // The program folder points into a fresh temporary directory, so OpenConnectionTo works on a
    // database that is removed along with dir.
    ProgramFolder::setPath(dir.path());
    QStringList shown;
    // Every message the program shows is collected in shown, and a run fails if anything is there.
    Bench::printMessages(&shown);
    DbConnection &db = appState().db;
    if (!OpenConnectionTo(ProgramFolder::databaseFile()) || !seed(db)) {
        std::fprintf(stderr, "cannot prepare the database\n");
        return 1;
    }
    shown.clear();   // the question that created the database
    qint64 seeded = 0;
    // The digest and row count are taken once, right after seeding. Every run must reproduce both
    // exactly.
    const QByteArray before = digest(db, &seeded);
    const QString root = dir.filePath(QStringLiteral("exchange"));
    QList<double> create, append;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        // Both office arguments are 00105, matching the seeded STR_BRANCH_CODE. Each run writes
        // into the same root, and the append then reads from it.
        const bool created = DataExchange::createOfficeFiles(db, "00105", "00105", closing, root).ok;
        create << t.nsecsElapsed() / 1e6;
        t.restart();
        const auto r = DataExchange::appendOffice(db, "00105", "00105", closing, root);
        append << t.nsecsElapsed() / 1e6;
        if (!created || r.status != DataExchange::AppendStatus::Appended || !shown.isEmpty()) {
            std::fprintf(stderr, "run %d: %s\n", run + 1,
                         !created ? "Create Data File stopped"
                         : r.status != DataExchange::AppendStatus::Appended ? "the folder was not appended"
                                                                             : "a message was shown");
            return 1;
        }
        qint64 rows = 0;
        // The append must leave exactly the seeded rows. Duplicated rows would raise the count,
        // and changed values or value kinds would change the digest.
        const bool same = digest(db, &rows) == before;
        if (!Bench::expect(same && rows == seeded, QStringLiteral("run %1: %2 rows appended, %3 created%4")
                                                       .arg(run + 1)
                                                       .arg(rows)
                                                       .arg(seeded)
                                                       .arg(same ? QString() : QStringLiteral(", not the same rows"))))
            return 1;
    }
    std::printf("create data files (%d closing entries, %d rows in 9 other tables): median %.1f ms\n",
                ClosingRows, OtherRows, Bench::median(create));
    std::printf("append the folder (one transaction):                              median %.1f ms\n",
                Bench::median(append));
    std::printf("every run gave back the %lld rows created\n", seeded);
    return 0;
}
