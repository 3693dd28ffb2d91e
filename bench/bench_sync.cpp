// The address-book sync against a private Radicale on 127.0.0.1: the first sync of N contacts up
// (every contact a PUT) and down (a listing and addressbook-multiget in batches), and a sync with
// nothing changed (one request). Beside each, the same requests sent by a plain script
// (bench/sync_raw.py), and the ratio, with the processor time of each side and the load average
// (the machine may be busy with other work). TELVARIN_BENCH_SYNC_SIZE picks N (10,000).
//
// Radicale checks a new card's UID against every card of the address book on each PUT, which makes
// sending n cards cost n*n/2 file reads on the server; bench/radicale_uid_index.py answers that check
// from an index, and the server runs with it unless TELVARIN_BENCH_SYNC_STOCK is set. With
// TELVARIN_BENCH_SYNC_DOWN_ONLY the cards are put in the server's folder directly (as the program
// writes them) and only the sync down and the sync with nothing changed are measured.
#include "support/BenchRun.h"
#include "sync/Radicale.h"

#include "data/Connection.h"
#include "database/Schema.h"
#include "database/Access1.h"
#include "sync/SyncCard.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

struct Raw {
    double ms = 0;
    int requests = 0;
};

// Processor seconds of this process, or of its children that ended.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// Processor time of the program (`self`) and of the script (`children`) over one step.
struct Cpu {
    double self = cpuSeconds(RUSAGE_SELF);
    double children = cpuSeconds(RUSAGE_CHILDREN);
    void print(const char* what)
    {
        std::printf("    processor time of %s: program %.2f s, script %.2f s; load average %s\n", what,
                    cpuSeconds(RUSAGE_SELF) - self, cpuSeconds(RUSAGE_CHILDREN) - children, qPrintable(loadAverage()));
        *this = Cpu();
    }
};

Raw script(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral(TELVARIN_SOURCE_DIR "/bench/sync_raw.py")} + arguments);
    process.waitForFinished(-1);
    const QStringList figures = QString::fromLatin1(process.readAllStandardOutput()).split(u' ');
    return {figures.value(0).toDouble(), figures.value(1).toInt()};
}

ConnectionPtr open(const QString& path)
{
    auto connection = std::make_shared<Connection>();
    connection->open(Access1::BuildConnectionString(path));
    return connection;
}

