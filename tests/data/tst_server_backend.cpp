// What only a server has: the report views and searches giving the file's results on the same data,
// the schema tool's copy and refusal, other users' changes announced. Runs when TELVARIN_TEST_SERVER
// names a server (tests/data/postgres_backend.test.sh starts one), and says skipped otherwise.
#include "DataTestSupport.h"
#include "ServerProxy.h"
#include "data/ExternalChanges.h"
#include "data/Recordset.h"
#include "data/ShapeCommand.h"
#include "data/postgres/PostgresBackend.h"
#include "data/postgres/ServerListener.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <csignal>

namespace {

RecordsetPtr openRows(const ConnectionPtr& connection, const QString& source, bool writable = false)
{
    auto recordset = std::make_shared<Recordset>();
    recordset->open(source, connection, writable ? Recordset::adOpenDynamic : Recordset::adOpenStatic,
                    writable ? Recordset::adLockOptimistic : Recordset::adLockReadOnly);
    return recordset;
}

ConnectionPtr openStore(const QString& path)
{
    auto connection = std::make_shared<Connection>();
    connection->open(Access1::BuildConnectionString(path));
    return connection;
}

// Every row as text, the column names first: what a report or a list shows.
QStringList contents(const RecordsetPtr& rows)
{
    QStringList lines{rows->fieldNames().join(u'|')};
    for (int row = 0; row < rows->rowCountInStore(); ++row) {
        QStringList cells;
        for (int column = 0; column < rows->fieldCount(); ++column) {
            const QString text = rows->textAt(row, column);
            cells.append(text.isNull() ? QStringLiteral("<null>") : text);
        }
        lines.append(cells.join(u'|'));
    }
    return lines;
}

// The program's search text for a typed word (the search window builds it the same way).
QString searchSql(const QString& word)
{
    QString escaped = word;
    escaped.replace(u'\'', QLatin1String("''"));
    QStringList clauses;
    for (const char* field : {"FirstName", "LastName", "City", "CompanyName"})
        clauses.append(QLatin1String(field) + QLatin1String(" like '") + escaped + QLatin1String("%'"));
    return QStringLiteral("select * from contacts where ") + clauses.join(QStringLiteral(" or "));
}

}  // namespace

class TestServerBackend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void reportViewsAsInTheFile_data();
    void reportViewsAsInTheFile();
    void searchFoldsEveryAlphabet_data();
    void searchFoldsEveryAlphabet();
    void copyKeepsKeysAndRefusesASecondSchema();
    void otherUsersChangesAnnounced();
    void connectionsReusedUnlessTheServerEndedThem();
    void listeningResumesAfterTheServerEndsIt();
    void longReadsInBatches_data();
    void longReadsInBatches();
    void unfinishedReadEndsWithItsConnection();
    void contactTypesInTheFilesOrder();
    void reportsAsInTheFile_data();
    void reportsAsInTheFile();
    void saveSentTwiceIsStoredOnce_data();
    void saveSentTwiceIsStoredOnce();
    void serverRestartUnderAnEdit_data();
    void serverRestartUnderAnEdit();
    void frozenServerDuringASave();
    void rightsRefusedInTheirWords_data();
    void rightsRefusedInTheirWords();
    void earlierReportOrderBroughtUpToDate_data();
    void earlierReportOrderBroughtUpToDate();
    void reportsWalkTheNameIndex_data();
    void reportsWalkTheNameIndex();
    void upgradeRefusesADatabaseWithoutContacts();

private:
    QTemporaryDir m_dir;
    QString m_file;
    QString m_server;
    QString m_database;
};

