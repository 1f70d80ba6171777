// The real message box, as the clerk sees it: its keys, and that it fits
// its screen whatever it says. Registered twice: on the offscreen platform's
// own screen, and on a screen wider than 1024 px (widescreen.json), where Qt
// gives a box a widest of its own, narrower than the screen.
#include "core/values/messages.h"
#include "grab.h"
#include "look.h"
#include "seam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

class tst_messagebox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void namedListBoundary_data();
    void namedListBoundary();
    void questionKeysOnTheRealBox_data();
    void questionKeysOnTheRealBox();
    void realBoxFitsTheScreen_data();
    void realBoxFitsTheScreen();
};

void tst_messagebox::initTestCase()
{
    // The run that is meant for a wide screen has one.
    if (const QByteArray wide = qgetenv("ORVALEN_TEST_SCREEN_WIDTH"); !wide.isEmpty())
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().width(), wide.toInt());
}

void tst_messagebox::namedListBoundary_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("details");
    QTest::newRow("eight: all in the text") << 8 << "n1, n2, n3, n4, n5, n6, n7, n8" << false;
    QTest::newRow("nine: the first five") << 9 << "n1, n2, n3, n4, n5 and 4 others (all 9 under Show Details)" << true;
}

// A list a message names stands whole in its text up to eight names.
void tst_messagebox::namedListBoundary()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(bool, details);
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("n%1").arg(i);
    const Messages::NamedList named = Messages::nameList(names);
    QCOMPARE(named.text, text);
    QCOMPARE(named.details, details ? names.join(u'\n') : QString());
}

void tst_messagebox::questionKeysOnTheRealBox_data()
{
    QTest::addColumn<bool>("keepIsYes");   // a question whose No throws figures away, or whose Yes does
    QTest::addColumn<int>("key");
    for (bool keepIsYes : {true, false})
        for (const auto &[name, key] : {std::pair{"Enter", Qt::Key_Return}, std::pair{"Esc", Qt::Key_Escape}})
            QTest::addRow("%s, %s", keepIsYes ? "keep" : "discard", name) << keepIsYes << int(key);
}

// The real message box: Enter and Esc both give the answer that keeps the figures.
void tst_messagebox::questionKeysOnTheRealBox()
{
    QFETCH(bool, keepIsYes);
    QFETCH(int, key);
    const Seam realBox(Messages::setHandler, Messages::Handler());
    QTimer press;
    press.setInterval(10);
    connect(&press, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            press.stop();
            QTest::keyClick(box, Qt::Key(key));
        }
    });
    press.start();
    const bool yes = keepIsYes ? Messages::confirmKeep(QStringLiteral("Keep them?"))
                               : Messages::confirmDiscard(QStringLiteral("Empty them?"));
    QCOMPARE(yes, keepIsYes);
}

namespace {

// Where a box lies on its screen, and its buttons in it; empty when it all fits.
QString offScreen(QMessageBox *box)
{
    const QRect screen = box->screen()->availableGeometry();
    if (!screen.contains(box->frameGeometry()))
        return QStringLiteral("the box %1,%2 %3 x %4 is not inside the screen %5 x %6")
            .arg(box->frameGeometry().x())
            .arg(box->frameGeometry().y())
            .arg(box->frameGeometry().width())
            .arg(box->frameGeometry().height())
            .arg(screen.width())
            .arg(screen.height());
    for (QAbstractButton *b : box->buttons()) {
        const QRect at(b->mapTo(box, QPoint(0, 0)), b->size());
        if (!b->isVisible() || !box->rect().contains(at))
            return QStringLiteral("the button %1 lies outside the box").arg(b->text());
    }
    return QString();
}

QString folderQuestion(const QString &folders)
{
    return QStringLiteral("The folders %1 have no list of data files CONTENTS.txt. A folder made by an earlier "
                          "version of Orvalen never had one; a folder that has lost its list may be missing files, "
                          "whose figures would then stay as they are in this database.\n\nAppend them all the same? "
                          "No leaves them unappended.")
        .arg(folders);
}

} // namespace

