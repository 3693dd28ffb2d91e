// Calls from the softphone's events into the database: the number index following every change of
// contacts, each kind of call becoming its row, the link's reconnecting and its lock. Runs on the file,
// and on a server when TELVARIN_TEST_SERVER names one.

#include "data/DataTestSupport.h"
#include "database/TelephonyTables.h"
#include "telephony/BaresipLink.h"
#include "telephony/CallLogger.h"
#include "telephony/NetstringReader.h"
#include "telephony/PhoneIndex.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// Drives the call-logging path from the softphone's JSON events to database rows, each case on a
// fresh TempDatabase. PhoneIndex is checked against contact changes made with plain SQL outside
// it. CallLogger is fed events built by callEvent, while Clock lets the test set the time between
// events so durations come out exact. BaresipLink runs against a local QTcpServer acting as the
// softphone. Results are read back through plainRows and plainScalar, not through the classes
// under test, so each check looks at what actually landed in the tables.
class TestCallLogging : public QObject {
    Q_OBJECT
private slots:
    void indexFollowsEveryChange_data();
    void indexFollowsEveryChange();
    void everyCallBecomesItsRow_data();
    void everyCallBecomesItsRow();
    void dialCompletesTheRowItStarted();
    void aRefusedWriteIsKeptAndWrittenLater();
    void linkReconnectsAndHoldsItsLock();
    void linkRefusesARemoteAddress();
};

namespace {

// Builds a shared connection from the test database's path, which may name a file or a server; the
// second argument to BuildConnectionString is passed empty.
ConnectionPtr openConnection(const QString& path)
{
    auto connection = std::make_shared<Connection>();
    connection->open(Access1::BuildConnectionString(path, QString()));
    return connection;
}

// Builds an event in the shape CallLogger::handleEvent takes and NetstringReader::frame sends: the
// event flag and the call class mark it as a call event, and the account field is the same for
// every call.
QJsonObject callEvent(const QString& type, const QString& id, const QString& direction, const QString& peer)
{
    return {{"event", true},
            {"class", "call"},
            {"type", type},
            {"id", id},
            {"direction", direction},
            {"peeruri", peer},
            {"accountaor", "sip:desk@127.0.0.1"}};
}

// A clock the test moves by hand.
struct Clock {
    // The expected CallDate and CallTime in everyCallBecomesItsRow are this instant, so changing
    // it means changing those checks.
    QDateTime now = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 0));
    std::function<QDateTime()> function()
    {
        // The lambda captures this, so the Clock must outlive whatever holds the function; each
        // call reads the current now, which lets the test move time between events.
        return [this] { return now; };
    }
};

}  // namespace

