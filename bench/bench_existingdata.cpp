// Times the existing-data counts and one entry check over a large database:
// offices x ledger accounts, with adjusting, deposits and maturity rows.
// Run by hand:
//   build/bench/bench_existingdata [offices] [accounts per office]
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/programfolder.h"
#include "core/values/messages.h"
#include "reports/existingdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int offices = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int accounts = argc > 2 ? QByteArray(argv[2]).toInt() : 300;

    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    Messages::setHandler([](const Messages::Request &r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return Messages::Answer::Yes;
    });
    if (!OpenConnectionTo(ProgramFolder::databaseFile())) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    DbConnection &db = appState().db;
    const QString date = QStringLiteral("2014-12-31");
    {
        Transaction tx(db);
        db.execute(QStringLiteral("INSERT INTO TBL_BRANCH VALUES ('00018', 'Head Office', 5, '00018', ' ')"));
        for (int a = 0; a < 10; ++a)
            db.execute(QStringLiteral("INSERT INTO TBL_ACCOUNT VALUES (?, 'deposit', 3, 'L0100', 'Y', NULL)"),
                       {QStringLiteral("L01%1").arg(a, 2, 10, QLatin1Char('0'))});
        for (int o = 0; o < offices; ++o) {
            const QString office = QStringLiteral("%1").arg(100 + o, 5, 10, QLatin1Char('0'));
            db.execute(QStringLiteral("INSERT INTO TBL_BRANCH VALUES (?, ?, 0, '00018', ' ')"),
                       {office, QStringLiteral("Office %1").arg(o)});
            for (int a = 0; a < accounts; ++a) {
                const QString account = a < 10 ? QStringLiteral("L01%1").arg(a, 2, 10, QLatin1Char('0'))
                                               : QStringLiteral("%1%2").arg(QChar(a % 2 ? u'A' : u'I'))
                                                     .arg(a, 4, 10, QLatin1Char('0'));
                db.execute(QStringLiteral("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, ?, ?, 'bench', '2015-01-02 10:00:00')"),
                           {account, office, date, qint64(o) * 1000 + a});
            }
            for (int h = 0; h < 20; ++h)
                db.execute(QStringLiteral("INSERT INTO TBL_ADJ_ENTRIES VALUES (?, ?, 'Cr', ?, ?, 100)"),
                           {office, QStringLiteral("H%1").arg(h), date, office});
            for (int a = 0; a < 10; ++a)
                db.execute(QStringLiteral("INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES (?, ?, ?, 1, 2)"),
                           {office, QStringLiteral("L01%1").arg(a, 2, 10, QLatin1Char('0')), date});
            for (const char *kind : {"L", "D", "B"})
                db.execute(QStringLiteral("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, "
                                          "CR_LPAY_ON_DEMAND) VALUES (?, ?, ?, 5)"),
                           {office, date, QString::fromLatin1(kind)});
        }
        tx.commit();
    }
    appState().AnalysisDepositsList = QStringLiteral("'L0100'");

    QElapsedTimer t;
    t.start();
    if (!ExistingData::countData(QDate(2014, 12, 31)))
        return 1;
    const qint64 counted = t.nsecsElapsed();
    if (!ExistingData::checkEntries(4, QDate(2014, 12, 31)))
        return 1;
    const qint64 checked = t.nsecsElapsed() - counted;
    std::printf("offices %d, ledger rows %d\n", offices, offices * accounts);
    std::printf("existing-data counts %.1f ms, entry check (deposits) %.1f ms\n", counted / 1e6, checked / 1e6);
    return 0;
}
