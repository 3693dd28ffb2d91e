// Backups of the file: a round trip gives back every row and key, a backup taken while another
// connection writes is whole, the kept backups over a simulated month, a damaged backup refused.
#include "data/DataTestSupport.h"
#include "safety/Backups.h"

#include <QDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <atomic>

namespace {

// Reads three tables of the database file at path through plainRows, each ordered by its key, so
// two snapshots compare equal only when the same rows sit in the same order. It works on the live
// file and on a backup file alike, which is how a backup is compared with its source.
QList<QVariantList> snapshot(const QString& path)
{
    QList<QVariantList> all = plainRows(path, "SELECT * FROM Contacts ORDER BY ContactID");
    all += plainRows(path, "SELECT CallID, ContactID, CallDate, CallTime, Subject, Notes FROM Calls ORDER BY CallID");
    all += plainRows(path, "SELECT ContactTypeID, ContactType FROM [Contact Types] ORDER BY ContactTypeID");
    return all;
}

// A fixed UTC instant passed as "now" to Take and Restore, so backup times do not depend on the
// clock; the tests add seconds to it to keep later backups apart.
const QDateTime kNow(QDate(2026, 12, 7), QTime(12, 0), Qt::UTC);

}  // namespace

class TestBackups : public QObject {
    Q_OBJECT
private slots:
    // Runs FILE_BACKEND_ONLY before any test; every test here opens the database and its backups
    // as plain files by path.
    void initTestCase() { FILE_BACKEND_ONLY(); }
    void roundTrip();
    void backupWhileAnotherConnectionWrites();
    void retentionOverAMonth_data();
    void retentionOverAMonth();
    void damagedBackupRefused_data();
    void damagedBackupRefused();
};

void TestBackups::roundTrip()
{
    TempDatabase db(true);
    const QString folder = db.folder() + "/Backups";
    const QList<QVariantList> before = snapshot(db.path());
    // Recorded so that the end of the test can check the restored key counter: the 'After' contact
    // inserted below takes a later key, and after the restore the next new contact must again get
    // lastKey + 1.
    const int lastKey = db.scalar("SELECT max(ContactID) FROM Contacts").toInt();
    // The backup's reason is kept as given, the folder then lists exactly one backup, and its file
    // already holds every row of the database.
    const Backups::Backup backup = Backups::Take(db.connectionText(), folder, "before import", kNow);
    QCOMPARE(backup.reason, QStringLiteral("before import"));
    QCOMPARE(Backups::List(folder).size(), 1);
    QCOMPARE(snapshot(backup.path), before);

    // Three kinds of change (the five lowest contacts deleted, one contact added, every call's
    // subject rewritten) so that the changed state surely differs from the backup.
    db.exec("DELETE FROM Contacts WHERE ContactID IN (SELECT ContactID FROM Contacts ORDER BY ContactID LIMIT 5)");
    db.exec("INSERT INTO Contacts (FirstName) VALUES ('After')");
    db.exec("UPDATE Calls SET Subject = 'changed'");
    const QList<QVariantList> changed = snapshot(db.path());
    QVERIFY(changed != before);

    // A minute after the backup, so the backup Restore takes of the current state has a later time
    // than the manual one.
    Backups::Restore(db.connectionText(), folder, backup.path, kNow.addSecs(60));
    QCOMPARE(snapshot(db.path()), before);
    // The database as it was before the restore was kept first.
    const QList<Backups::Backup> all = Backups::List(folder);
    // The manual backup plus the one Restore took; List gives the newest first, so front() is the
    // one Restore made.
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.front().reason, QStringLiteral("before restore"));
    // The state the restore replaced can itself be brought back from that backup.
    QCOMPARE(snapshot(all.front().path), changed);
    // The restored database takes new contacts with fresh keys.
    db.exec("INSERT INTO Contacts (FirstName) VALUES ('Next')");
    QCOMPARE(db.scalar("SELECT max(ContactID) FROM Contacts").toInt(), lastKey + 1);
}