// Each row: statements changing contacts as any program may (plain SQL, bypassing the program), then
// a number as the softphone gives it, and whose contact it must be ("" for nobody).
void TestCallLogging::indexFollowsEveryChange_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("background");  // the program's background reading has run before the call

    // Ann has a work number and a mobile number but no home number, written in national form with
    // spaces and brackets; the lookups send them in international form, and the index is built for
    // region GB.
    const QString ann =
        "INSERT INTO Contacts (ContactID, FirstName, LastName, WorkPhone, HomePhone, MobilePhone) "
        "VALUES (7, 'Ann', 'Lee', '(020) 7946 0018', NULL, '07700 900123')";
    QTest::newRow("a new contact's work number") << QStringList{ann} << "sip:+442079460018@127.0.0.1"
                                                 << "Ann Lee" << false;
    // The same work number in national form, with a trunk prefix and a SIP user parameter, must
    // still reach Ann.
    QTest::newRow("typed otherwise by the caller") << QStringList{ann} << "sip:02079460018@pbx;user=phone"
                                                   << "Ann Lee" << false;
    QTest::newRow("her mobile number") << QStringList{ann} << "+44 7700 900123"
                                       << "Ann Lee" << false;
    // The old work number must leave the index, not only the new one be added.
    QTest::newRow("a changed number no longer matches")
        << QStringList{ann, "UPDATE Contacts SET WorkPhone = '020 7946 0999' WHERE ContactID = 7"}
        << "sip:+442079460018@x"
        << "" << false;
    QTest::newRow("the changed number matches")
        << QStringList{ann, "UPDATE Contacts SET WorkPhone = '020 7946 0999' WHERE ContactID = 7"}
        << "sip:+442079460999@x"
        << "Ann Lee" << false;
    QTest::newRow("a number typed where there was none")
        << QStringList{ann, "UPDATE Contacts SET HomePhone = '01632 960001' WHERE ContactID = 7"}
        << "sip:+441632960001@x"
        << "Ann Lee" << false;
    // An empty string counts as no number, so the mobile number she had must stop matching.
    QTest::newRow("a number emptied") << QStringList{ann, "UPDATE Contacts SET MobilePhone = '' WHERE ContactID = 7"}
                                      << "sip:+447700900123@x"
                                      << "" << false;
    QTest::newRow("a change of another field keeps the numbers")
        << QStringList{ann, "UPDATE Contacts SET City = 'Leeds' WHERE ContactID = 7"} << "sip:+442079460018@x"
        << "Ann Lee" << false;
    QTest::newRow("a deleted contact") << QStringList{ann, "DELETE FROM Contacts WHERE ContactID = 7"}
                                       << "sip:+442079460018@x"
                                       << "" << false;
    // Three thousand contacts in one statement. The mobile number pads x to five digits, so
    // contact 2999 gets 07700 902999, which is the number looked up. This is the only row with
    // background set, so readAll runs before the lookup.
    QTest::newRow("many imported at once")
        << QStringList{"INSERT INTO Contacts (FirstName, LastName, MobilePhone) SELECT 'Imported', x, '07700 9' || "
                       "substr('0000' || x, -5, 5) FROM (WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM "
                       "n WHERE x < 3000) SELECT x FROM n) AS numbers"}
        << "sip:+447700902999@x" << "Imported 2999" << true;
    // The fax number is filled in, but the expected caller is nobody, so the index must not hold
    // fax numbers.
    QTest::newRow("fax numbers are not callers")
        << QStringList{"INSERT INTO Contacts (FirstName, FaxNumber) VALUES ('Fax', '020 7946 0555')"}
        << "sip:+442079460555@x"
        << "" << false;
    // A SIP user name with no digits must give no caller even though Ann exists.
    QTest::newRow("a SIP name is no number") << QStringList{ann} << "sip:alice@127.0.0.1"
                                             << "" << false;
}

// The PhoneIndex is built before the statements run and they bypass it, so it can only find the
// changes by following the database itself.
void TestCallLogging::indexFollowsEveryChange()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, number);
    QFETCH(QString, expected);
    QFETCH(bool, background);
    TempDatabase db;
    ConnectionPtr connection = openConnection(db.path());
    PhoneIndex index(*connection, "GB");
    for (QString statement : statements) {
        // On a server, the recursive CTE and substr are rewritten to generate_series and lpad,
        // which give the same five-digit padding for these numbers.
        if (isServerAddress(db.path()))
            statement
                .replace(
                    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) SELECT x "
                    "FROM n",
                    "SELECT generate_series(1, 3000)::text AS x")
                .replace("substr('0000' || x, -5, 5)", "lpad(x, 5, '0')");
        plainRows(db.path(), statement);
    }
    if (background)
        index.readAll();
    const auto caller = index.find(number);
    // A missing caller compares as an empty string, which is how the rows spell nobody.
    QCOMPARE(caller ? caller->fullName() : QString(), expected);
    // Nothing is left unread after a lookup of a few saves, or after the background's reading.
    index.readAll();
    // A NULL E164 marks an entry not yet read, so the count must be zero whatever the statements
    // changed.
    QCOMPARE(plainScalar(db.path(), "SELECT count(*) FROM \"PhoneIndex\" WHERE \"E164\" IS NULL").toInt(), 0);
}

