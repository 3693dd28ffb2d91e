/*
 * Tests how Connection opens database files and servers, reports failures as a DataErrors number
 * with a description, and keeps or releases locks and Qt connection registrations. The helpers in
 * the anonymous namespace play outside parties: openAsUser runs an open without root rights,
 * LockHolder is another program holding SQLite's write lock, and sharedLockHeldByUs looks at the
 * lock bytes from a second process. Each test builds its own TempDatabase or temporary folder, so
 * nothing carries over between tests. Many compare checksums and folder listings before and after
 * a failed open to prove it wrote nothing.
 */
#include "DataTestSupport.h"
#include "data/Recordset.h"
#include "data/postgres/PostgresBackend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

// Opens the connection text as an ordinary user would: root writes into read-only folders, so as
// root the open runs in a child process that has dropped to "nobody". The DataError number, 0 for
// success.
int openAsUser(const QString& text, QString* description)
{
    // Without root, permission bits already apply to this process, so the open runs in place.
    if (geteuid() != 0) {
        Connection connection;
        return dataErrorOf([&] { connection.open(text); }, description);
    }
    // The child reports back through this pipe: its error number, a newline, then the description
    // in UTF-8. A failed pipe gives -1.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // Stays -2 when dropping the group or the user fails, so a failed drop shows as a number
        // of its own.
        int number = -2;
        QString message;
        // The group goes first: once the process is no longer root, setgid would be refused.
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            Connection connection;
            number = dataErrorOf([&] { connection.open(text); }, &message);
        }
        const QByteArray out = QByteArray::number(number) + '\n' + message.toUtf8();
        [[maybe_unused]] const auto written = write(pipeFds[1], out.constData(), size_t(out.size()));
        // _exit skips the exit handlers and static destructors the child inherited from the test
        // process, which would otherwise run a second time.
        _exit(0);
    }
    // The parent closes its copy of the write end; otherwise read below would never see end of
    // file, since a writer would still be open.
    close(pipeFds[1]);
    QByteArray in;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, n);
    close(pipeFds[0]);
    // Reaps the child so that it does not linger once its answer is read.
    waitpid(child, nullptr, 0);
    // The number holds no newline, so the first newline splits it from a description that may
    // contain more. For example, "5\nThe file is read-only" gives 5 and the text after the
    // newline.
    const int newline = in.indexOf('\n');
    if (description)
        *description = QString::fromUtf8(in.mid(newline + 1));
    return in.left(newline).toInt();
}

