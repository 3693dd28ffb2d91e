// Opening the whole Contacts table into a client-side record set and walking a clone over it,
// against a plain SELECT * through the SQLite C API in the same process; and the room the rows take
// against their size as text.
#include "support/LargeDatabase.h"

#include "data/Access1.h"
#include "data/DataError.h"
#include "data/Recordset.h"
#include "data/ShapeCommand.h"

#include <sqlite3.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// One Contacts table of kContacts rows is generated, along with kCalls calls. The raw scan and
// open-plus-walk each keep their fastest of kRounds rounds, not a median.
constexpr int kContacts = 100000;
constexpr int kCalls = 100000;
constexpr int kRounds = 3;

// Holds one pass over the table: its time, the summed text bytes of all non-NULL cells, and the
// rows stepped.
struct Scan {
    double ms = 0;
    qint64 textBytes = 0;
    qint64 rows = 0;
};

// What any reader of the table has to do at least: step through every row and touch every value.
Scan rawScan(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Here the timer starts after opening the database, so only prepare and stepping are timed.
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Contacts", -1, &statement, nullptr);
    Scan scan;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // sqlite3_column_text is called first so that sqlite3_column_bytes gives the length of
            // the text form. Numbers count as their decimal text, and NULL cells add nothing.
            if (sqlite3_column_text(statement, c))
                scan.textBytes += sqlite3_column_bytes(statement, c);
        }
        ++scan.rows;
    }
    sqlite3_finalize(statement);
    scan.ms = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return scan;
}

// The second field of /proc/self/statm is resident pages, multiplied here by the page size; for
// example, 25000 pages × 4096 = 102400000 bytes. It returns 0 when the file can't be opened or has
// fewer than two fields.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    try {
        QElapsedTimer timer;
        timer.start();
        const QString path = MakeLargeDatabase(dir.path(), kContacts, kCalls);
        std::printf("bench_recordset: %d contacts (28 columns), %d calls generated in %.0f ms\n", kContacts, kCalls,
                    msSince(timer));

        // Round 0 is always taken, so the initial ms of 0 never wins a comparison. After that,
        // only a faster scan replaces best.
        Scan best;
        for (int round = 0; round < kRounds; ++round) {
            const Scan scan = rawScan(path);
            if (round == 0 || scan.ms < best.ms)
                best = scan;
        }
        std::printf("  raw C API SELECT * scan:          %8.1f ms  (%lld rows, %.1f MB of text)\n", best.ms,
                    static_cast<long long>(best.rows), best.textBytes / 1e6);

        // One open connection serves every recordset, the search and the shape command below.
        ConnectionPtr connection = std::make_shared<Connection>();
        connection->open(Access1::BuildConnectionString(path));
        double bestOpen = 0, bestWalk = 0, bestTotal = 0;
        qint64 storeBytes = 0, rssDelta = 0;
        for (int round = 0; round < kRounds; ++round) {
            // Resident memory is sampled before the open. Only round 0's store size and memory
            // delta are kept.
            const qint64 rssBefore = residentBytes();
            timer.restart();
            auto contacts = std::make_shared<Recordset>();
            // A client-side cursor reads all rows at open, so the open time includes loading the
            // whole table.
            contacts->setCursorLocation(Recordset::adUseClient);
            contacts->open(QStringLiteral("Contacts"), connection, Recordset::adOpenDynamic,
                           Recordset::adLockOptimistic);
            const double open = msSince(timer);
            timer.restart();
            // The contact list's walk: a clone, seven values per row by position.
            RecordsetPtr list = contacts->clone();
            // The summed character count gives the walk's reads a visible result; a total of zero
            // prints a note.
            qint64 characters = 0;
            for (list->moveFirst(); !list->eof(); list->moveNext()) {
                for (int position : {0, 1, 2, 4, 5, 8, 9})
                    characters += list->field(position).toString().size();
            }
            const double walk = msSince(timer);
            // The best round is chosen by open plus walk, so both reported parts come from the
            // same round.
            if (round == 0 || open + walk < bestTotal) {
                bestOpen = open;
                bestWalk = walk;
                bestTotal = open + walk;
            }
            if (round == 0) {
                storeBytes = contacts->memoryUsage();
                rssDelta = residentBytes() - rssBefore;
            }
            if (characters == 0)
                std::printf("  (walk read nothing)\n");
        }
        std::printf("  Recordset open (all rows):        %8.1f ms\n", bestOpen);
        std::printf("  clone walk, 7 fields per row:     %8.1f ms\n", bestWalk);
        // The best total is divided by the best raw scan time; for example, 90 ms against 30 ms
        // prints 3.00.
        std::printf("  open + walk vs raw scan:          %8.2f x   (target: at most 3 x)\n", bestTotal / best.ms);
        // Both memory figures are divided by the raw scan's text bytes, not by a row count.
        std::printf("  rows held (compact store):        %8.1f MB = %.2f x the text (target: at most 3 x)\n",
                    storeBytes / 1e6, double(storeBytes) / double(best.textBytes));
        std::printf("  resident memory added by open:    %8.1f MB = %.2f x the text\n", rssDelta / 1e6,
                    double(rssDelta) / double(best.textBytes));

        // This recordset is opened without setCursorLocation. find starts at the first row and
        // looks for the contactid equal to kContacts.
        auto contacts = std::make_shared<Recordset>();
        contacts->open(QStringLiteral("Contacts"), connection, Recordset::adOpenDynamic, Recordset::adLockOptimistic);
        timer.restart();
        contacts->moveFirst();
        contacts->find(QStringLiteral("contactid=%1").arg(kContacts));
        std::printf("  find contactid=%d from the first: %6.1f ms\n", kContacts, msSince(timer));

        timer.restart();
        auto search = std::make_shared<Recordset>();
        // A static, read-only open of a LIKE 'zo%' match over four columns; recordCount gives the
        // hits.
        search->open(QStringLiteral("select * from contacts where FirstName like 'zo%' or LastName like 'zo%' or "
                                    "City like 'zo%' or Country like 'zo%'"),
                     connection, Recordset::adOpenStatic, Recordset::adLockReadOnly);
        std::printf("  search 'zo' over 4 columns:       %8.1f ms  (%d rows)\n", msSince(timer), search->recordCount());

        timer.restart();
        // The SHAPE command relates child rows to parent rows through FirstLetter. The parent row
        // count in the store is printed as the number of groups.
        const ShapedRows report = ExecuteShape(
            connection, QStringLiteral("SHAPE {SELECT * FROM `qryRep2A`}  AS cm2 APPEND ({SELECT * FROM `qryRep2B`}  "
                                       "AS cm2B RELATE 'FirstLetter' TO 'FirstLetter') AS cm2B"));
        std::printf("  call history shape, %d calls:  %8.1f ms  (%d groups)\n", kCalls, msSince(timer),
                    report.parent->rowCountInStore());
    } catch (const DataError& error) {
        std::fprintf(stderr, "bench_recordset: %s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
