// The particulars of loans and advances, driven through their widgets.
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "statements/frmannualclosingreturnloansadvances.h"
#include "statements/loansadvances.h"
#include "statementdriver.h"
#include "statementfixture.h"
#include "grab.h"
#include "look.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {
const char *const Columns = "CR_LFULLY_SECURED, CR_LPERSONAL_GUARANTEE, CR_LPERSONAL_UNDERTAKE, CR_LCLASSIFIED_LOAN, "
                            "CR_LDUE_EMPLOYEE, CR_LDUE_COMPANIES, CR_MAX_ADVAN_EMP, CR_MAX_ADVAN_COMP, "
                            "CR_DUE_BCOMPANIES, CR_INTEREST_CREDIT, CR_PLEDGE_GOODS, CR_PLEDGE_SECURITY";

struct Form
{
    explicit Form(QWidget *w)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        name = w->findChild<QLabel *>("lblBranchName");
        ledger = w->findChild<QLabel *>("lblLoanAdvanceBalance");
        total = w->findChild<QLabel *>("lblTotal");
        difference = w->findChild<QLabel *>("lbldifference");
        save = w->findChild<QPushButton *>("CmdSave");
        for (int i = 0; i < 12; ++i)
            entry << w->findChild<QLineEdit *>(QStringLiteral("txtEntry_%1").arg(i));
    }
    void open(const QString &code) { OpenStatement(branch, date, code); }
    // Types into the boxes from A on; an empty text leaves a box as it is.
    void type(const QStringList &amounts)
    {
        for (int i = 0; i < amounts.size(); ++i) {
            if (amounts[i].isEmpty())
                continue;
            entry[i]->setFocus();
            entry[i]->selectAll();
            QTest::keyClicks(entry[i], amounts[i]);
        }
    }
    QStringList boxes() const
    {
        QStringList out;
        for (QLineEdit *e : entry)
            out << e->text();
        return out;
    }
    void pressSave()
    {
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Return);
    }
    QLineEdit *branch, *date;
    QList<QLineEdit *> entry;
    QLabel *name, *ledger, *total, *difference;
    QPushButton *save;
};

// The stored rows, each as branch, date and the twelve amounts in paise.
QStringList storedRows()
{
    return tableRows("TBL_LOAN_SECURITIES", "STR_BRANCH_CODE, DT_CLOSING_DATE, rowid",
                     QStringLiteral("STR_BRANCH_CODE, DT_CLOSING_DATE, ") + Columns);
}
} // namespace

class tst_loansadvances : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layout();
    void keyAndSave();
    void storedRowIsShownAndReplaced();
    void saveRefusals_data();
    void saveRefusals();
    void amountsNeedABranch();
    void returningToTheWindowAsksForTheDateAgain();
    void questionsNameItemsByLetter();

private:
    TestDatabase *m_db = nullptr;
};

void tst_loansadvances::init()
{
    m_db = new TestDatabase;
    seedRegion(*m_db);
    appState().LoansAdvancesList = QStringLiteral("'A05','A06'");
    BuildCheckSql();
    seedAccount(*m_db, "A05", "Loans", 2, "A1", "N");
    seedAccount(*m_db, "A0501", "Loans, general", 3, "A05", "Y", "CO");
    seedAccount(*m_db, "A06", "Cash credits", 2, "A1", "N");
    seedAccount(*m_db, "A0601", "Cash credit, hypothecation", 3, "A06", "Y", "CO");
    seedAccount(*m_db, "A07", "Bills", 2, "A1", "N");
    seedAccount(*m_db, "A0701", "Inland bills", 3, "A07", "Y", "CO");
    // 00301: 150.00 + 50.00 under the listed groups; the bills are not loans.
    const QString ledger = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')";
    m_db->exec(ledger, {"A0501", "00301", 15000});
    m_db->exec(ledger, {"A0601", "00301", 5000});
    m_db->exec(ledger, {"A0701", "00301", 99900});
    // A main branch and the office it keeps each have their own figure.
    m_db->exec(ledger, {"A0501", "00105", 10000});
    m_db->exec(ledger, {"A0501", "00201", 30000});
}