// Holds a write lock on the file through a connection of its own, as another program would.
class LockHolder {
public:
    // The file is opened for reading and writing without the create flag, so it must already
    // exist.
    LockHolder(const QString& path, bool exclusive)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // With exclusive locking mode the lock is kept even against readers. lockedWhenOpening
        // relies on this to make even an open fail; lockedWhenWriting relies on its absence so
        // that only writes fail.
        if (exclusive)
            sqlite3_exec(m_db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        // The insert makes the transaction actually write. Its result code is what holds()
        // reports, so a failed BEGIN or insert shows as not holding.
        m_rc = sqlite3_exec(m_db, "INSERT INTO \"Contact Types\" (ContactType) VALUES ('held')", nullptr, nullptr,
                            nullptr);
    }
    ~LockHolder()
    {
        // Rolling back leaves the database without the 'held' row, so tests can count rows once
        // the holder is gone.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    bool holds() const { return m_rc == SQLITE_OK; }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Whether another process would find the file's shared lock taken (SQLite's read lock bytes), asked
// from a child process: locks of one's own process never conflict with oneself.
bool sharedLockHeldByUs(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    // The check has to run in another process: F_GETLK never reports the asking process's own
    // locks.
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000002;  // SQLite's shared range follows the pending and reserved bytes
        probe.l_len = 510;
        // F_GETLK sets l_type to F_UNLCK when nothing conflicts with a write lock over the range,
        // so any other value means another process holds a lock there. A file that cannot be
        // opened counts as not held.
        const bool held = fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        _exit(held ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal counts as no lock, the same as one that exits with 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

}  // namespace

class TestConnection : public QObject {
    Q_OBJECT

private slots:
    void badFiles_data();
    void badFiles();
    void readOnlyPlaces_data();
    void readOnlyPlaces();
    void settingsOfEveryConnection();
    void severalConnectionsAndRelease();
    void locksSurviveFurtherOpens();
    void lockedWhenOpening();
    void lockedWhenWriting();
    void lockedDescriptionKeepsThePath();
    void executeErrors_data();
    void executeErrors();
    void globalsReleasedAtExit();
    void closedConnection();
};

void TestConnection::badFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");

    // Each row names a kind of file that badFiles sets up and the DataErrors number the open must
    // give.
    QTest::newRow("missing") << "missing" << DataErrors::FileNotFound;
    QTest::newRow("random bytes") << "random" << DataErrors::NotADatabase;
    QTest::newRow("a Jet file") << "jet" << DataErrors::NotADatabase;
    QTest::newRow("empty file") << "empty" << DataErrors::NotADatabase;
    QTest::newRow("SQLite file without our tables") << "foreign" << DataErrors::NotADatabase;
    QTest::newRow("SQLite header, damaged body") << "damaged" << DataErrors::NotADatabase;
    QTest::newRow("a folder") << "folder" << DataErrors::NotADatabase;
    // A rollback-journal file that fails a check keeps its header: it is not switched to WAL.
    QTest::newRow("rollback journal, no Calls table") << "no Calls" << DataErrors::NotADatabase;
    QTest::newRow("rollback journal, no Contact Types table") << "no Contact Types" << DataErrors::NotADatabase;
}

void TestConnection::badFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.path() + "/Contacts.mdb";
    // The fixed seed gives the same random bytes in every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    QByteArray bytes;
    if (kind == "random") {
        // 8192 random bytes with no SQLite header.
        for (int i = 0; i < 8192; ++i)
            bytes.append(char(random.bounded(256)));
    } else if (kind == "jet") {
        // A 20-byte Jet header padded with 4076 bytes, 4096 bytes in all.
        bytes = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20);
        bytes.append(QByteArray(4076, '\x5a'));
    } else if (kind == "damaged") {
        // A real 16-byte SQLite header followed by 8176 random bytes, 8192 in all. The header
        // looks right and the body is garbage.
        bytes = QByteArray("SQLite format 3\0", 16);
        for (int i = 0; i < 8176; ++i)
            bytes.append(char(random.bounded(256)));
    }
    if (kind == "foreign") {
        plainRows(path, "CREATE TABLE Other (x)");
    } else if (kind.startsWith("no ")) {
        Schema::CreateDatabase(path, false);
        // In rollback-journal mode, an open that switched the file to WAL before checking its
        // tables would change the header and fail the checksum comparison below.
        plainRows(path, "PRAGMA journal_mode = DELETE");
        plainRows(path, QString("DROP TABLE \"%1\"").arg(kind.mid(3)));
        // Confirms that the setup took, so a failure points at the open and not at the setup.
        QCOMPARE(plainScalar(path, "PRAGMA journal_mode").toString(), QString("delete"));
    } else if (kind == "folder") {
        QDir(dir.path()).mkdir("Contacts.mdb");
    } else if (kind != "missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Both are taken after setup and compared after the failed open.
    const QByteArray before = fileChecksum(path);
    const QStringList listing = folderListing(dir.path());

    QString description;
    Connection connection;
    QCOMPARE(dataErrorOf([&] { connection.open(Access1::BuildConnectionString(path)); }, &description), error);
    QCOMPARE(connection.state(), int(Connection::adStateClosed));
    QVERIFY2(description.contains(path), qPrintable(description));
    QCOMPARE(fileChecksum(path), before);          // not altered, not truncated
    QCOMPARE(folderListing(dir.path()), listing);  // nothing created beside it
}

void TestConnection::readOnlyPlaces_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("fileWritable");

    QTest::newRow("read-only folder") << false << true;
    QTest::newRow("read-only file") << true << false;
}