void TestBackups::backupWhileAnotherConnectionWrites()
{
    TempDatabase db;
    const QString folder = db.folder() + "/Backups";
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // The lambda captures db, stop and written by reference; all three outlive the thread because
    // it is joined before the test leaves the scope.
    QThread* writer = QThread::create([&] {
        ConnectionPtr connection = db.open();
        while (!stop) {
            // One contact and its call in one transaction: a whole backup has both or neither.
            connection->executeNative("BEGIN IMMEDIATE");
            connection->executeNative("INSERT INTO \"Contacts\" (\"FirstName\") VALUES ('W')");
            // max(ContactID) is the contact inserted just before in this transaction, so every
            // commit adds exactly one contact and one call; the count check below also needs the
            // starting database to hold as many calls as contacts.
            connection->executeNative("INSERT INTO \"Calls\" (\"ContactID\", \"Subject\") SELECT max(\"ContactID\"), "
                                      "'w' FROM \"Contacts\"");
            connection->executeNative("COMMIT");
            ++written;
        }
    });
    writer->start();
    // Waits for 50 commits so the backups are taken while writes are still going on.
    while (written < 50)
        QThread::msleep(5);
    QList<Backups::Backup> taken;
    for (int i = 0; i < 3; ++i)
        taken.append(Backups::Take(db.connectionText(), folder, "while writing", kNow.addSecs(i)));
    stop = true;
    // The thread is joined before it is deleted; deleting a QThread that is still running is an
    // error in Qt.
    writer->wait();
    delete writer;
    int previous = 0;
    for (const Backups::Backup& backup : taken) {
        // Check returns an empty string for a sound backup.
        QCOMPARE(Backups::Check(db.connectionText(), backup.path), QString());
        const int contacts = plainScalar(backup.path, "SELECT count(*) FROM Contacts").toInt();
        // Backups taken later in time may hold more contacts, never fewer, because the writer only
        // adds.
        QVERIFY(contacts >= previous);
        previous = contacts;
        // Equal counts show that no backup caught a transaction half-done.
        QCOMPARE(plainScalar(backup.path, "SELECT count(*) FROM Calls").toInt(), contacts);
    }
    // The last backup holds written rows, so the backups overlapped the writer.
    QVERIFY(previous > 0);
}

void TestBackups::retentionOverAMonth_data()
{
    // Number of days simulated and backups per day; perDay 0 means one backup on every other day.
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("perDay");

    QTest::newRow("one a day for two months") << 60 << 1;
    QTest::newRow("three a day for 35 days") << 35 << 3;
    // Twenty backups on a single day checks the limit on the most recent ones when no older days
    // exist.
    QTest::newRow("twenty in one day") << 1 << 20;
    QTest::newRow("one every other day") << 30 << 0;  // 0: every other day
}

