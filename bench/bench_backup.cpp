// A backup of the whole database (the program's: its own connection, SQLite's online backup, the
// copy checked with quick_check, renamed into place, old ones pruned) against the sqlite3 shell's
// `.backup` of the same file. At the smallest size also 100 trials of kill -9 at a random moment
// during a backup: how many left a damaged database or a damaged backup behind.
#include "support/BenchRun.h"

#include "database/Access1.h"
#include "safety/Backups.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <signal.h>

namespace {

int killTrials(const QString& database, const QString& program)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Backups");
    int damaged = 0;
    QRandomGenerator random(7);
    for (int trial = 0; trial < 100; ++trial) {
        QProcess child;
        child.start(program, {"--backup-loop", database, folder});
        child.waitForStarted();
        QThread::msleep(5 + random.bounded(120));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        if (!Backups::Check(Access1::BuildConnectionString(database), database).isEmpty())
            ++damaged;
        for (const Backups::Backup& backup : Backups::List(folder))
            if (!Backups::Check(Access1::BuildConnectionString(database), backup.path).isEmpty())
                ++damaged;
    }
    return damaged;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The child of a kill trial: backups one after another until it is killed.
    if (argc == 4 && QByteArray(argv[1]) == "--backup-loop") {
        const QString text = Access1::BuildConnectionString(QString::fromLocal8Bit(argv[2]));
        for (int i = 0;; ++i)
            Backups::Take(text, QString::fromLocal8Bit(argv[3]), "trial",
                          QDateTime::currentDateTimeUtc().addSecs(i));
    }
    return BenchRun::Main(argc, argv, "Backup (ms)", [](int contacts) {
        const QString database = BenchRun::Folder(contacts) + "/Contacts.mdb";
        const QString text = Access1::BuildConnectionString(database);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Backups");
        int round = 0;
        const double program = BenchRun::MedianMs(3, [&] {
            Backups::Take(text, folder, "bench", QDateTime::currentDateTimeUtc().addSecs(++round));
        });
        const QString shell = QStandardPaths::findExecutable("sqlite3");
        double raw = 0;
        if (!shell.isEmpty()) {
            raw = BenchRun::MedianMs(3, [&] {
                const QString target = dir.filePath(QStringLiteral("shell-%1.mdb").arg(++round));
                QProcess::execute(shell, {database, QStringLiteral(".backup '%1'").arg(target)});
            });
        }
        BenchRun::Print("backup vs sqlite3 .backup", contacts, program, raw);
        BenchRun::Note("  file size", contacts,
                       QStringLiteral("%1 MiB").arg(double(QFileInfo(database).size()) / 1048576.0, 0, 'f', 1));
        if (contacts <= 10000)
            BenchRun::Note("  kill -9 during a backup, 100 trials", contacts,
                           QStringLiteral("%1 damaged database(s) or backup(s)")
                               .arg(killTrials(database, QCoreApplication::applicationFilePath())));
    });
}