void TestConnection::readOnlyPlaces()
{
    FILE_BACKEND_ONLY();
    QFETCH(bool, folderWritable);
    QFETCH(bool, fileWritable);
    TempDatabase db(true);
    // Qt permission flags: 0x6666 gives read and write to owner, user, group and others, and
    // 0x4444 gives read alone.
    QFile::setPermissions(db.path(),
                          fileWritable ? QFileDevice::Permissions(0x6666) : QFileDevice::Permissions(0x4444));
    // 0x7777 lets everyone read, write and enter the folder. 0x5555 allows only reading and
    // entering, so nothing new, such as a journal, can be created beside the file.
    QFile::setPermissions(db.folder(),
                          folderWritable ? QFileDevice::Permissions(0x7777) : QFileDevice::Permissions(0x5555));
    const QByteArray before = fileChecksum(db.path());
    const QStringList listing = folderListing(db.folder());

    QString description;
    // The open runs as an ordinary user, because root would ignore the permission bits.
    const int error = openAsUser(db.connectionText(), &description);
    // The folder is made writable again before any check, so it can still be removed when a check
    // below fails and ends the test early.
    QFile::setPermissions(db.folder(), QFileDevice::Permissions(0x7700));
    QCOMPARE(error, DataErrors::ReadOnly);
    QVERIFY2(description.contains("read-only") && description.contains(db.path()), qPrintable(description));
    QCOMPARE(fileChecksum(db.path()), before);
    QCOMPARE(folderListing(db.folder()), listing);
}

void TestConnection::settingsOfEveryConnection()
{
    FILE_BACKEND_ONLY();
    TempDatabase db;
    ConnectionPtr connection = db.open();
    // Every new connection must have WAL journaling, foreign keys turned on, and the busy timeout
    // that the locked messages quote.
    QSqlQuery query = connection->execute("PRAGMA journal_mode");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("wal"));
    query = connection->execute("PRAGMA foreign_keys");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    query = connection->execute("PRAGMA busy_timeout");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), Connection::busyTimeoutMs());
}

void TestConnection::severalConnectionsAndRelease()
{
    TempDatabase db;
    // A server's closed connections wait (a few) for the next open: they are not in use.
    const auto registered = [] { return int(QSqlDatabase::connectionNames().size()) - PostgresBackend::idleCount(); };
    // A server's first connection also starts the one that listens for other users' changes.
    db.open()->close();
    // The baseline is taken after that first open, so the listening connection is not counted
    // among the two below.
    const int before = registered();
    {
        ConnectionPtr first = db.open();
        ConnectionPtr second = db.open();
        QCOMPARE(registered(), before + 2);
        first->execute("INSERT INTO Contacts (FirstName) VALUES ('Ann')");
        QSqlQuery query = second->execute("SELECT FirstName FROM Contacts");
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QString("Ann"));
        query.finish();
        first->close();
        QCOMPARE(first->state(), int(Connection::adStateClosed));
        QCOMPARE(second->state(), int(Connection::adStateOpen));
        // Closing first drops its registration at once, while second stays open and registered.
        QCOMPARE(registered(), before + 1);
    }
    // Leaving the scope drops the last ConnectionPtr to second, which also releases its
    // registration without an explicit close.
    QCOMPARE(registered(), before);
}