void TestBackups::retentionOverAMonth()
{
    QFETCH(int, days);
    QFETCH(int, perDay);

    // Backups as the program takes them, day after day, each followed by its retention.
    QTemporaryDir dir;
    // Ends the loop holding the time of the last backup taken, which the checks below treat as the
    // present.
    QDateTime now;
    for (int day = 0; day < days; ++day) {
        // In the every-other-day row odd days are skipped.
        if (perDay == 0 && day % 2)
            continue;
        // qMax turns the 0 of the every-other-day row into one backup on each day that has one.
        for (int i = 0; i < qMax(perDay, 1); ++i) {
            // Times step ten minutes within an hour and an hour every four backups: i = 0 gives
            // 9:00, i = 3 gives 9:30, i = 19 gives 13:30. Local time, so the retention works on
            // local dates.
            now = QDateTime(QDate(2026, 11, 1).addDays(day), QTime(9 + i / 4, (i % 4) * 10), Qt::LocalTime);
            // The files stay empty, so the time List reports for each backup, checked on the
            // newest one below, has to come from the name FileName built.
            const QString file = dir.filePath(Backups::FileName(now, "test", ".mdb"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.close();
            // After every backup the expired ones are removed, as the program does, so retention
            // is applied to the list as it grows.
            for (const Backups::Backup& old : Backups::Expired(Backups::List(dir.path()), now))
                QFile::remove(old.path);
        }
    }
    const QList<Backups::Backup> kept = Backups::List(dir.path());
    const QDate today = now.date();
    int taken = 0;
    // Counts the backups taken: perDay per day, or one for each even day, which gives 15 for the
    // 30-day every-other-day row.
    for (int day = 0; day < days; ++day)
        taken += perDay == 0 ? (day % 2 == 0) : perDay;
    // The last 10 are kept…
    QCOMPARE(int(std::min<qsizetype>(kept.size(), 10)), std::min(taken, 10));
    // The newest backup is first and is the one just taken.
    QCOMPARE(kept.front().taken.toLocalTime(), now);
    // …one of each of the last 7 days that had one…
    for (int age = 0; age < 7; ++age) {
        const QDate day = today.addDays(-age);
        // A date had a backup when it lies inside the run and, in the every-other-day row, is an
        // even number of days after the start; in the single-day row, ages 1 to 6 fall before the
        // start and must have none.
        const bool hadOne = day >= QDate(2026, 11, 1) && (perDay > 0 || QDate(2026, 11, 1).daysTo(day) % 2 == 0);
        const bool keptOne = std::any_of(kept.begin(), kept.end(),
                                         [&](const Backups::Backup& b) { return b.taken.toLocalTime().date() == day; });
        QCOMPARE(keptOne, hadOne);
    }
    // …and nothing older than 4 weeks beyond the last 10; never more than 10 + 7 + 4.
    QVERIFY(kept.size() <= 21);
    // Past the first ten, every kept backup is under 35 days old, four weeks plus the seven daily
    // ones.
    for (int i = 10; i < kept.size(); ++i)
        QVERIFY(kept[i].taken.toLocalTime().date().daysTo(today) < 4 * 7 + 7);
    const bool weekOld = std::any_of(kept.begin(), kept.end(), [&](const Backups::Backup& b) {
        return b.taken.toLocalTime().date().daysTo(today) >= 14;
    });
    // Exactly the runs longer than 20 days must keep one at least 14 days old; of the rows above
    // only the single-day run has none.
    QCOMPARE(weekOld, days > 20);
}

void TestBackups::damagedBackupRefused_data()
{
    QTest::addColumn<QString>("damage");

    QTest::newRow("cut in half") << "truncate";
    QTest::newRow("pages overwritten") << "overwrite";
    QTest::newRow("not a database") << "text";
    QTest::newRow("a database without contacts") << "other";
    QTest::newRow("missing") << "missing";
}

void TestBackups::damagedBackupRefused()
{
    QFETCH(QString, damage);

    TempDatabase db(true);
    const QString folder = db.folder() + "/Backups";
    const Backups::Backup backup = Backups::Take(db.connectionText(), folder, "manual", kNow);
    QFile file(backup.path);
    if (damage == "truncate") {
        // Keeps a little more than half the file: a file of 40000 bytes becomes 20100 bytes.
        QVERIFY(file.resize(file.size() / 2 + 100));
    } else if (damage == "overwrite") {
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Overwrites three 4096-byte blocks starting at the third with one repeated byte.
        file.seek(4096 * 2);
        file.write(QByteArray(4096 * 3, '\x5a'));
        file.close();
    } else if (damage == "text") {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Replaces the whole file with plain text.
        file.write("BEGIN:VCARD\r\nFN:Not a database\r\nEND:VCARD\r\n");
        file.close();
    } else if (damage == "other") {
        // A well-formed SQLite file at the same path whose only table is Notes, so it has to be
        // refused on its content rather than its format.
        QFile::remove(backup.path);
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(backup.path);
        QVERIFY(other.open());
        QSqlQuery(other).exec("CREATE TABLE Notes (x TEXT)");
        other.close();
        // The handle is reset before removeDatabase so no QSqlDatabase still refers to the
        // connection when it is removed.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    } else {
        QFile::remove(backup.path);
    }
    // A row added after the backup, so any restore that did happen would show in the snapshot.
    db.exec("INSERT INTO Contacts (FirstName) VALUES ('Still here')");
    const QList<QVariantList> before = snapshot(db.path());
    // Check names a problem for every kind of damage.
    QVERIFY(!Backups::Check(db.connectionText(), backup.path).isEmpty());
    QString message;
    // Restore must fail with a data error whose message says the backup cannot be restored and
    // nothing was changed.
    QCOMPARE(dataErrorOf([&] { Backups::Restore(db.connectionText(), folder, backup.path, kNow.addSecs(5)); },
                         &message) != 0,
             true);
    QVERIFY2(message.contains("cannot be restored") && message.contains("Nothing was changed"), qPrintable(message));
    // The refused restore left every row, including the one added after the backup.
    QCOMPARE(snapshot(db.path()), before);
}

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
