// Several users on one server: 8 client processes, each doing up to 500 mixed operations (add a
// contact with a call, edit a contact every client edits, delete a contact it added) through the
// data layer, within a time bound. Every operation succeeds or reports a conflict; afterwards the
// counts in the database must equal the successful operations, no call may be left without its
// contact and no successful edit may be lost. Prints throughput and the 95th percentile of a save.
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Recordset.h"
#include "database/ServerSchema.h"
#include "support/PrivateServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Number of client processes main starts at once; each runs runClient with its index, which also
// offsets its random seed.
constexpr int Clients = 8;
// Upper bound on operations per client; the loop in runClient also stops once TimeBoundMs has
// passed.
constexpr int Operations = 500;
// Contacts 1 to 10 are inserted by main with Notes '0' before any client starts; every client's
// edits pick among them, and main's expected contact count starts from this number.
constexpr int SharedContacts = 10;
// Per-client time bound of 120 s; main waits for each child up to this plus 60 s before reading
// its output.
constexpr qint64 TimeBoundMs = 120000;

// Each caller gets its own shared connection; the recordsets opened by rowsOf and scalar keep a
// pointer to it.
ConnectionPtr connect(const QString& uri)
{
    auto connection = std::make_shared<Connection>();
    connection->open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + uri);
    return connection;
}

// The optimistic lock is what lets an update of a row that another client changed in between
// report a conflict, which runClient's edit branch counts instead of failing.
RecordsetPtr rowsOf(const ConnectionPtr& connection, const QString& sql)
{
    auto rows = std::make_shared<Recordset>();
    rows->open(sql, connection, Recordset::adOpenDynamic, Recordset::adLockOptimistic);
    return rows;
}