void TestServerBackend::initTestCase()
{
    if (testServer().isEmpty())
        QSKIP("no test server: set TELVARIN_TEST_SERVER (postgres_backend.test.sh starts one)");
    // The demo rows (their calls fall in this week too) and names that fold outside ASCII, sort
    // outside ASCII, or have a part missing.
    m_file = m_dir.path() + "/Contacts.mdb";
    Schema::CreateDatabase(m_file, true);
    plainRows(m_file,
              "INSERT INTO Contacts (FirstName, LastName, City, CompanyName) VALUES "
              "('Åsa', 'Ångström', 'Örebro', 'Ärlig AB'), ('émile', 'élodie', 'Évian', NULL), "
              "('Zoë', NULL, 'Zürich', 'Straße GmbH'), (NULL, '  ', NULL, NULL), "
              "('Seán', 'O''Brien', 'Cork', '100% Pure_Co'), ('Ωmega', 'ωmega', 'Αθήνα', NULL)");
    plainRows(m_file,
              "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) SELECT ContactID, date('now', 'localtime'), "
              "'08:15:00', 'Hej' FROM Contacts WHERE LastName IN ('Ångström', 'ωmega', 'élodie')");
    // A call without a date and one without a time, among the calls of their contact and their day:
    // both stores list them first.
    plainRows(m_file,
              "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) SELECT ContactID, NULL, '09:00:00', "
              "'No date' FROM Contacts WHERE LastName = 'Ångström'");
    plainRows(m_file,
              "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) SELECT ContactID, date('now', 'localtime'), "
              "NULL, 'No time' FROM Contacts WHERE LastName = 'ωmega'");
    m_database = "telvarin_views_" + QUuid::createUuid().toString(QUuid::Id128);
    plainRows(testServer(), "CREATE DATABASE " + m_database);
    QUrl url(testServer());
    url.setPath("/" + m_database);
    m_server = url.toString();
    ServerSchema::Create(m_server, m_file);
}

void TestServerBackend::cleanupTestCase()
{
    if (!m_database.isEmpty())
        plainRows(testServer(), "DROP DATABASE " + m_database + " WITH (FORCE)");
}

void TestServerBackend::reportViewsAsInTheFile_data()
{
    QTest::addColumn<QString>("source");
    for (const char* view : {"qryRep1A", "qryRep1B", "qryRep2A", "qryRep2B", "qryRep3A", "qryRep3B"})
        QTest::newRow(view) << QString("SELECT * FROM `%1`").arg(view);
    QTest::newRow("contacts table") << "Contacts";
    QTest::newRow("contact types query")
        << "SELECT DISTINCTROW [Contact Types].* FROM [Contact Types] ORDER BY [Contact Types].ContactTypeID;";
}

void TestServerBackend::reportViewsAsInTheFile()
{
    QFETCH(QString, source);
    const QStringList file = contents(openRows(openStore(m_file), source));
    const QStringList server = contents(openRows(openStore(m_server), source));
    QVERIFY2(file.size() > 1, "no rows to compare");
    QCOMPARE(server, file);
}

void TestServerBackend::searchFoldsEveryAlphabet_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("cities");

    QTest::newRow("ASCII, other case") << "o'b" << QStringList{"Cork"};
    QTest::newRow("Å typed as å") << "ån" << QStringList{"Örebro"};
    QTest::newRow("É typed as é, lower-case stored") << "ÉLO" << QStringList{"Évian"};
    QTest::newRow("Greek") << "Ωm" << QStringList{"Αθήνα"};
    QTest::newRow("ü inside the word") << "zÜ" << QStringList{"Zürich"};
    QTest::newRow("% is a wildcard") << "100%co" << QStringList{"Cork"};
    QTest::newRow("_ is a wildcard") << "ö_ebro" << QStringList{"Örebro"};
    QTest::newRow("backslash is no escape") << "\\%" << QStringList{};
}

void TestServerBackend::searchFoldsEveryAlphabet()
{
    QFETCH(QString, word);
    QFETCH(QStringList, cities);
    QList<QStringList> seen;
    for (const QString& store : {m_file, m_server}) {
        RecordsetPtr found = openRows(openStore(store), searchSql(word));
        seen.append(QStringList());
        for (int row = 0; row < found->rowCountInStore(); ++row)
            seen.last().append(found->textAt(row, found->fieldIndex("City")));
    }
    QCOMPARE(seen[1], seen[0]);  // the server finds what the file finds
    for (const QString& city : cities)
        QVERIFY2(seen[0].contains(city), qPrintable(seen[0].join(", ")));
    if (cities.isEmpty())
        QCOMPARE(seen[0], QStringList());
}