void tst_loansadvances::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_loansadvances::layout()
{
    MessageLog log;
    frmAnnualClosingReturnLoansAdvances w;
    w.show();
    QApplication::setActiveWindow(&w);
    QCOMPARE(w.findChild<QLabel *>("Label1")->text(),
             QStringLiteral("A N N U A L  C L O S I N G  R E T U R N  O F  A D V A N C E S  A N D   L O A N S"));
    QCOMPARE(w.findChild<QLabel *>("lblaccount")->text(), QStringLiteral("A/C : A05,A06"));
    QCOMPARE(w.findChild<QLabel *>("Label7_0")->text(),
             QStringLiteral("A. Loans considered good in respect of which the Bank is fully scured."));
    QCOMPARE(w.findChild<QLabel *>("Label7_3")->text(), QStringLiteral("D. Classified Loan."));
    QCOMPARE(w.findChild<QLabel *>("Label7_11")->text(), QStringLiteral("L. Security as Pledge of Security Paper."));
    // Tab goes from the date through A to J, then to Save, Clear and Exit;
    // K and L come after the buttons (Enter walks J, K, L, Save).
    Form f(&w);
    QWidget *at = f.date;
    QStringList order;
    while (order.size() < 15) {
        at = at->nextInFocusChain();
        if (at->focusPolicy() & Qt::TabFocus)
            order << at->objectName();
    }
    QCOMPARE(order, QStringList({"txtEntry_0", "txtEntry_1", "txtEntry_2", "txtEntry_3", "txtEntry_4", "txtEntry_5",
                                 "txtEntry_6", "txtEntry_7", "txtEntry_8", "txtEntry_9", "CmdSave", "cmdClear",
                                 "cmdExit", "txtEntry_10", "txtEntry_11"}));
    // The four items that are summed keep the white boxes.
    QVERIFY(f.entry[3]->styleSheet().isEmpty());
    QVERIFY(f.entry[4]->styleSheet().contains("#ffffc0"));
    QCOMPARE(log.count(), 0);
}