// One client: prints "added N calls N deleted N edited N conflicts N failed N" then the save latencies.
int runClient(const QString& uri, int client)
{
    // One connection per client process, so the 8 clients reach the server as separate sessions.
    ConnectionPtr connection = connect(uri);
    // Seed 1000 + client: client 3 always uses 1003, so a rerun replays the same sequence of kinds
    // and picks, and no two clients share a sequence.
    QRandomGenerator random(quint32(1000 + client));
    // Keys this client added and has not yet deleted; deletes pick only from here, so a client
    // never deletes another client's contact or a shared one.
    std::vector<qlonglong> mine;
    std::vector<double> saves;
    int added = 0, calls = 0, deleted = 0, edited = 0, conflicts = 0, failed = 0;
    QElapsedTimer bound;
    bound.start();
    QElapsedTimer timer;
    // The time bound is checked before each operation, so the last one may run past 120 s.
    for (int op = 0; op < Operations && bound.elapsed() < TimeBoundMs; ++op) {
        // kind 0–3 adds (40%), 4–7 edits a shared contact (40%), 8–9 deletes an own contact (20%);
        // a delete drawn while mine is empty becomes an add.
        const int kind = random.bounded(10);
        try {
            if (kind < 4 || (kind >= 8 && mine.empty())) {
                // ContactID = -1 matches no row, giving an empty recordset that is only used to
                // add to.
                RecordsetPtr contacts = rowsOf(connection, "SELECT * FROM Contacts WHERE ContactID = -1");
                contacts->addNew();
                contacts->setField("FirstName", QString("Client%1").arg(client));
                contacts->setField("LastName", QString("Op%1").arg(op));
                // Only the update is timed; saves holds one latency per stored contact, stored
                // call and successful edit.
                timer.start();
                contacts->update();
                saves.push_back(timer.nsecsElapsed() / 1e6);
                // The key is read after the update because it is not set before addNew's row is
                // stored.
                const qlonglong key = contacts->field("ContactID").toLongLong();
                ++added;
                // If this call insert throws, the contact is already stored and counted in added,
                // but calls is not raised and the key is not kept in mine.
                RecordsetPtr log = rowsOf(connection, "SELECT * FROM Calls WHERE ContactID = -1");
                log->addNew();
                log->setField("ContactID", key);
                log->setField("CallDate", "2026-03-09");
                log->setField("CallTime", "10:30:00");
                log->setField("Subject", "load");
                timer.start();
                log->update();
                saves.push_back(timer.nsecsElapsed() / 1e6);
                ++calls;
                mine.push_back(key);
            } else if (kind < 8) {
                // Everyone edits the same few contacts: a counter in Notes, one more per stored edit.
                const int shared = 1 + random.bounded(SharedContacts);
                RecordsetPtr contact =
                    rowsOf(connection, QString("SELECT * FROM Contacts WHERE ContactID = %1").arg(shared));
                // Read, add one, write back: if another client stores the same contact in between,
                // the update must report a conflict; e.g. two clients read 5 and both write 6, one
                // stores and one conflicts, so the sum and edited each grow by one.
                const int count = contact->field("Notes").toInt();
                contact->setField("Notes", QString::number(count + 1));
                timer.start();
                try {
                    contact->update();
                    saves.push_back(timer.nsecsElapsed() / 1e6);
                    ++edited;
                } catch (const DataError& error) {
                    // Only a write conflict or a lock counts as a conflict; any other error is
                    // rethrown to the outer catch and counted as failed.
                    if (error.number() != DataErrors::WriteConflict && error.number() != DataErrors::Locked)
                        throw;
                    ++conflicts;
                    // Drops the pending change so the recordset is not left in an edited state.
                    contact->cancelUpdate();
                }
            } else {
                // mine is non-empty here, since an empty mine sends kind 8–9 to the add branch.
                const size_t at = size_t(random.bounded(int(mine.size())));
                RecordsetPtr contact =
                    rowsOf(connection, QString("SELECT * FROM Contacts WHERE ContactID = %1").arg(mine[at]));
                contact->deleteCurrent();
                // The key leaves mine only after the delete succeeded; a delete that throws keeps
                // it for a later pick.
                mine.erase(mine.begin() + qsizetype(at));
                ++deleted;
            }
        } catch (const DataError& error) {
            // Counted and reported on stderr; main prints each client's stderr, and its
            // consistency check requires no failures at all.
            ++failed;
            std::fprintf(stderr, "client %d: %s\n", client, qPrintable(error.description()));
        }
    }
    // main reads the counts from the tokens at positions 1, 3, 5, 7, 9 and 11 of this first line.
    std::printf("added %d calls %d deleted %d edited %d conflicts %d failed %d\n", added, calls, deleted, edited,
                conflicts, failed);
    // One save latency in milliseconds per following line.
    for (double save : saves)
        std::printf("%.3f\n", save);
    return 0;
}