void TestServerBackend::copyKeepsKeysAndRefusesASecondSchema()
{
    const auto keys = [](const QString& store) {
        QStringList lines;
        for (const QVariantList& row : plainRows(store, "SELECT ContactID, LastName FROM Contacts ORDER BY ContactID"))
            lines.append(row[0].toString() + ':' + row[1].toString());
        return lines;
    };
    QCOMPARE(keys(m_server), keys(m_file));
    QCOMPARE(plainScalar(m_server, "SELECT count(*) FROM Calls").toInt(),
             plainScalar(m_file, "SELECT count(*) FROM Calls").toInt());

    QString description;
    QCOMPARE(dataErrorOf([&] { ServerSchema::Create(m_server, m_file); }, &description), DataErrors::AlreadyExists);
    QVERIFY2(description.contains("Contacts"), qPrintable(description));

    // The next contact gets the key after the copied ones, as in the file.
    RecordsetPtr contacts = openRows(openStore(m_server), "Contacts", true);
    contacts->addNew();
    contacts->setField("LastName", "Added");
    contacts->update();
    const qlonglong next = plainScalar(m_file, "SELECT max(ContactID) + 1 FROM Contacts").toLongLong();
    QCOMPARE(contacts->field("ContactID").toLongLong(), next);
    QCOMPARE(plainScalar(m_server, "SELECT LastName FROM Contacts WHERE ContactID = ?", {next}).toString(),
             QString("Added"));
    contacts->deleteCurrent();
}

// Another program's change of contacts reaches this one; this program's own changes do not.
void TestServerBackend::otherUsersChangesAnnounced()
{
    ConnectionPtr mine = openStore(m_server);
    QSignalSpy announced(ExternalChanges::instance(), &ExternalChanges::contactsChanged);
    RecordsetPtr contacts = openRows(mine, "Contacts", true);
    contacts->setField("Notes", "mine");
    contacts->update();
    plainRows(m_server, "UPDATE Contacts SET Notes = 'theirs' WHERE ContactID = (SELECT max(ContactID) FROM Contacts)");
    QVERIFY(announced.wait(10000));
    QCOMPARE(announced.size(), 1);  // delivered in order: our own change, had it been announced, came first
}