// Each row: the softphone's events, each after some seconds; the table the call must land in, its
// subject and its duration. The number +442079460018 is Ann's; others are nobody's.
void TestCallLogging::everyCallBecomesItsRow_data()
{
    QTest::addColumn<QStringList>("script");  // "seconds type direction peer"; "lost" for the link going away
    QTest::addColumn<QString>("table");       // "" for no row at all
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("duration");

    // The stranger's number differs from Ann's only in its last digits and must find nobody.
    const QString ann = "sip:+442079460018@127.0.0.1:5082";
    const QString stranger = "sip:+442079460777@127.0.0.1:5082";
    // Duration runs from CALL_ESTABLISHED to CALL_CLOSED, not from the first event: 69 minus 4 is
    // 65 seconds, written 1:05.
    QTest::newRow("answered incoming") << QStringList{"0 CALL_INCOMING incoming " + ann,
                                                      "4 CALL_ESTABLISHED incoming " + ann,
                                                      "69 CALL_CLOSED incoming " + ann}
                                       << "Calls"
                                       << "Incoming call"
                                       << "1:05";
    // Closed without ever being established, so the subject is Missed call and the duration 0:00,
    // although twenty seconds passed.
    QTest::newRow("missed") << QStringList{"0 CALL_INCOMING incoming " + ann, "20 CALL_CLOSED incoming " + ann}
                            << "Calls"
                            << "Missed call"
                            << "0:00";
    // With no CALL_INCOMING, CALL_ESTABLISHED opens the call; it is still incoming, so the
    // incoming signal must fire once.
    QTest::newRow("answered automatically: no CALL_INCOMING")
        << QStringList{"0 CALL_ESTABLISHED incoming " + ann, "7 CALL_CLOSED incoming " + ann} << "Calls"
        << "Incoming call"
        << "0:07";
    // 3603 minus 3 is 3600 seconds, written 60:00, so minutes are not rolled into hours.
    QTest::newRow("outgoing answered") << QStringList{"0 CALL_RINGING outgoing " + ann,
                                                      "3 CALL_ESTABLISHED outgoing " + ann,
                                                      "3603 CALL_CLOSED outgoing " + ann}
                                       << "Calls"
                                       << "Outgoing call"
                                       << "60:00";
    QTest::newRow("outgoing not answered")
        << QStringList{"0 CALL_RINGING outgoing " + ann, "30 CALL_CLOSED outgoing " + ann} << "Calls"
        << "Outgoing call, not answered"
        << "0:00";
    QTest::newRow("an unknown number is kept")
        << QStringList{"0 CALL_INCOMING incoming " + stranger, "2 CALL_ESTABLISHED incoming " + stranger,
                       "12 CALL_CLOSED incoming " + stranger}
        << "UnknownCalls"
        << "Incoming call"
        << "0:10";
    QTest::newRow("a missed unknown number is kept")
        << QStringList{"0 CALL_INCOMING incoming sip:alice@127.0.0.1", "9 CALL_CLOSED incoming sip:alice@127.0.0.1"}
        << "UnknownCalls"
        << "Missed call"
        << "0:00";
    // With no CALL_CLOSED, linkLost ends the call at the clock's time: 31 minus 1 gives 0:30, and
    // the subject names the lost link.
    QTest::newRow("the link lost during the call")
        << QStringList{"0 CALL_INCOMING incoming " + ann, "1 CALL_ESTABLISHED incoming " + ann, "31 lost"} << "Calls"
        << "Incoming call (link to the softphone lost)"
        << "0:30";
    QTest::newRow("the link lost while it rang") << QStringList{"0 CALL_INCOMING incoming " + ann, "5 lost"} << "Calls"
                                                 << "Missed call (link to the softphone lost)"
                                                 << "0:00";
    // A CALL_CLOSED for an id never seen opens nothing, so no row is written and logged never
    // fires.
    QTest::newRow("a call that ended before the link: nothing is known")
        << QStringList{"0 CALL_CLOSED incoming " + ann} << ""
        << ""
        << "";
    // The test rewrites this event's class to other, so it is dropped whatever its type.
    QTest::newRow("events of other classes are no calls") << QStringList{"0 CALL_LOCAL_SDP outgoing " + ann} << ""
                                                          << ""
                                                          << "";
}

