// Creating and appending the data files of one office with 1,200 closing
// entries (a main branch's folder) and 100 rows in every other exchanged
// table: how long each side takes, as a median of several runs.
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/programfolder.h"
#include "core/values/messages.h"
#include "datafiles/dataexchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int ClosingRows = 1200;
constexpr int OtherRows = 100;
constexpr int Runs = 9;
const QDate closing(2014, 12, 31);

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
        const int n = row.table == QStringLiteral("TBL_CLOSING_ENTRIES") ? ClosingRows
                      : onePerOffice.contains(row.table)                 ? 1
                                                                         : OtherRows;
        for (int r = 0; r < n; ++r) {
            QVariantList values;
            for (int c = 0; c < names.size(); ++c) {
                const ValueKind kind = DataExchange::columnKind(row.table, names[c], types[c]);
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
            if (!db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                .arg(DataExchange::quotedTable(row.table),
                                     QStringList(names.size(), QStringLiteral("?")).join(',')),
                            values))
                return false;
        }
    }
    return tx.commit();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QStringList shown;
    Messages::setHandler([&](const Messages::Request &r) {
        shown << r.text;
        return r.buttons == Messages::Buttons::YesNo ? Messages::Answer::Yes : Messages::Answer::Ok;
    });
    DbConnection &db = appState().db;
    if (!OpenConnectionTo(ProgramFolder::databaseFile()) || !seed(db)) {
        std::fprintf(stderr, "cannot prepare the database\n");
        return 1;
    }
    shown.clear();   // the question that created the database
    const QString root = dir.filePath(QStringLiteral("exchange"));
    QList<double> create, append;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        const bool created = DataExchange::createOfficeFiles(db, "00105", "00105", closing, root).ok;
        create << t.nsecsElapsed() / 1e6;
        t.restart();
        const auto r = DataExchange::appendOffice(db, "00105", "00105", closing, root);
        append << t.nsecsElapsed() / 1e6;
        if (!created || r.status != DataExchange::AppendStatus::Appended || !shown.isEmpty()) {
            std::fprintf(stderr, "a run failed: %s\n", qPrintable(shown.join(" | ")));
            return 1;
        }
    }
    std::printf("create data files (%d closing entries, %d rows in 9 other tables): median %.1f ms\n",
                ClosingRows, OtherRows, median(create));
    std::printf("append the folder (one transaction):                              median %.1f ms\n",
                median(append));
    return 0;
}