// A closed connection waits for the next open on the same server; one the server ended meanwhile
// (a restart, an administrator) is replaced, not handed out broken.
void TestServerBackend::connectionsReusedUnlessTheServerEndedThem()
{
    const QString backendPid = "SELECT pg_backend_pid()";
    const auto pidOf = [&](const ConnectionPtr& connection) {
        return openRows(connection, backendPid)->field(0).toLongLong();
    };
    ConnectionPtr first = openStore(m_server);
    const qlonglong pid = pidOf(first);
    first->close();
    ConnectionPtr again = openStore(m_server);
    QCOMPARE(pidOf(again), pid);  // the same session, no new login
    again->close();

    plainRows(m_server, "SELECT pg_terminate_backend(?)", {pid});
    QTRY_COMPARE_WITH_TIMEOUT(
        plainScalar(m_server, "SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt(), 0, 10000);
    ConnectionPtr fresh = openStore(m_server);
    QVERIFY(pidOf(fresh) != pid);
    QCOMPARE(openRows(fresh, "SELECT count(*) FROM Contacts")->field(0).toInt(),
             plainScalar(m_server, "SELECT count(*) FROM Contacts").toInt());
}

// The server ends the listening session (a restart, an administrator): the program listens again,
// tells the windows to read what they missed, and hears other users' changes as before.
void TestServerBackend::listeningResumesAfterTheServerEndsIt()
{
    ServerListener::setCheckInterval(100);
    ConnectionPtr mine = openStore(m_server);  // the first connection starts the listener
    const auto listener = [&] {
        return plainScalar(m_server,
                           "SELECT coalesce(max(pid), 0) FROM pg_stat_activity WHERE datname = current_database() "
                           "AND query ILIKE 'LISTEN%'")
            .toLongLong();
    };
    QTRY_VERIFY_WITH_TIMEOUT(listener() > 0, 10000);
    const qlonglong ended = listener();
    QSignalSpy announced(ExternalChanges::instance(), &ExternalChanges::contactsChanged);
    plainRows(m_server, "SELECT pg_terminate_backend(?)", {ended});
    QVERIFY(announced.wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(listener() > 0 && listener() != ended, 10000);

    announced.clear();
    plainRows(m_server, "UPDATE Contacts SET Notes = 'heard' WHERE ContactID = (SELECT max(ContactID) FROM Contacts)");
    QVERIFY(announced.wait(10000));
}

void TestServerBackend::longReadsInBatches_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("heldOnServer");  // rows still waited on the server after the first steps
    QTest::newRow("none") << 0 << 10 << false;
    QTest::newRow("one short of the first batch") << 255 << 10 << false;
    QTest::newRow("the first batch exactly") << 256 << 100 << true;
    QTest::newRow("one more than the first batch") << 257 << 256 << false;
    QTest::newRow("across growing batches") << 6000 << 997 << true;
}

// A long read in steps comes in batches of a server cursor: every row once and in order across the
// batches' edges, the connection free for other statements meanwhile, the cursor gone at the end.
void TestServerBackend::longReadsInBatches()
{
    QFETCH(int, rows);
    QFETCH(int, step);
    QFETCH(bool, heldOnServer);
    ConnectionPtr connection = openStore(m_server);
    const auto cursorsOpen = [&] {
        return openRows(connection, "SELECT count(*) FROM pg_cursors WHERE name LIKE 'telvarin_steps%'")
            ->field(0)
            .toInt();
    };
    Recordset numbers;
    numbers.openInSteps(QString("SELECT n FROM generate_series(1, %1) AS n ORDER BY n").arg(rows), connection, step);
    bool held = false;
    while (!numbers.fetchMore(step)) {
        const int open = cursorsOpen();  // another statement between two batches
        QVERIFY(open <= 1);
        held = held || open == 1;
    }
    QCOMPARE(held, heldOnServer);
    QCOMPARE(numbers.rowCountInStore(), rows);
    for (int i = 0; i < rows; ++i)
        QCOMPARE(numbers.textAt(i, 0), QString::number(i + 1));
    QCOMPARE(cursorsOpen(), 0);
}

// A connection closed in the middle of a read takes the read's server cursor with it: the session
// kept for reuse holds none, and the record set says why it can read no more.
void TestServerBackend::unfinishedReadEndsWithItsConnection()
{
    ConnectionPtr connection = openStore(m_server);
    Recordset numbers;
    numbers.openInSteps("SELECT n FROM generate_series(1, 5000) AS n ORDER BY n", connection, 10);
    QCOMPARE(numbers.rowCountInStore(), 10);
    connection->close();
    QCOMPARE(dataErrorOf([&] { numbers.fetchMore(5000); }), DataErrors::NotOpen);

    ConnectionPtr again = openStore(m_server);  // the kept session
    QCOMPARE(openRows(again, "SELECT count(*) FROM pg_cursors")->field(0).toInt(), 0);
}

// The contact type drop-down lists the types in the same order on both stores, whatever their case.
void TestServerBackend::contactTypesInTheFilesOrder()
{
    const QStringList added = {"cherry", "Banana", "apple", "Date"};
    QList<QStringList> seen;
    for (const QString& store : {m_file, m_server}) {
        for (const QString& type : added)
            plainRows(store, "INSERT INTO \"Contact Types\" (ContactType) VALUES (?)", {type});
        RecordsetPtr types = openRows(openStore(store),
                                      "SELECT DISTINCTROW [Contact Types].* FROM [Contact Types] "
                                      "ORDER BY [Contact Types].ContactType;");
        seen.append(QStringList());
        for (int row = 0; row < types->rowCountInStore(); ++row)
            seen.last().append(types->textAt(row, types->fieldIndex("ContactType")));
        for (const QString& type : added)
            plainRows(store, "DELETE FROM \"Contact Types\" WHERE ContactType = ?", {type});
    }
    QCOMPARE(seen[1], seen[0]);
    QVERIFY(seen[0].indexOf("apple") < seen[0].indexOf("Banana"));
}

namespace {

ConnectionPtr openShapedStore(const QString& path)
{
    auto connection = std::make_shared<Connection>();
    connection->open(QStringLiteral("PROVIDER=MSDataShape;DATA PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    return connection;
}

// Every row of a report as it is read for printing, a batch at a time: the file reads reports 1 and 2
// by name in memory, the server through its views.
QStringList reportRows(const QString& path, const QString& shape)
{
    ShapedRows rows = ExecuteShapeInSteps(openShapedStore(path), shape, 3);
    while (rows.fetchMore && !rows.fetchMore(rows, 3)) {
    }
    return contents(rows.parent) + contents(rows.child);
}

void control(const QString& command)
{
    QCOMPARE(QProcess::execute(qEnvironmentVariable("TELVARIN_TEST_SERVER_CONTROL"), {command}), 0);
}

}  // namespace

void TestServerBackend::reportsAsInTheFile_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("report 1") << "SHAPE {SELECT * FROM `qryRep1A`}  AS cm1 APPEND ({SELECT * FROM `qryRep1B`}  AS "
                                 "cm1B RELATE 'FirstLetter' TO 'FirstLetter') AS cm1B";
    QTest::newRow("report 2: a call without a date") << "SHAPE {SELECT * FROM `qryRep2A`}  AS cm2 APPEND ({SELECT * "
                                                         "FROM `qryRep2B`}  AS cm2B RELATE 'FirstLetter' TO "
                                                         "'FirstLetter') AS cm2B";
    QTest::newRow("report 3: a call without a time") << "SHAPE {SELECT * FROM `qryRep3A`}  AS cm3 APPEND ({SELECT * "
                                                         "FROM `qryRep3B`}  AS cm3B RELATE 'CallDate' TO 'CallDate') "
                                                         "AS cm3B";
}

void TestServerBackend::reportsAsInTheFile()
{
    QFETCH(QString, shape);
    const QStringList file = reportRows(m_file, shape);
    QVERIFY(file.join('\n').contains(QTest::currentDataTag() == QString("report 1") ? "Ångström" : "No "));
    QCOMPARE(reportRows(m_server, shape), file);
}

// The server stores a save and its answer is lost on the way: sent again on a new session, the save
// finds what it stored and is not stored twice.
void TestServerBackend::saveSentTwiceIsStoredOnce_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("a new contact") << true << QByteArray("INSERT INTO");
    QTest::newRow("a changed contact") << false << QByteArray("UPDATE ");
}

void TestServerBackend::saveSentTwiceIsStoredOnce()
{
    QFETCH(bool, adding);
    QFETCH(QByteArray, request);
    ServerProxy proxy(testServer());
    QVERIFY(proxy.port() > 0);
    ConnectionPtr connection = openStore(proxy.address(QUrl(testServer()).userName(), m_database));
    RecordsetPtr contacts = openRows(connection, "Contacts", true);
    const int before = plainScalar(m_server, "SELECT count(*) FROM Contacts").toInt();
    const QString name = QStringLiteral("Once %1").arg(QTest::currentDataTag());
    if (adding)
        contacts->addNew();
    else
        contacts->moveLast();
    contacts->setField("FirstName", name);

    proxy.loseAnswerTo(request);
    QString description;
    QCOMPARE(dataErrorOf([&] { contacts->update(); }, &description), 0);
    QVERIFY(proxy.answerLost());
    QCOMPARE(contacts->editMode(), int(Recordset::adEditNone));
    QCOMPARE(plainScalar(m_server, "SELECT count(*) FROM Contacts WHERE FirstName = ?", {name}).toInt(), 1);
    QCOMPARE(plainScalar(m_server, "SELECT count(*) FROM Contacts").toInt(), before + (adding ? 1 : 0));
    QCOMPARE(contacts->field("FirstName").toString(), name);
    // The row goes on as any other: a further change is stored over it.
    contacts->setField("Notes", "further");
    contacts->update();
    QCOMPARE(plainScalar(m_server, "SELECT Notes FROM Contacts WHERE FirstName = ?", {name}).toString(), "further");
}

// An administrator restarts the server while a contact is being edited: the edit is saved once the
// server is back, on a new session, once.
void TestServerBackend::serverRestartUnderAnEdit_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("savedWhileDown");
    QTest::newRow("changed contact, saved after the restart") << false << false;
    QTest::newRow("new contact, saved after the restart") << true << false;
    QTest::newRow("changed contact, saved while the server is down") << false << true;
    QTest::newRow("new contact, saved while the server is down") << true << true;
}

void TestServerBackend::serverRestartUnderAnEdit()
{
    QFETCH(bool, adding);
    QFETCH(bool, savedWhileDown);
    if (qEnvironmentVariableIsEmpty("TELVARIN_TEST_SERVER_CONTROL"))
        QSKIP("the server cannot be restarted here (postgres_backend.test.sh can)");
    ConnectionPtr connection = openStore(m_server);
    RecordsetPtr contacts = openRows(connection, "Contacts", true);
    const int before = plainScalar(m_server, "SELECT count(*) FROM Contacts").toInt();
    const QString name = QStringLiteral("Kept %1").arg(QTest::currentDataTag());
    if (adding)
        contacts->addNew();
    else
        contacts->moveFirst();
    contacts->setField("FirstName", name);
    const int editing = contacts->editMode();

    if (savedWhileDown) {
        control("stop");
        QString description;
        QCOMPARE(dataErrorOf([&] { contacts->update(); }, &description), int(DataErrors::ServerUnreachable));
        QVERIFY2(description.contains(m_database), qPrintable(description));  // names the database it lost
        QCOMPARE(contacts->editMode(), editing);  // the edit stays, with its values
        QCOMPARE(contacts->field("FirstName").toString(), name);
        control("start");
    } else {
        control("restart");
    }
    QCOMPARE(dataErrorOf([&] { contacts->update(); }), 0);
    QCOMPARE(contacts->editMode(), int(Recordset::adEditNone));
    QCOMPARE(plainScalar(m_server, "SELECT count(*) FROM Contacts WHERE FirstName = ?", {name}).toInt(), 1);
    QCOMPARE(plainScalar(m_server, "SELECT count(*) FROM Contacts").toInt(), before + (adding ? 1 : 0));
    // Reads go on as well, on the same connection.
    contacts->requery();
    QCOMPARE(contacts->recordCount(), before + (adding ? 1 : 0));
}

// The server's process stops answering in the middle of a save: the save fails within the limit with
// a clear message, keeps the edit, and is stored once when tried again.
void TestServerBackend::frozenServerDuringASave()
{
    PostgresBackend::setWaits(10, 1);
    ConnectionPtr connection = openStore(m_server);
    RecordsetPtr contacts = openRows(connection, "Contacts", true);
    const auto session = pid_t(openRows(connection, "SELECT pg_backend_pid()")->field(0).toLongLong());
    contacts->moveFirst();
    contacts->setField("Notes", "after the freeze");

    QVERIFY(::kill(session, SIGSTOP) == 0);
    QElapsedTimer took;
    took.start();
    QString description;
    const int error = dataErrorOf([&] { contacts->update(); }, &description);
    const qint64 waited = took.elapsed();
    ::kill(session, SIGCONT);
    PostgresBackend::setWaits(10, 30);
    QCOMPARE(error, int(DataErrors::ServerUnreachable));
    QVERIFY2(waited >= 5000 && waited < 10000, qPrintable(QString::number(waited)));
    QVERIFY2(description.contains("did not answer within 6 seconds"), qPrintable(description));
    QCOMPARE(contacts->editMode(), int(Recordset::adEditInProgress));

    QCOMPARE(dataErrorOf([&] { contacts->update(); }), 0);
    QCOMPARE(plainScalar(m_server, "SELECT count(*) FROM Contacts WHERE Notes = 'after the freeze'").toInt(), 1);
}

// A user the administrator gave no rights on the tables, or only the right to read them.
void TestServerBackend::rightsRefusedInTheirWords_data()
{
    QTest::addColumn<QString>("grant");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("described");
    QTest::newRow("no rights: the read is refused")
        << "" << false << int(DataErrors::NoReadPermission) << "cannot be read: permission denied";
    QTest::newRow("reading only: the save is refused")
        << "GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1" << true << int(DataErrors::ReadOnly)
        << "cannot be written: permission denied";
}

void TestServerBackend::rightsRefusedInTheirWords()
{
    QFETCH(QString, grant);
    QFETCH(bool, saving);
    QFETCH(int, error);
    QFETCH(QString, described);
    const QString role = "telvarin_guest_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    plainRows(m_server, QString("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, qEnvironmentVariable("PGPASSWORD")));
    if (!grant.isEmpty())
        plainRows(m_server, grant.arg(role));
    QUrl url(m_server);
    url.setUserName(role);
    QString description;
    const int thrown = dataErrorOf(
        [&] {
            RecordsetPtr contacts = openRows(openStore(url.toString()), "Contacts", true);
            if (saving) {
                contacts->setField("Notes", "not mine to write");
                contacts->update();
            }
        },
        &description);
    plainRows(m_server, QString("DROP OWNED BY %1").arg(role));
    plainRows(m_server, QString("DROP ROLE %1").arg(role));
    QCOMPARE(thrown, error);
    QVERIFY2(description.contains(described), qPrintable(description));
}