// Plays each script line at its time, then checks that no call is left open and that exactly one
// row, or none, landed across both tables.
void TestCallLogging::everyCallBecomesItsRow()
{
    QFETCH(QStringList, script);
    QFETCH(QString, table);
    QFETCH(QString, subject);
    QFETCH(QString, duration);
    TempDatabase db;
    plainRows(db.path(),
              "INSERT INTO Contacts (ContactID, FirstName, LastName, WorkPhone) VALUES (7, 'Ann', 'Lee', "
              "'020 7946 0018')");
    Clock clock;
    const QDateTime start = clock.now;
    CallLogger logger(openConnection(db.path()), "GB", clock.function());
    QSignalSpy incoming(&logger, &CallLogger::incoming);
    QSignalSpy logged(&logger, &CallLogger::logged);
    for (const QString& line : script) {
        const QStringList parts = line.split(' ');
        // Times are offsets from the start, not from the previous line, so a script reads as a
        // timeline.
        clock.now = start.addSecs(parts[0].toInt());
        // A lost line has no direction or peer, so it must skip past the event building that reads
        // parts[2] and parts[3].
        if (parts[1] == "lost") {
            logger.linkLost();
            continue;
        }
        // Every line shares one call id, so all events belong to the same call.
        QJsonObject event = callEvent(parts[1], "call-1", parts[2], parts[3]);
        if (parts[1] == "CALL_LOCAL_SDP")
            event["class"] = "other";
        logger.handleEvent(event);
    }
    QCOMPARE(logger.openCalls(), 0);
    const int calls = plainScalar(db.path(), "SELECT count(*) FROM Calls").toInt();
    const int unknown = plainScalar(db.path(), "SELECT count(*) FROM \"UnknownCalls\"").toInt();
    QCOMPARE(calls + unknown, table.isEmpty() ? 0 : 1);
    QCOMPARE(logged.count(), table.isEmpty() ? 0 : 1);
    if (table.isEmpty())
        return;
    // Calls rows are filtered by Ann's ContactID, which also proves the contact was resolved;
    // UnknownCalls has no contact to filter on.
    const QString from = table == "Calls" ? "Calls WHERE ContactID = 7" : "\"UnknownCalls\"";
    const QList<QVariantList> rows = plainRows(db.path(), "SELECT CallDate, CallTime, Subject, \"Notes\" FROM " + from);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QString("2026-03-09"));
    QCOMPARE(rows[0][1].toString(), QString("14:05:00"));  // when it started
    QCOMPARE(rows[0][2].toString(), subject);
    const QString notes = rows[0][3].toString();
    // The notes hold several lines, so they are searched, not compared; the number line is checked
    // only for its label.
    QVERIFY2(notes.contains("Duration " + duration), qPrintable(notes));
    QVERIFY2(notes.contains("Number: "), qPrintable(notes));
    // The caller window hears of every incoming call once, with the contact when there is one.
    const bool isIncoming = script.first().contains(" incoming ");
    QCOMPARE(incoming.count(), isIncoming ? 1 : 0);
    if (isIncoming) {
        // The signal's second argument carries the optional caller, which must hold a value
        // exactly when the row went to Calls.
        const auto caller = incoming.first().at(1).value<std::optional<PhoneIndex::Caller>>();
        QCOMPARE(caller.has_value(), table == "Calls");
    }
}