void tst_messagebox::realBoxFitsTheScreen_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("whole");   // the text fits a box, and stands whole in it
    QTest::newRow("Record Delete") << "Record Delete" << "Confirm to Delete ? " << QString() << true << true;
    QTest::newRow("Wrong date entry") << QString() << "Wrong date entry" << QString() << false << true;
    QTest::newRow("Delete Confirmation") << "Delete Confirmation " << "Delete Confirm?" << QString() << true << true;
    QStringList folders;
    for (int i = 1; i <= 400; ++i)
        folders << QStringLiteral("Data_file_%1_31_12_2014").arg(i, 5, 10, QChar(u'0'));
    const Messages::NamedList named = Messages::nameList(folders);
    QTest::newRow("400 folders named in the text") << QString() << folderQuestion(folders.join(", ")) << QString()
                                                  << true << false;
    QTest::newRow("400 folders named as a list")
        << QString() << folderQuestion(named.text) << named.details << true << true;
    QTest::newRow("a text without a blank") << QString() << QString(3000, u'x') << QString() << false << false;
    // A word wider than the box breaks inside the box, and nothing of the text goes to the details.
    QTest::newRow("a long word in a short message")
        << QString() << "The checksum of the file is not\n" + QString("3f9a0c17e2b4d85a").repeated(16) + "\nas its list says."
        << QString() << false << true;
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("Row %1 of TBL_CLOSING_ENTRIES").arg(i);
    QTest::newRow("300 lines") << "Record Delete" << lines.join(u'\n') << QString() << false << false;
    QTest::newRow("a title wider than the screen")
        << QString("Delete Confirmation ").repeated(40) << "Delete Confirm?" << QString() << true << true;
    // Wider than the widest box Qt lays out on a wide screen, narrower than the screen.
    QTest::newRow("a title wider than a box") << QString("Delete Confirmation ").repeated(7) << "Delete Confirm?"
                                              << QString() << true << true;
}

// However long its text, list or title, a box lies inside its screen with
// its buttons, also with its details open, and still says all it says.
void tst_messagebox::realBoxFitsTheScreen()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, details);
    QFETCH(bool, question);
    QFETCH(bool, whole);
    Messages::Request r;
    r.text = text;
    r.title = title;
    r.icon = Messages::Icon::Question;
    r.buttons = question ? Messages::Buttons::YesNo : Messages::Buttons::Ok;
    r.details = details;
    QString shown, shownDetails, shownTitle, fault;
    int width = 0;
    QFont bold;
    int titleBar = 0;
    const Messages::Answer answer = onTheRealBox(r, [&](QMessageBox *box) {
        grabForReview(box, QStringLiteral("messagebox-fits-") + QTest::currentDataTag());
        fault = offScreen(box);
        shown = box->text().remove(QChar(0x200B));   // places to break a long word
        shownDetails = box->detailedText();
        width = box->width();
        bold = box->font();
        bold.setBold(true);
        titleBar = 8 * box->fontMetrics().height();
        shownTitle = box->windowTitle();
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *b : buttons) {
            if (box->buttonRole(b) == QMessageBox::ActionRole) {   // Show Details...
                b->click();
                grabForReview(box, QStringLiteral("messagebox-fits-") + QTest::currentDataTag() + "-details");
                if (fault.isEmpty())
                    fault = offScreen(box);
            }
        }
    });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(int(answer), int(question ? Messages::Answer::No : Messages::Answer::Ok));
    // The title bar holds the title in a bold face beside its icon and
    // buttons; a title is cut short only to the box's whole width.
    const auto titleRoom = [&](const QString &t) { return QFontMetrics(bold).horizontalAdvance(t) + titleBar; };
    QVERIFY2(width >= titleRoom(shownTitle), qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleRoom(shownTitle))));
    const QString wholeTitle = title.isNull() ? Messages::appTitle() : title;
    if (shownTitle != wholeTitle) {
        QVERIFY2(shownTitle.endsWith(QChar(0x2026)) && wholeTitle.startsWith(shownTitle.chopped(1)), qPrintable(shownTitle));
        const QString longer = wholeTitle.left(shownTitle.size()) + QChar(0x2026);
        QVERIFY2(titleRoom(longer) > width, qPrintable(QStringLiteral("cut to %1 of a box %2 wide").arg(shownTitle).arg(width)));
    }
    // What does not fit the box is under its details, and the question stays in sight.
    if (whole)
        QCOMPARE(shown, text);
    if (!details.isEmpty()) {   // a list named in part says the rest in full
        QCOMPARE(shownDetails, details);
    } else if (shown != text) {
        QCOMPARE(shownDetails, text);
    } else {
        QCOMPARE(shownDetails, QString());
    }
    const QString lastParagraph = text.section("\n\n", -1);
    if (question && text.contains("\n\n"))
        QVERIFY2(shown.endsWith(lastParagraph), qPrintable(shown.right(200)));
}

QTEST_MAIN(tst_messagebox)
#include "tst_messagebox.moc"