QTEST_GUILESS_MAIN(TestServerBackend)
// A database made by an earlier version keeps report views that list a call without a date or a time
// last. Opening it brings such a view up to date when it is still as that version wrote it, and leaves
// a view someone changed alone.
void TestServerBackend::earlierReportOrderBroughtUpToDate_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("changedBySomeone");
    for (const char* view : {"qryRep2B", "qryRep3B"}) {
        QTest::newRow(QByteArray(view) + " as written earlier") << QString(view) << false;
        QTest::newRow(QByteArray(view) + " changed by someone") << QString(view) << true;
    }
}

void TestServerBackend::earlierReportOrderBroughtUpToDate()
{
    QFETCH(QString, view);
    QFETCH(bool, changedBySomeone);
    std::optional<ServerSchema::ViewRevision> revision;
    const bool icu = plainRows(m_server, "SELECT count(*) FROM pg_collation WHERE collname = 'und-x-icu'")
                         .value(0)
                         .value(0)
                         .toInt() > 0;
    for (const ServerSchema::ViewRevision& candidate : ServerSchema::ReportOrderRevisions(icu))
        if (candidate.name == view)
            revision = candidate;
    QVERIFY(revision);
    QString earlier = QString(revision->earlier).replace("CREATE VIEW", "CREATE OR REPLACE VIEW");
    if (changedBySomeone)
        earlier.replace("k.\"CallID\"", "k.\"CallID\" DESC");
    plainRows(m_server, earlier);
    PostgresBackend::closeIdle();
    openStore(m_server);
    const QString definition = plainRows(m_server, "SELECT pg_get_viewdef('\"" + view + "\"'::regclass)")
                                   .value(0)
                                   .value(0)
                                   .toString();
    QCOMPARE(definition.contains("NULLS FIRST"), !changedBySomeone);
    QCOMPARE(definition.contains("DESC"), changedBySomeone);
    plainRows(m_server, QString(revision->current).replace("CREATE VIEW", "CREATE OR REPLACE VIEW"));
}