// A row made before dialing and announced with expectDial must be completed in place; the count of
// one shows no second row is added.
void TestCallLogging::dialCompletesTheRowItStarted()
{
    TempDatabase db;
    plainRows(db.path(), "INSERT INTO Contacts (ContactID, FirstName, WorkPhone) VALUES (7, 'Ann', '020 7946 0018')");
    plainRows(db.path(),
              "INSERT INTO Calls (CallID, ContactID, CallDate, CallTime, Subject, Notes) VALUES (40, 7, "
              "'2026-03-09', '14:04:59', 'Outgoing call', 'Ask about the invoice')");
    Clock clock;
    CallLogger logger(openConnection(db.path()), "GB", clock.function());
    // The event's peer carries the same international number inside a SIP URI with a port and a
    // transport parameter.
    logger.expectDial("+442079460018", 7, 40);
    const QString peer = "sip:+442079460018@127.0.0.1:5082;transport=udp";
    logger.handleEvent(callEvent("CALL_RINGING", "c9", "outgoing", peer));
    clock.now = clock.now.addSecs(2);
    logger.handleEvent(callEvent("CALL_ESTABLISHED", "c9", "outgoing", peer));
    // 95 seconds after CALL_ESTABLISHED gives Duration 1:35; the two seconds of ringing are not
    // counted.
    clock.now = clock.now.addSecs(95);
    logger.handleEvent(callEvent("CALL_CLOSED", "c9", "outgoing", peer));
    QCOMPARE(plainScalar(db.path(), "SELECT count(*) FROM Calls").toInt(), 1);
    const QList<QVariantList> rows = plainRows(db.path(), "SELECT Subject, Notes FROM Calls WHERE CallID = 40");
    QCOMPARE(rows[0][0].toString(), QString("Outgoing call"));
    // What the user typed during the call stays, the call's own lines follow.
    QVERIFY(rows[0][1].toString().startsWith("Ask about the invoice\nNumber: "));
    QVERIFY(rows[0][1].toString().contains("Duration 1:35"));
}

// A write refused while another connection holds the lock is queued instead of lost, reported once
// through writeFailed, and written by flush.
void TestCallLogging::aRefusedWriteIsKeptAndWrittenLater()
{
    // This relies on the file's write lock taken by BEGIN IMMEDIATE, so it runs only on the file.
    FILE_BACKEND_ONLY();
    TempDatabase db;
    plainRows(db.path(), "INSERT INTO Contacts (ContactID, FirstName, WorkPhone) VALUES (7, 'Ann', '020 7946 0018')");
    Clock clock;
    CallLogger logger(openConnection(db.path()), "GB", clock.function());
    QSignalSpy failed(&logger, &CallLogger::writeFailed);
    const QString peer = "sip:+442079460018@x";
    logger.handleEvent(callEvent("CALL_INCOMING", "a", "incoming", peer));
    {
        // Another program holds the file's write lock while the call ends.
        QSqlDatabase other = plainDatabase(db.path(), "holder");
        QSqlQuery hold(other);
        QVERIFY(hold.exec("BEGIN IMMEDIATE"));
        clock.now = clock.now.addSecs(10);
        logger.handleEvent(callEvent("CALL_CLOSED", "a", "incoming", peer));
        // The ended call waits in the logger's queue for as long as the other transaction holds
        // the lock.
        QCOMPARE(logger.waitingWrites(), 1);
        QCOMPARE(failed.count(), 1);
        QVERIFY(hold.exec("COMMIT"));
    }
    // Qt's removeDatabase wants no live QSqlDatabase or QSqlQuery for that name, which is why the
    // block closes first.
    QSqlDatabase::removeDatabase("holder");
    // flush succeeds once the lock is gone; the subject is Missed call because the call was never
    // established.
    QVERIFY(logger.flush());
    QCOMPARE(logger.waitingWrites(), 0);
    QCOMPARE(plainScalar(db.path(), "SELECT Subject FROM Calls WHERE ContactID = 7").toString(),
             QString("Missed call"));
}