void tst_loansadvances::keyAndSave()
{
    MessageLog log;
    frmAnnualClosingReturnLoansAdvances w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    QCOMPARE(f.name->text(), QStringLiteral("Gulshan Branch"));
    QCOMPARE(f.ledger->text(), QStringLiteral("200.00"));
    QTRY_VERIFY(f.entry[0]->hasFocus());
    // Enter walks A to L, then Save.
    const QStringList typed{"100", "5x0", "25", "25", "", "", "", "", "", "7", "", "1500"};
    for (int i = 0; i < 12; ++i) {
        QTRY_VERIFY(f.entry[i]->hasFocus());
        QTest::keyClicks(f.entry[i], typed[i]);
        QTest::keyClick(f.entry[i], Qt::Key_Return);
    }
    QTRY_VERIFY(f.save->hasFocus());
    QCOMPARE(f.entry[1]->text(), QStringLiteral("50"));      // letters never reach an amount
    // E to L change neither the total nor the check.
    QCOMPARE(f.total->text(), QStringLiteral("200.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // All twelve amounts, empty boxes as 0.
    QCOMPARE(storedRows(), QStringList{"00301 2014-12-31 10000 5000 2500 2500 0 0 0 0 0 700 0 150000"});
    // Cleared for the next branch; the date stays.
    QCOMPARE(f.branch->text() + f.name->text() + f.ledger->text() + f.total->text() + f.difference->text(), QString());
    QCOMPARE(f.boxes(), QStringList(12, QString()));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QTRY_VERIFY(f.branch->hasFocus());
}

void tst_loansadvances::storedRowIsShownAndReplaced()
{
    // Brought in from elsewhere: no pledge amounts, and a second row for the same key.
    m_db->exec(QStringLiteral("INSERT INTO TBL_LOAN_SECURITIES (STR_BRANCH_CODE, DT_CLOSING_DATE, %1) "
                              "VALUES ('00301', '2014-12-31', 150000, 5000, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL)")
                   .arg(Columns));
    m_db->exec(QStringLiteral("INSERT INTO TBL_LOAN_SECURITIES (STR_BRANCH_CODE, DT_CLOSING_DATE, CR_LFULLY_SECURED) "
                              "VALUES ('00301', '2014-12-31', 1)"));
    m_db->exec(QStringLiteral("INSERT INTO TBL_LOAN_SECURITIES (STR_BRANCH_CODE, DT_CLOSING_DATE, CR_LFULLY_SECURED) "
                              "VALUES ('00301', '2013-12-31', 42)"));
    MessageLog log;
    frmAnnualClosingReturnLoansAdvances w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    // Shown as stored, without decimals; no pledge amount reads 0.
    QCOMPARE(f.boxes(), QStringList({"1500", "50", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    // The total is what the boxes hold, not the ledger figure.
    QCOMPARE(f.total->text(), QStringLiteral("1550.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("-1350.00"));
    f.type({"150", "", "", "-0.5", "", "", "", "", "", "", "12"});
    QCOMPARE(f.total->text(), QStringLiteral("199.50"));
    f.type({"", "", "0.5"});
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // One row for the key, negative amounts included; the other date stays.
    QCOMPARE(storedRows(), QStringList({"00301 2013-12-31 42 null null null null null null null null null null null",
                                        "00301 2014-12-31 15000 5000 50 -50 0 0 0 0 0 0 1200 0"}));
    // Saving again for the same branch and date still leaves one row.
    f.open("00301");
    QCOMPARE(f.boxes().mid(0, 4), QStringList({"150", "50", "0.5", "-0.5"}));
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(m_db->count("TBL_LOAN_SECURITIES", "DT_CLOSING_DATE = '2014-12-31'"), 1);
    // A date with nothing stored: the figures loaded for the other date go,
    // an amount typed stays.
    f.open("00301");
    f.type({"", "", "", "", "7"});
    f.date->setFocus();
    f.date->setText("31/12/2015");
    QTest::keyClick(f.date, Qt::Key_Return);
    QCOMPARE(f.ledger->text(), QStringLiteral("0.00"));
    QCOMPARE(f.boxes(), QStringList({"", "", "", "", "7", "", "", "", "", "", "", ""}));
    QCOMPARE(f.total->text(), QStringLiteral("0.00"));
}

void tst_loansadvances::saveRefusals_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("A to D differ") << "00301" << QStringList{"100", "", "", "", "100"} << "Both total must be equal"
                                   << QString();
    // No loans in the ledger and nothing in A to D: cleared, the stored row stays.
    QTest::newRow("zero ledger") << "00301" << QStringList{"", "", "", "", "100"} << QString() << "2015";
    // A kept office is accepted and checked against its own figure alone.
    QTest::newRow("kept office") << "00201" << QStringList{"300"} << "Record Saved Properly" << "00201";
    QTest::newRow("main branch: its own code only") << "00105" << QStringList{"400"} << "Both total must be equal"
                                                    << QString();
}

void tst_loansadvances::saveRefusals()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, amounts);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    m_db->exec(QStringLiteral("INSERT INTO TBL_LOAN_SECURITIES (STR_BRANCH_CODE, DT_CLOSING_DATE, %1) "
                              "VALUES ('00301', '2015-12-31', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)")
                   .arg(Columns));
    appState().ClosingDate = stored == "2015" ? QDate(2015, 12, 31) : QDate(2014, 12, 31);
    MessageLog log;
    frmAnnualClosingReturnLoansAdvances w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open(branch);
    if (stored == "2015") {
        QCOMPARE(f.ledger->text(), QStringLiteral("0.00"));
        f.type({"0"});
    }
    f.type(amounts);
    f.pressSave();
    QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.branch->text().isEmpty(), message.isEmpty() || !stored.isEmpty());
    QCOMPARE(m_db->count("TBL_LOAN_SECURITIES", "STR_BRANCH_CODE = '00301' AND DT_CLOSING_DATE = '2015-12-31'"), 1);
    QCOMPARE(m_db->count("TBL_LOAN_SECURITIES"), stored == "00201" ? 2 : 1);
}

void tst_loansadvances::amountsNeedABranch()
{
    MessageLog log;
    frmAnnualClosingReturnLoansAdvances w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    QTest::mouseClick(f.entry[2], Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Please provide branch code"});
    QTRY_VERIFY(f.branch->hasFocus());
    // With a branch the boxes take amounts.
    f.open("00301");
    log.clear();
    QTest::mouseClick(f.entry[2], Qt::LeftButton);
    QVERIFY(f.entry[2]->hasFocus());
    QCOMPARE(log.count(), 0);
}

void tst_loansadvances::returningToTheWindowAsksForTheDateAgain()
{
    MessageLog log;
    QMdiArea area;
    area.resize(1100, 860);
    auto *w = new frmAnnualClosingReturnLoansAdvances;
    QMdiSubWindow *sub = area.addSubWindow(w);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(sub);
    Form f(w);
    f.open("00301");
    f.type({"200", "", "", "", "75"});
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    QCOMPARE(f.ledger->text() + f.total->text(), QString());
    QTRY_VERIFY(f.date->hasFocus());
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"The closing date is not accepted yet: press Enter in the Closing Date box, "
                                      "then save."});
    QTRY_VERIFY(f.date->hasFocus());
    QCOMPARE(m_db->count("TBL_LOAN_SECURITIES"), 0);
    // The date accepted again: the ledger is read again and the typed amounts stay.
    QTest::keyClick(f.date, Qt::Key_Return);
    QCOMPARE(f.ledger->text(), QStringLiteral("200.00"));
    QCOMPARE(f.boxes().mid(0, 5), QStringList({"200", "", "", "", "75"}));
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(storedRows(), QStringList{"00301 2014-12-31 20000 0 0 0 7500 0 0 0 0 0 0 0"});
}

// The captions are sentences: a question names the items by their letters.
void tst_loansadvances::questionsNameItemsByLetter()
{
    m_db->exec(QStringLiteral("INSERT INTO TBL_LOAN_SECURITIES (STR_BRANCH_CODE, DT_CLOSING_DATE, %1) "
                              "VALUES ('00105', '2014-12-31', 10000, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0)")
                   .arg(Columns));
    MessageLog log;
    frmAnnualClosingReturnLoansAdvances w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    f.type({"7", "", "", "", "9"});
    log.answerNo();
    EnterBranch(f.branch, "00105");
    QCOMPARE(log.texts(), QStringList{"The amounts typed for branch 00301 on 31/12/2014 are not saved, and none of them "
                                      "can stay for branch 00105 on 31/12/2014: the figures stored for A and E on "
                                      "31/12/2014 are shown in place of what was typed there. Go on with branch 00105 "
                                      "on 31/12/2014?"});
    QCOMPARE(f.boxes().mid(0, 5), QStringList({"7", "", "", "", "9"}));
    if (!grabFolder().isEmpty()) // The box as the clerk sees it.
        onTheRealBox(log.shown().last(), [](QMessageBox *box) { grabForReview(box, QStringLiteral("loans_question")); });
}

QTEST_MAIN(tst_loansadvances)
#include "tst_loansadvances.moc"
