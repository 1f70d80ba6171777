// Times the existing-data counts and one entry check over a large database:
// offices x ledger accounts, with adjusting, deposits and maturity rows, and
// checks what both wrote. Run from the build folder:
//   bench/bench_existingdata [offices] [accounts per office]   1,000 x 300 unless given
//   bench/bench_existingdata --small                           20 x 30
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/programfolder.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"
#include "reports/existingdata.h"

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// "head=sum" of each group of the query, in its order.
QString grouped(const QString &sql)
{
    // Returns "(refused)" when the query cannot be opened, so a failed query never equals an
    // expected string. Each row yields field 0 = field 1, for example "A/L=20 I/E=10".
    Recordset rs;
    if (!OpenRecordset(rs, sql))
        return QStringLiteral("(refused)");
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.field(0).toString() + u'=' + rs.field(1).toString();
    return out.join(u' ');
}

// What the counts and the entry check must have written for the seed below.
bool checkResults(qint64 offices, qint64 accounts)
{
    // The first ten accounts are deposits, then assets and incomes by turns.
    qint64 assetsLiabilities = 0, deposits = 0, depositFigures = 0;
    for (qint64 a = 0; a < accounts; ++a) {
        assetsLiabilities += a < 10 || a % 2;
        deposits += a < 10;
        depositFigures += a < 10 ? a : 0;
    }
    // Expected figures per head for one office, listed in the sorted order that the ORDER BY
    // returns. They follow the seed in main: twenty 'Cr' adjusting rows, ten deposit analysis
    // rows, and one maturity row for each of L, D and B. Heads the seed leaves empty expect 0.
    const QList<QPair<QString, qint64>> perOffice{
        {"A/L", assetsLiabilities}, {"Adj. Credit", 20}, {"Adj. Debit", 0}, {"Bills & LC", 0}, {"Dep. Analysis", 10},
        {"Fixed Assets", 0}, {"I/E", accounts - assetsLiabilities}, {"Int. Susp.", 0}, {"Loans & Adv.", 0}, {"Mat. Bills", 1},
        {"Mat. Deposits", 1}, {"Mat. Loans & Adv.", 1}, {"Susp.Analysis", 0}, {"Writ. Off Loan", 0}};
    QStringList made;
    for (const auto &c : perOffice)
        made << c.first + u'=' + QString::number(c.second * offices);
    const QString counts = grouped("SELECT str_data_head, SUM(n_record_count) FROM data_summary "
                                   "GROUP BY str_data_head ORDER BY str_data_head");
    // The result is kept rather than returned, so the entry check below still runs and reports its
    // own mismatch.
    const bool counted = Bench::expect(counts == made.join(u' '),
                                       QStringLiteral("the counts are %1; the seed makes %2").arg(counts, made.join(u' ')));
    // Every office and the head office; the ledger of office o holds
    // o * 1000 + a paise under each deposit account a, and its analysis
    // 1 + 2 paise for each of the ten.
    const QString expected = QStringLiteral("rows=%1 ledger=%2 analysis=%3")
                                 .arg(offices + 1)
                                 .arg(1000 * deposits * offices * (offices - 1) / 2 + depositFigures * offices)
                                 .arg(30 * offices);
    // For 20 offices and 30 accounts the expected string is rows=21 ledger=1000·10·190 + 45·20 =
    // 1900900 analysis=600, where 190 is 20·19/2 and the extra row is the head office.
    const QString checked = grouped("SELECT 'rows', COUNT(*) FROM tbl_entry_check UNION ALL "
                                    "SELECT 'ledger', SUM(f48_figure) FROM tbl_entry_check UNION ALL "
                                    "SELECT 'analysis', SUM(analysis_figure) FROM tbl_entry_check");
    // The expect call comes first in the &&, so it runs and prints even when the counts already
    // failed.
    return Bench::expect(checked == expected,
                         QStringLiteral("the entry check holds %1; the seed makes %2").arg(checked, expected))
        && counted;
}

} // namespace