// A local QTcpServer plays the softphone, and a temporary directory holds the lock that lets only
// one of the two links hold it.
void TestCallLogging::linkReconnectsAndHoldsItsLock()
{
    QTemporaryDir locks;
    QTcpServer softphone;
    QVERIFY(softphone.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(softphone.serverPort());

    BaresipLink link;
    // A small retry scale shortens the reconnect waits so that retries fall within the test's
    // timeouts.
    link.setRetryScale(0.02);
    QSignalSpy events(&link, &BaresipLink::eventReceived);
    QSignalSpy lost(&link, &BaresipLink::lost);
    link.start(address, false, locks.path());
    QVERIFY(softphone.waitForNewConnection(5000));
    QTcpSocket* peer = softphone.nextPendingConnection();
    QTRY_COMPARE(link.state(), BaresipLink::State::Linked);

    // A second Telvarin of the same user leaves the softphone alone.
    BaresipLink second;
    second.setRetryScale(0.02);
    second.start(address, false, locks.path());
    // The second link finds the lock taken and turns Held at once; the wait then shows it opens no
    // connection.
    QCOMPARE(second.state(), BaresipLink::State::Held);
    QTest::qWait(100);
    QVERIFY(!softphone.hasPendingConnections());

    // Events split over writes arrive whole; a reply is no event.
    const QByteArray stream = NetstringReader::frame(QJsonObject{{"response", true}, {"token", "t"}}) +
                              NetstringReader::frame(callEvent("CALL_INCOMING", "x", "incoming", "sip:1@x"));
    // The first ten bytes end inside the reply's frame, so the link must keep them until the rest
    // comes; the reply then yields no eventReceived, leaving one event.
    peer->write(stream.left(10));
    peer->flush();
    QTest::qWait(50);
    peer->write(stream.mid(10));
    QTRY_COMPARE(events.count(), 1);

    // The softphone goes away: the link says so once and comes back when it is there again.
    peer->close();
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(link.state() != BaresipLink::State::Linked);
    // While the first waits, either may take the softphone next; exactly one does.
    QTRY_VERIFY_WITH_TIMEOUT(softphone.hasPendingConnections(), 5000);
    // The two links differing in isLinked means exactly one holds the softphone; lost stays at one
    // because the loss is reported only once.
    QTRY_VERIFY(link.isLinked() != second.isLinked());
    QCOMPARE(lost.count(), 1);

    // A stream that breaks the framing is dropped and opened again, not read on.
    BaresipLink& holder = link.isLinked() ? link : second;
    QSignalSpy holderLost(&holder, &BaresipLink::lost);
    QTcpSocket* again = softphone.nextPendingConnection();
    // A length made of letters breaks the framing, so the holder must report lost.
    again->write("garbage:");
    QTRY_COMPARE(holderLost.count(), 1);
}

// An address that is not local is refused at start, and stateText names the setting that allows
// it; an empty address turns the link Off.
void TestCallLogging::linkRefusesARemoteAddress()
{
    BaresipLink link;
    QSignalSpy changes(&link, &BaresipLink::stateChanged);
    link.start("192.0.2.10:4444", false);
    QCOMPARE(link.state(), BaresipLink::State::Refused);
    QVERIFY(link.stateText().contains("Telephony/AllowRemote"));
    // Refusing emits stateChanged exactly once.
    QCOMPARE(changes.count(), 1);
    link.start("", false);
    QCOMPARE(link.state(), BaresipLink::State::Off);
}

// Runs with a core application only; the sockets and signal spies need no GUI.
QTEST_GUILESS_MAIN(TestCallLogging)
#include "tst_call_logging.moc"