// Returns the first column of the first row, or -1 when the query returns no row.
qlonglong scalar(const ConnectionPtr& connection, const QString& sql)
{
    RecordsetPtr rows = std::make_shared<Recordset>();
    rows->open(sql, connection, Recordset::adOpenStatic, Recordset::adLockReadOnly);
    return rows->eof() ? -1 : rows->field(0).toLongLong();
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    // Exactly "--client <uri> <index>" makes this process one client; any other command line runs
    // the coordinator.
    if (argc == 4 && QByteArray(argv[1]) == "--client")
        return runClient(QString::fromUtf8(argv[2]), QByteArray(argv[3]).toInt());

    PrivateServer server;
    if (!server.available()) {
        std::printf("bench_server_load: skipped: no server (%s)\n", qPrintable(server.why()));
        return 0;
    }
    try {
        const QString uri = server.createDatabase("load");
        // The schema is created empty, without copying from a file.
        ServerSchema::Create(uri);
        ConnectionPtr setup = connect(uri);
        // Counters start at '0', so their sum after the run must equal the successful edits.
        for (int i = 1; i <= SharedContacts; ++i)
            setup->execute("INSERT INTO Contacts (ContactID, FirstName, Notes) VALUES (?, 'Shared', '0')", {i});

        QElapsedTimer wall;
        wall.start();
        std::vector<std::unique_ptr<QProcess>> clients;
        // All clients are started before any is waited on, so they run concurrently and the wall
        // clock covers the whole run.
        for (int c = 0; c < Clients; ++c) {
            clients.push_back(std::make_unique<QProcess>());
            clients.back()->start(QCoreApplication::applicationFilePath(), {"--client", uri, QString::number(c)});
        }
        int added = 0, calls = 0, deleted = 0, edited = 0, conflicts = 0, failed = 0;
        std::vector<double> saves;
        for (auto& client : clients) {
            // A client that has already finished returns at once, so the total wait is set by the
            // slowest client.
            client->waitForFinished(int(TimeBoundMs + 60000));
            const QStringList lines =
                QString::fromUtf8(client->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            const QString errors = QString::fromUtf8(client->readAllStandardError()).trimmed();
            if (!errors.isEmpty())
                std::printf("%s\n", qPrintable(errors));
            // A client with no output, one that crashed or was cut off, adds nothing to the
            // totals.
            if (lines.isEmpty())
                continue;
            // For "added 12 calls 12 deleted 3 edited 40 conflicts 5 failed 0", value(1) is 12 and
            // value(7) is 40; a short line gives an empty string for the missing tokens, which
            // toInt turns into 0.
            const QStringList f = lines.first().split(' ');
            added += f.value(1).toInt();
            calls += f.value(3).toInt();
            deleted += f.value(5).toInt();
            edited += f.value(7).toInt();
            conflicts += f.value(9).toInt();
            failed += f.value(11).toInt();
            for (int i = 1; i < lines.size(); ++i)
                saves.push_back(lines[i].toDouble());
        }
        const double seconds = wall.nsecsElapsed() / 1e9;
        // A call insert belongs to its add and is not counted as a separate operation; conflicts
        // and failures count as attempted operations.
        const int operations = added + deleted + edited + conflicts + failed;
        std::sort(saves.begin(), saves.end());
        // Index (n − 1) × 0.95, truncated: with 1001 saves, index 950.
        const double p95 = saves.empty() ? 0 : saves[size_t(double(saves.size() - 1) * 0.95)];
        const double median = saves.empty() ? 0 : saves[saves.size() / 2];

        const qlonglong contacts = scalar(setup, "SELECT count(*) FROM Contacts");
        const qlonglong callRows = scalar(setup, "SELECT count(*) FROM Calls");
        const qlonglong orphans =
            scalar(setup, "SELECT count(*) FROM Calls WHERE ContactID NOT IN (SELECT ContactID FROM Contacts)");
        // Each successful edit raises exactly one shared counter by one, so a sum below edited
        // means an edit overwrote another.
        const qlonglong counted =
            scalar(setup, "SELECT sum(CAST(Notes AS integer)) FROM Contacts WHERE FirstName = 'Shared'");
        std::printf("bench_server_load: %d clients, %d operations in %.1f s: %.0f operations/s\n", Clients, operations,
                    seconds, operations / seconds);
        std::printf("  added %d (with %d calls), edited %d, conflicts reported %d, deleted %d, failed %d\n", added,
                    calls, edited, conflicts, deleted, failed);
        std::printf("  save latency: median %.2f ms, 95th percentile %.2f ms over %zu saves\n", median, p95,
                    saves.size());
        std::printf("  contacts %lld (expected %d), calls %lld (expected %d), calls without contact %lld\n", contacts,
                    SharedContacts + added - deleted, callRows, calls - deleted, orphans);
        std::printf("  shared counters sum %lld, successful edits %d: %s\n", counted, edited,
                    counted == edited ? "no lost update" : "LOST UPDATES");
        const bool consistent = contacts == SharedContacts + added - deleted && callRows == calls - deleted &&
                                orphans == 0 && counted == edited && failed == 0;
        std::printf("  consistency: %s\n", consistent ? "ok" : "VIOLATED");
    } catch (const DataError& error) {
        std::printf("bench_server_load: %s\n", qPrintable(error.description()));
    }
    return 0;
}