// Opening another connection must not drop the locks the open ones hold: without them another
// program that closes its own connection checkpoints the journal and removes it under them.
void TestConnection::locksSurviveFurtherOpens()
{
    FILE_BACKEND_ONLY();
    TempDatabase db;
    ConnectionPtr first = db.open();
    // After a write, the shared lock range is held; this is the baseline that the loop checks
    // against.
    first->execute("INSERT INTO Contacts (FirstName) VALUES ('Ann')");
    QVERIFY(sharedLockHeldByUs(db.path()));
    // Two rounds, so an open that follows an earlier open and close is checked as well.
    for (int i = 0; i < 2; ++i) {
        ConnectionPtr further = db.open();
        QVERIFY2(sharedLockHeldByUs(db.path()), "an open of a further connection released the locks");
        further->close();
        QVERIFY2(sharedLockHeldByUs(db.path()), "closing a further connection released the locks");
    }
    // Another program's connection comes and goes; ours goes on writing.
    {
        // A raw SQLite connection plays the other program. Its close is the moment that would
        // checkpoint and remove the journal if our locks were gone.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(db.path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
    // The -wal file is still there, which shows that the other close found our lock held.
    QVERIFY(QFileInfo::exists(db.path() + "-wal"));
    first->execute("INSERT INTO Contacts (FirstName) VALUES ('Bo')");
    // Both inserts, 'Ann' and 'Bo', landed.
    QCOMPARE(db.scalar("SELECT count(*) FROM Contacts").toInt(), 2);
}

void TestConnection::lockedWhenOpening()
{
    FILE_BACKEND_ONLY();
    TempDatabase db;
    // A failed open must leave the main file exactly as it was.
    const QByteArray before = fileChecksum(db.path());
    LockHolder holder(db.path(), true);
    QVERIFY(holder.holds());
    QElapsedTimer timer;
    timer.start();
    QString description;
    Connection connection;
    QCOMPARE(dataErrorOf([&] { connection.open(db.connectionText()); }, &description), DataErrors::Locked);
    // The open waits out the busy timeout before reporting Locked. With a 5000 ms timeout,
    // anything from 4500 ms on passes.
    QVERIFY(timer.elapsed() >= Connection::busyTimeoutMs() - 500);  // it waited before giving up
    QVERIFY2(description.contains("locked by another"), qPrintable(description));
    QCOMPARE(connection.state(), int(Connection::adStateClosed));
    QCOMPARE(fileChecksum(db.path()), before);
}

void TestConnection::lockedWhenWriting()
{
    FILE_BACKEND_ONLY();
    TempDatabase db;
    ConnectionPtr connection = db.open();
    {
        // Without exclusive locking mode, the connection opened above keeps working and only its
        // write meets the lock.
        LockHolder holder(db.path(), false);
        QVERIFY(holder.holds());
        QString description;
        QCOMPARE(
            dataErrorOf([&] { connection->execute("INSERT INTO Contacts (FirstName) VALUES ('Bo')"); }, &description),
            DataErrors::Locked);
        // "Try again" tells the user that the lock may pass.
        QVERIFY2(description.contains("Try again"), qPrintable(description));
    }
    // Once the other program lets go, the same statement goes through.
    connection->execute("INSERT INTO Contacts (FirstName) VALUES ('Bo')");
    // One row: the refused attempt added nothing.
    QCOMPARE(db.scalar("SELECT count(*) FROM Contacts").toInt(), 1);
}

void TestConnection::lockedDescriptionKeepsThePath()
{
    // Place markers in a folder name must reach the message as typed, not be filled in.
    QTemporaryDir dir;
    // The %1 and %2 in the folder name would be filled in if the path went through QString::arg
    // one marker at a time.
    const QString folder = dir.path() + "/x%1 y%2";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/Contacts.mdb";
    Schema::CreateDatabase(path, false);
    Connection connection;
    connection.open(Access1::BuildConnectionString(path));
    LockHolder holder(path, false);
    QVERIFY(holder.holds());
    QString description;
    QCOMPARE(dataErrorOf([&] { connection.execute("INSERT INTO Contacts (FirstName) VALUES ('Bo')"); }, &description),
             DataErrors::Locked);
    // The multi-argument arg fills both markers in one pass, so the %1 and %2 inside path stay as
    // typed. Chaining .arg(path).arg(...) would fill the path's own %2 instead. A 2500 ms timeout,
    // for example, would read "waited 2.5 seconds".
    const QString expected = QString("The database '%1' is locked by another user or program (waited %2 seconds).")
                                 .arg(path, QString::number(Connection::busyTimeoutMs() / 1000.0));
    // startsWith, because more text may follow the sentence.
    QVERIFY2(description.startsWith(expected), qPrintable(description));
}

void TestConnection::executeErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("described");

    // Each row gives the statement, the expected DataErrors number (0 for none) and a piece of the
    // description.
    QTest::newRow("syntax") << "SELEC * FROM Contacts" << DataErrors::SyntaxError << "syntax error";
    // The apostrophe in O'Brien ends the string early and leaves Brien%' as stray text.
    QTest::newRow("broken search word") << "select * from contacts where FirstName like 'O'Brien%'"
                                        << DataErrors::SyntaxError << "cannot be run";
    QTest::newRow("unknown table") << "SELECT * FROM Contactz" << DataErrors::SyntaxError << "no such table";
    // With the setup in executeErrors, type 1 has contacts A and B, type 2 has only C, and type 3
    // has none, so the message must get both plural and singular right.
    QTest::newRow("type still used") << "DELETE FROM [Contact Types] WHERE ContactTypeID = 1"
                                     << DataErrors::StillReferenced
                                     << "The contact type cannot be deleted: it is still used by 2 contacts.";
    QTest::newRow("type used once") << "DELETE FROM [Contact Types] WHERE ContactTypeID = 2"
                                    << DataErrors::StillReferenced
                                    << "The contact type cannot be deleted: it is still used by 1 contact.";
    QTest::newRow("unused type goes") << "DELETE FROM [Contact Types] WHERE ContactTypeID = 3" << 0 << "";
    QTest::newRow("reference to no type")
        << "UPDATE Contacts SET ContactTypeID = 99" << DataErrors::Constraint << "does not exist";
    // ContactID 1 already belongs to contact A.
    QTest::newRow("duplicate key") << "INSERT INTO Contacts (ContactID) VALUES (1)" << DataErrors::Constraint
                                   << "unique";
}