void TestServerBackend::reportsWalkTheNameIndex_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("upgraded");  // a database made before the index, brought up to date
    QTest::newRow("report 1, database made now") << "qryRep1B" << false;
    QTest::newRow("report 2, database made earlier and upgraded") << "qryRep2B" << true;
}

// Reports 1 and 2 list contacts by letter and name. On the server their cursors walk an index in that
// order and join the calls as they go, so that the first rows come before the rest are read: the plan
// sorts no whole result, on a database made now and on an older one the upgrade command brought up
// to date; and the cursor of a read in steps is no copy held of every row.
void TestServerBackend::reportsWalkTheNameIndex()
{
    QFETCH(QString, view);
    QFETCH(bool, upgraded);
    TempDatabase database;
    database.exec("INSERT INTO Contacts (FirstName, LastName) SELECT 'First' || n, chr(65 + n % 26) || 'name' || n "
                  "FROM generate_series(1, 5000) AS n");
    database.exec("INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) SELECT ContactID, current_date, "
                  "'10:00', 'Call' FROM Contacts");
    if (upgraded) {
        // As an earlier version made it: no index, and report 2's letters from a join of every call.
        database.exec("DROP INDEX \"ContactsByReportName\"");
        const bool icu = database.scalar("SELECT count(*) FROM pg_collation WHERE collname = 'und-x-icu'").toInt() > 0;
        const QString folded = icu ? "upper((%1) COLLATE \"und-x-icu\") COLLATE \"C\"" : "upper(%1) COLLATE \"C\"";
        database.exec(
            "CREATE OR REPLACE VIEW \"qryRep2A\" AS SELECT DISTINCT " +
            folded.arg("substr(coalesce(nullif(trim(c.\"LastName\"), ''), nullif(trim(c.\"FirstName\"), ''), '#'), 1, 1)") +
            " AS \"FirstLetter\" FROM \"Calls\" AS k JOIN \"Contacts\" AS c ON c.\"ContactID\" = k.\"ContactID\" "
            "ORDER BY \"FirstLetter\"");
        QCOMPARE(ServerSchema::Upgrade(database.path()).size(), 2);
        QCOMPARE(ServerSchema::Upgrade(database.path()), QStringList());  // nothing left to do
        QVERIFY(!database.scalar("SELECT pg_get_viewdef('\"qryRep2A\"'::regclass)").toString().contains("JOIN"));
    }
    QCOMPARE(database.rows("SELECT * FROM qryRep2A").size(), 26);
    database.exec("ANALYZE");
    QStringList lines;
    for (const QVariantList& row : database.rows("EXPLAIN DECLARE c NO SCROLL CURSOR FOR SELECT * FROM " + view))
        lines.append(row.value(0).toString());
    const QString plan = lines.join(u'\n');
    QVERIFY2(plan.contains("Index Scan using \"ContactsByReportName\""), qPrintable(plan));
    QVERIFY2(!QRegularExpression("(^|->  )Sort  ", QRegularExpression::MultilineOption).match(plan).hasMatch(),
             qPrintable(plan));

    ConnectionPtr connection = database.open();
    Recordset rows;
    rows.openInSteps("SELECT * FROM " + view, connection, 10);
    QCOMPARE(rows.rowCountInStore(), 10);
    QCOMPARE(openRows(connection, "SELECT count(*) FROM pg_cursors WHERE name LIKE 'telvarin_steps%' AND NOT "
                                  "is_holdable")
                 ->field(0)
                 .toInt(),
             1);
    while (!rows.fetchMore(5000)) {
    }
    QCOMPARE(rows.rowCountInStore(), 5000);
    QCOMPARE(openRows(connection, "SELECT count(*) FROM pg_cursors")->field(0).toInt(), 0);
}

void TestServerBackend::upgradeRefusesADatabaseWithoutContacts()
{
    QString description;
    QCOMPARE(dataErrorOf([&] { ServerSchema::Upgrade(testServer()); }, &description), DataErrors::Store);
    QVERIFY2(description.contains("nothing was changed"), qPrintable(description));
}

#include "tst_server_backend.moc"
