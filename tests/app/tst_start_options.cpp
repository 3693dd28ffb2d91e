// The program's own command line, read before any window-system connection.
#include "app/StartOptions.h"

#include <QtTest>

class TestStartOptions : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

// Each row gives the arguments after the program name, the action expected, the database (checked
// only when the action is Run) and a piece of text the error must contain; an empty piece means no
// error at all.
void TestStartOptions::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("error");  // words of the message

    using S = StartOptions;
    QTest::newRow("nothing") << QStringList() << int(S::Run) << ""
                             << "";
    QTest::newRow("--database FILE") << QStringList{"--database", "/tmp/a b.mdb"} << int(S::Run) << "/tmp/a b.mdb"
                                     << "";
    QTest::newRow("--database=FILE") << QStringList{"--database=x.mdb"} << int(S::Run) << "x.mdb"
                                     << "";
    // Options that Qt itself takes must pass through as Run with no error, so Parse cannot reject
    // every option it does not know.
    QTest::newRow("Qt's own options pass")
        << QStringList{"-platform", "offscreen", "-style", "Fusion", "-reverse"} << int(S::Run) << ""
        << "";
    QTest::newRow("--help") << QStringList{"--help"} << int(S::Help) << ""
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << int(S::Help) << ""
                        << "";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << int(S::Help) << ""
                                << "";
    QTest::newRow("--version") << QStringList{"--version"} << int(S::Version) << ""
                               << "";
    // The order does not matter here: --help after a valid --database still gives Help.
    QTest::newRow("help wins over a database") << QStringList{"--database", "x", "--help"} << int(S::Help) << ""
                                               << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << int(S::UsageError) << ""
                                    << "Unknown option 'frobnicate'";
    QTest::newRow("unknown option after a good one")
        << QStringList{"--database", "x.mdb", "-q"} << int(S::UsageError) << ""
        << "Unknown option 'q'";
    QTest::newRow("--database without its file") << QStringList{"--database"} << int(S::UsageError) << ""
                                                 << "Missing value after '--database'";
    // A path of only a space counts as no path and is refused.
    QTest::newRow("--database with an empty file") << QStringList{"--database", " "} << int(S::UsageError) << ""
                                                   << "--database needs the path";
    QTest::newRow("a stray argument") << QStringList{"Contacts.mdb"} << int(S::UsageError) << ""
                                      << "Unexpected argument 'Contacts.mdb'";
}

void TestStartOptions::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, database);
    QFETCH(QString, error);
    // Parse reads a whole command line, so a program name is put in front as its first element.
    const StartOptions options = StartOptions::Parse(QStringList{"telvarin"} + arguments);
    QCOMPARE(int(options.action), action);
    if (action == StartOptions::Run)
        QCOMPARE(options.database, database);
    // contains("") is true for any text, so on its own this passes every row that expects no
    // error; the next check adds that the error is empty exactly when none is expected.
    QVERIFY2(options.error.contains(error), qPrintable(options.error));
    QCOMPARE(options.error.isEmpty(), error.isEmpty());
}

QTEST_GUILESS_MAIN(TestStartOptions)
#include "tst_start_options.moc"
