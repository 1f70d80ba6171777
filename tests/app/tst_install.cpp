#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// "cmake --install" gives a clean, flat program folder: the program with its
// report layouts and help beside it, an empty database folder, nothing of the
// build; installing again keeps the database.
class tst_install : public QObject
{
    Q_OBJECT
private slots:
    void laysOutAFlatProgramFolder();
    void installingAgainKeepsTheDatabase();

private:
    static bool install(const QString &prefix);
    static QStringList entries(const QString &folder);
};

bool tst_install::install(const QString &prefix)
{
    QProcess cmake;
    cmake.start(QStringLiteral(ORVALEN_CMAKE_COMMAND),
                {"--install", QStringLiteral(ORVALEN_BINARY_DIR), "--prefix", prefix});
    if (!cmake.waitForFinished(120000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0) {
        qWarning("%s", cmake.readAllStandardError().constData());
        return false;
    }
    return true;
}

QStringList tst_install::entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

void tst_install::laysOutAFlatProgramFolder()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QVERIFY(install(prefix.path()));

    QCOMPARE(entries(prefix.path()), (QStringList{"Report Files", "database", "orvalen"}));
    const QFileInfo program(prefix.filePath("orvalen"));
    QVERIFY(program.isFile() && program.isExecutable());
    QVERIFY(QFileInfo(prefix.filePath("database")).isDir());
    QVERIFY(entries(prefix.filePath("database")).isEmpty());

    // Every report layout of the sources and the help, and nothing else.
    QStringList expected = QDir(QStringLiteral(ORVALEN_SOURCE_DIR "/reports/layouts")).entryList({"*.json"}, QDir::Files);
    QVERIFY(expected.size() > 50);
    expected << "OVLhelp.qch" << "OVLhelp.qhc";
    expected.sort();
    QCOMPARE(entries(prefix.filePath("Report Files")), expected);
}

void tst_install::installingAgainKeepsTheDatabase()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QVERIFY(install(prefix.path()));
    QFile db(prefix.filePath("database/zpt.db"));
    QVERIFY(db.open(QIODevice::WriteOnly));
    QCOMPARE(db.write("the office's figures"), qint64(20));
    db.close();
    // The help's search index of the earlier installation.
    QVERIFY(QDir(prefix.path()).mkpath("Report Files/.OVLhelp/fts"));

    QVERIFY(install(prefix.path()));
    QVERIFY(db.open(QIODevice::ReadOnly));
    QCOMPARE(db.readAll(), QByteArray("the office's figures"));
    QVERIFY(!QFileInfo::exists(prefix.filePath("Report Files/.OVLhelp")));
}

QTEST_MAIN(tst_install)
#include "tst_install.moc"