// Seeds offices × accounts ledger rows, plus adjusting, deposit analysis and maturity rows, in one
// transaction. It then times ExistingData::countData and checkEntries and checks both outputs. It
// exits 1 on any failure or mismatch.
int main(int argc, char *argv[])
{
    const Bench::RuntimeFolder runtime;
    // Uses Qt's offscreen platform unless another one is set, so the QApplication starts without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool small = Bench::takeSmallFlag(&args);
    // A positional size takes precedence over the --small default. toInt gives 0 for an argument
    // that is not a number.
    const int offices = args.size() > 1 ? args[1].toInt() : small ? 20 : 1000;
    const int accounts = args.size() > 2 ? args[2].toInt() : small ? 30 : 300;

    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    Bench::printMessages(nullptr);
    if (!OpenConnectionTo(ProgramFolder::databaseFile())) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    DbConnection &db = appState().db;
    const QString date = QStringLiteral("2014-12-31");
    {
        Transaction tx(db);
        // The head office row is why the entry check is expected to hold offices + 1 rows.
        db.execute(QStringLiteral("INSERT INTO TBL_BRANCH VALUES ('00018', 'Head Office', 5, '00018', ' ')"));
        // These are the ten deposit accounts L0100 to L0109, all seeded under L0100, which is the
        // code AnalysisDepositsList names below.
        for (int a = 0; a < 10; ++a)
            db.execute(QStringLiteral("INSERT INTO TBL_ACCOUNT VALUES (?, 'deposit', 3, 'L0100', 'Y', NULL)"),
                       {QStringLiteral("L01%1").arg(a, 2, 10, QLatin1Char('0'))});
        for (int o = 0; o < offices; ++o) {
            // Office codes are five digits from 00100 upward, for example 00105 for o = 5.
            const QString office = QStringLiteral("%1").arg(100 + o, 5, 10, QLatin1Char('0'));
            db.execute(QStringLiteral("INSERT INTO TBL_BRANCH VALUES (?, ?, 0, '00018', ' ')"),
                       {office, QStringLiteral("Office %1").arg(o)});
            for (int a = 0; a < accounts; ++a) {
                const QString account = a < 10 ? QStringLiteral("L01%1").arg(a, 2, 10, QLatin1Char('0'))
                                               : QStringLiteral("%1%2").arg(QChar(a % 2 ? u'A' : u'I'))
                                                     .arg(a, 4, 10, QLatin1Char('0'));
                // The figure o · 1000 + a makes each office's ledger distinct, for example 5003
                // paise for office 5, account 3. That is what gives the expected ledger sum its
                // triangular term.
                db.execute(QStringLiteral("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, ?, ?, 'bench', '2015-01-02 10:00:00')"),
                           {account, office, date, qint64(o) * 1000 + a});
            }
            // Each office gets twenty adjusting rows, all 'Cr' for 100, under heads H0 to H19,
            // with the office's own code repeated in the fourth column.
            for (int h = 0; h < 20; ++h)
                db.execute(QStringLiteral("INSERT INTO TBL_ADJ_ENTRIES VALUES (?, ?, 'Cr', ?, ?, 100)"),
                           {office, QStringLiteral("H%1").arg(h), date, office});
            for (int a = 0; a < 10; ++a)
                db.execute(QStringLiteral("INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES (?, ?, ?, 1, 2)"),
                           {office, QStringLiteral("L01%1").arg(a, 2, 10, QLatin1Char('0')), date});
            // One maturity row per kind, with CR_LPAY_ON_DEMAND set to 5 and every other figure
            // column left at its default.
            for (const char *kind : {"L", "D", "B"})
                db.execute(QStringLiteral("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, "
                                          "CR_LPAY_ON_DEMAND) VALUES (?, ?, ?, 5)"),
                           {office, date, QString::fromLatin1(kind)});
        }
        tx.commit();
    }
    // Names L0100 with its single quotes kept, as the value the entry check is run with.
    appState().AnalysisDepositsList = QStringLiteral("'L0100'");

    QElapsedTimer t;
    t.start();
    // One timer spans both calls. The count time is read first, and the check time is the later
    // reading minus it.
    if (!ExistingData::countData(QDate(2014, 12, 31))) {
        std::fprintf(stderr, "the counts failed\n");
        return 1;
    }
    const qint64 counted = t.nsecsElapsed();
    // The 4 selects the check that the printed line labels "deposits".
    if (!ExistingData::checkEntries(4, QDate(2014, 12, 31))) {
        std::fprintf(stderr, "the entry check failed\n");
        return 1;
    }
    const qint64 checked = t.nsecsElapsed() - counted;
    if (!checkResults(offices, accounts))
        return 1;
    std::printf("offices %d, ledger rows %d\n", offices, offices * accounts);
    std::printf("existing-data counts %.1f ms, entry check (deposits) %.1f ms\n", counted / 1e6, checked / 1e6);
    return 0;
}