SyncOptions options(const Radicale& server, const QString& book)
{
    SyncOptions options;
    options.url = QUrl(server.base() + book);
    options.user = QStringLiteral("alice");
    options.password = QStringLiteral("x");
    options.timeoutMs = 120000;
    return options;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int contacts = qEnvironmentVariableIsSet("TELVARIN_BENCH_SYNC_SIZE")
                             ? qEnvironmentVariableIntValue("TELVARIN_BENCH_SYNC_SIZE")
                             : 10000;
    const bool stock = qEnvironmentVariableIsSet("TELVARIN_BENCH_SYNC_STOCK");
    Radicale server(stock ? QString() : QStringLiteral("radicale_uid_index"), QStringLiteral(TELVARIN_SOURCE_DIR "/bench"));
    if (!server.running()) {
        std::printf("Radicale cannot start here: no sync figures.\n");
        return 0;
    }
    QTemporaryDir work;
    const QString here = work.path() + QStringLiteral("/Here.mdb");
    QFile::copy(BenchRun::Folder(contacts) + QStringLiteral("/Contacts.mdb"), here);
    const QString empty = work.path() + QStringLiteral("/Empty.mdb");
    Schema::CreateDatabase(empty, false);
    for (const char* book : {"/alice/up/", "/alice/raw/"})
        Phone(server.base(), QString::fromLatin1(book)).create();
    std::printf("Sync with a private Radicale (%s), %d contacts; load average %s\n",
                stock ? "its own storage" : "UID check from an index", contacts, qPrintable(loadAverage()));
    Cpu cpu;

    ConnectionPtr connection = open(here);
    QElapsedTimer clock;
    if (qEnvironmentVariableIsSet("TELVARIN_BENCH_SYNC_DOWN_ONLY")) {
        const QString folder = server.folder() + QStringLiteral("/collection-root/alice/up/");
        for (const LocalContact& contact : SyncStore(*connection).contacts()) {
            QFile file(folder + contact.uid + QStringLiteral(".vcf"));
            file.open(QIODevice::WriteOnly);
            file.write(SyncCard::write(contact.fields, contact.uid, {}));
        }
        Phone(server.base(), QStringLiteral("/alice/up/")).names();  // the server reads them once, untimed
        cpu = Cpu();
    } else {
        // Up: every contact a card.
        clock.start();
        const SyncCounts up = SyncEngine(*connection, options(server, QStringLiteral("/alice/up/"))).run();
        const double upMs = double(clock.elapsed());
        // The script sends the same cards.
        const QString cards = work.path() + QStringLiteral("/cards");
        QDir().mkpath(cards);
        {
            SyncStore store(*connection);
            for (const SyncItem& item : store.items()) {
                QFile file(cards + u'/' + item.href.section(u'/', -1));
                file.open(QIODevice::WriteOnly);
                file.write(SyncCard::write(item.base, item.uid, item.kept));
            }
        }
        const Raw rawUp = script({QStringLiteral("put"), server.base() + QStringLiteral("/alice/raw/"), cards});
        BenchRun::Print("First sync up: every contact sent (vs the same PUTs from a script)", contacts, upMs, rawUp.ms);
        std::printf("    %d sent in %d requests; the script %d requests\n", up.sent, up.requests, rawUp.requests);
        cpu.print("the first sync up");
    }

    // Down: an empty book takes every card. The server's first full listing and first reading of the
    // cards write its caches (sync-token history, parsed cards): an untimed pass of the script does
    // that, so that neither side measured pays for it.
    script({QStringLiteral("down"), server.base() + QStringLiteral("/alice/up/")});
    cpu = Cpu();
    ConnectionPtr fresh = open(empty);
    clock.start();
    const SyncCounts down = SyncEngine(*fresh, options(server, QStringLiteral("/alice/up/"))).run();
    const double downMs = double(clock.elapsed());
    const Raw rawDown = script({QStringLiteral("down"), server.base() + QStringLiteral("/alice/up/")});
    BenchRun::Print("First sync down: every card received (vs listing + multiget from a script)", contacts, downMs,
                    rawDown.ms);
    std::printf("    %d received in %d requests; the script %d requests\n", down.received, down.requests,
                rawDown.requests);
    cpu.print("the first sync down");

    // Nothing changed: one request. The two sides take turns, after an untimed turn of each, so that
    // neither meets the server (or the machine's other work) in a better moment.
    const QString token = SyncStore(*fresh).state(QStringLiteral("SyncToken"));
    int requests = 0;
    QList<double> program;
    QList<double> raw;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer one;
        one.start();
        requests = SyncEngine(*fresh, options(server, QStringLiteral("/alice/up/"))).run().requests;
        const double ms = double(one.nsecsElapsed()) / 1e6;
        const double scriptMs = script({QStringLiteral("nochange"), server.base() + QStringLiteral("/alice/up/"), token}).ms;
        if (i > 0) {
            program.append(ms);
            raw.append(scriptMs);
        }
    }
    std::sort(program.begin(), program.end());
    std::sort(raw.begin(), raw.end());
    const double noChange = program.at(program.size() / 2);
    const double rawNoChange = raw.at(raw.size() / 2);
    BenchRun::Print("Sync with nothing changed (vs one sync-collection from a script)", contacts, noChange, rawNoChange);
    std::printf("    %d request(s)\n", requests);
    cpu.print("6 syncs with nothing changed and 6 scripts");
    return 0;
}