void TestConnection::executeErrors()
{
    QFETCH(QString, sql);
    QFETCH(int, error);
    QFETCH(QString, described);
    TempDatabase db;
    // Three types and four contacts: two of the first type, one of the second and one with no
    // type.
    db.exec("INSERT INTO \"Contact Types\" (ContactType) VALUES ('Customer'), ('Supplier'), ('Unused')");
    db.exec("INSERT INTO Contacts (FirstName, ContactTypeID) VALUES ('A', 1), ('B', 1), ('C', 2), ('D', NULL)");
    ConnectionPtr connection = db.open();
    QString description;
    QCOMPARE(dataErrorOf([&] { connection->execute(sql); }, &description), error);
    QVERIFY2(description.contains(described), qPrintable(description));
    // Only the successful row removes a type: 3 types remain after any error, and 2 after the
    // unused one goes.
    QCOMPARE(db.scalar("SELECT count(*) FROM \"Contact Types\"").toInt(), error ? 3 : 2);
    // A refused UPDATE must leave no contact at 99, so the whole statement is undone, not just its
    // failing row.
    QCOMPARE(db.scalar("SELECT count(*) FROM Contacts WHERE ContactTypeID = 99").toInt(), 0);
}

// The program keeps its shared connection and record sets in globals, which outlive Qt's own
// registry of connections: ending the program, by exit() too, must not crash on them.
void TestConnection::globalsReleasedAtExit()
{
    TempDatabase db;
    // The child does the ending, so a crash there cannot take the test process down.
    const pid_t child = fork();
    if (child == 0) {
        cnContacts = db.open();
        rsContacts = std::make_shared<Recordset>();
        rsContacts->open("Contacts", cnContacts, Recordset::adOpenDynamic, Recordset::adLockOptimistic);
        // std::exit runs static destructors, unlike _exit, and those destructors are what is under
        // test.
        std::exit(0);
    }
    // A child stuck on a torn-down lock is as wrong as one that crashed: wait a while only.
    int status = 0;
    QElapsedTimer timer;
    timer.start();
    pid_t ended = 0;
    // Polls every 50 ms for up to 20000 ms; a blocking waitpid would hang along with a stuck
    // child.
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && timer.elapsed() < 20000)
        QThread::msleep(50);
    if (ended == 0) {
        // Kills and reaps the child so that no stuck process outlives the test.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        QFAIL("the program hung while ending");
    }
    // The raw status is printed on failure, which shows a signal as well as an exit code.
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
}

void TestConnection::closedConnection()
{
    TempDatabase db;
    Connection connection;
    QCOMPARE(connection.state(), int(Connection::adStateClosed));
    // A connection that was never opened reports NotOpen instead of running the statement.
    QCOMPARE(dataErrorOf([&] { connection.execute("SELECT 1"); }), DataErrors::NotOpen);
    connection.open(db.connectionText());
    connection.close();
    connection.close();  // closing twice is harmless
    QCOMPARE(dataErrorOf([&] { connection.execute("SELECT 1"); }), DataErrors::NotOpen);
    connection.open(db.connectionText());  // and it opens again
    QCOMPARE(connection.state(), int(Connection::adStateOpen));
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
