// The first start of a program whose folder cannot hold the database: the user's own database is
// made (new, or copied from the one beside the program), the user is told once, and later starts
// say nothing; the choice reaches the connection text and nothing beside the program is touched.
#include "app/DatabaseStartup.h"
#include "data/DataError.h"
#include "database/Access1.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList column(const QString& path, const QString& sql)
{
    QStringList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "startup-check");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(sql, db);
            while (query.next())
                values.append(query.value(0).toString());
        }
    }
    QSqlDatabase::removeDatabase("startup-check");
    return values;
}

}  // namespace

class TestDatabaseStartup : public QObject {
    Q_OBJECT

private slots:
    void firstStart_data();
    void firstStart();
    void otherSourcesAreOnlyChosen_data();
    void otherSourcesAreOnlyChosen();
    void folderThatCannotBeMade();
};

void TestDatabaseStartup::firstStart_data()
{
    QTest::addColumn<bool>("earlier");  // a database (demo data) beside the program
    QTest::addColumn<int>("answer");    // to the copy question
    QTest::addColumn<int>("contacts");  // in the user's database afterwards
    QTest::addColumn<QString>("told");  // words of the one information box

    QTest::newRow("nothing beside the program: a new database") << false << 0 << 0 << "made a new database";
    QTest::newRow("the earlier database copied") << true << int(QMessageBox::Yes) << -1 << "copied from";
    QTest::newRow("copy declined: a new database") << true << int(QMessageBox::No) << 0 << "made a new database";
}

void TestDatabaseStartup::firstStart()
{
    QFETCH(bool, earlier);
    QFETCH(int, answer);
    QFETCH(int, contacts);
    QFETCH(QString, told);

    TestEnvironment env(earlier ? TestEnvironment::DemoData : TestEnvironment::NoDatabase);
    const QString beside = env.databasePath();
    const QByteArray besideBefore = digest(beside);
    const int earlierContacts = earlier ? column(beside, "SELECT COUNT(*) FROM Contacts").value(0).toInt() : 0;
    if (contacts < 0)
        contacts = earlierContacts;
    const QString userFolder = env.folder() + "/home/.local/share/Telvarin";

    DatabaseLocation::Inputs inputs;
    inputs.programFolder = env.folder();
    inputs.programFolderWritable = false;
    inputs.userFolder = userFolder;
    const DatabaseLocation first = DatabaseLocation::Choose(inputs);
    QVERIFY(first.missing);
    if (answer)
        env.answer(QMessageBox::StandardButton(answer));
    DatabaseStartup(env.services).prepare(first);

    const QString made = userFolder + "/Contacts.mdb";
    QCOMPARE(Access1::defaultDatabasePath(), made);
    QVERIFY(Access1::BuildConnectionString().contains("Data Source=" + made + ";"));
    QCOMPARE(column(made, "SELECT COUNT(*) FROM Contacts").value(0).toInt(), contacts);
    if (contacts == 0)
        QCOMPARE(column(made, "SELECT ContactType FROM [Contact Types] ORDER BY ContactType"),
                 QStringList({"Colleague", "Customer", "Personal", "Prospect", "Supplier"}));
    QCOMPARE(digest(beside), besideBefore);  // the database beside the program stays as it was

    // One question when there was something to copy, then exactly one box that says what happened.
    const QList<MessageRequest> shown = env.shown();
    QCOMPARE(shown.size(), earlier ? 2 : 1);
    if (earlier) {
        QCOMPARE(shown.first().icon, QMessageBox::Question);
        QVERIFY(shown.first().text.contains(beside));
    }
    QCOMPARE(shown.last().icon, QMessageBox::Information);
    QVERIFY2(shown.last().text.contains(told), qPrintable(shown.last().text));
    QVERIFY(shown.last().text.contains(made));

    // The next start finds it and says nothing.
    env.clearShown();
    const DatabaseLocation next = DatabaseLocation::Choose(inputs);
    QVERIFY(!next.missing);
    QCOMPARE(next.path, made);
    DatabaseStartup(env.services).prepare(next);
    QVERIFY(env.shown().isEmpty());
    QCOMPARE(column(made, "SELECT COUNT(*) FROM Contacts").value(0).toInt(), contacts);
}

void TestDatabaseStartup::otherSourcesAreOnlyChosen_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("usesFile");
    QTest::newRow("command line") << int(DatabaseLocation::CommandLine) << true;
    QTest::newRow("settings") << int(DatabaseLocation::SettingsFile) << true;
    QTest::newRow("program folder") << int(DatabaseLocation::ProgramFolder) << true;
    QTest::newRow("server") << int(DatabaseLocation::Server) << false;
}

// A file named by the user, or missing beside a portable program, is never made: opening it reports
// it missing as it always did.
void TestDatabaseStartup::otherSourcesAreOnlyChosen()
{
    QFETCH(int, source);
    QFETCH(bool, usesFile);
    TestEnvironment env(TestEnvironment::NoDatabase);
    DatabaseLocation location;
    location.source = DatabaseLocation::Source(source);
    location.path = usesFile ? env.folder() + "/sub/named.mdb" : QString("postgresql://127.0.0.1/contacts");
    DatabaseStartup(env.services).prepare(location);
    QVERIFY(env.shown().isEmpty());
    QVERIFY(!QFileInfo::exists(env.folder() + "/sub"));
    QCOMPARE(Access1::defaultDatabasePath(), usesFile ? location.path : env.databasePath());
    if (usesFile) {
        try {
            Access1::OpenConnection();
            QFAIL("a missing file was opened");
        } catch (const DataError& error) {
            QCOMPARE(error.number(), DataErrors::FileNotFound);
        }
    }
}

void TestDatabaseStartup::folderThatCannotBeMade()
{
    TestEnvironment env(TestEnvironment::NoDatabase);
    QFile blocker(env.folder() + "/blocked");
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder would go
    blocker.close();
    DatabaseLocation location;
    location.source = DatabaseLocation::UserFolder;
    location.path = env.folder() + "/blocked/Telvarin/Contacts.mdb";
    location.missing = true;
    try {
        DatabaseStartup(env.services).prepare(location);
        QFAIL("no error for a folder that cannot be made");
    } catch (const DataError& error) {
        QVERIFY(error.description().contains("could not be made"));
    }
    QVERIFY(env.shown().isEmpty());
}

QTEST_MAIN(TestDatabaseStartup)
#include "tst_database_startup.moc"
