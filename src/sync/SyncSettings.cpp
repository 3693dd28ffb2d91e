/*
 * Keeps the address book's URL, user and interval in per-user QSettings. The password comes either
 * from a configured shell command or from the desktop keyring through QtKeychain. Keyring jobs run
 * to completion in a local event loop, so StoredPassword and StorePassword block their caller
 * until the keyring answers.
 */
#include "SyncSettings.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QProcess>
#include <QSettings>

namespace {

const QString kService = QStringLiteral("Telvarin address book sync");

QSettings settings()
{
    return QSettings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
}

QString keyringKey()
{
    // Built from the saved settings, so Save must run before StorePassword for a new user or URL,
    // or the password lands under the old entry.
    return SyncSettings::User() + u'@' + SyncSettings::Url();
}

void wait(QKeychain::Job& job)
{
    // The job lives on the caller's stack; with auto-delete it would delete itself after
    // finishing.
    job.setAutoDelete(false);
    QEventLoop loop;
    // Connected before start so that a job finishing at once still ends the loop.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

}  // namespace

namespace SyncSettings {

QString Url()
{
    return settings().value(QStringLiteral("Sync/Url")).toString().trimmed();
}

QString User()
{
    return settings().value(QStringLiteral("Sync/User")).toString().trimmed();
}

QString PasswordCommand()
{
    return settings().value(QStringLiteral("Sync/PasswordCommand")).toString().trimmed();
}

int IntervalMinutes()
{
    return qMax(0, settings().value(QStringLiteral("Sync/IntervalMinutes")).toInt());
}

void Save(const QString& url, const QString& user, int intervalMinutes)
{
    QSettings store = settings();
    store.setValue(QStringLiteral("Sync/Url"), url.trimmed());
    store.setValue(QStringLiteral("Sync/User"), user.trimmed());
    store.setValue(QStringLiteral("Sync/IntervalMinutes"), qMax(0, intervalMinutes));
}

std::optional<QString> StoredPassword(QString* why)
{
    if (const QString command = PasswordCommand(); !command.isEmpty()) {
        QProcess process;
        process.startCommand(command);
        // A command still running after 30 seconds, one that crashed, or one exiting non-zero
        // counts as failed; kill stops one that timed out.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            process.kill();
            // With no process error (it ran but exited non-zero) its stderr explains; otherwise
            // Qt's description of the start, crash or timeout is used.
            if (why)
                *why = QStringLiteral("The password command \"%1\" failed: %2")
                           .arg(command, process.error() == QProcess::UnknownError
                                             ? QString::fromLocal8Bit(process.readAllStandardError()).trimmed()
                                             : process.errorString());
            return std::nullopt;
        }
        // Only the first line of output counts, with carriage returns dropped, so the command's
        // own line ending is not part of the password.
        return QString::fromLocal8Bit(process.readAllStandardOutput()).section(u'\n', 0, 0).remove(u'\r');
    }
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(keyringKey());
    wait(job);
    if (job.error() != QKeychain::NoError) {
        if (why)
            *why = job.errorString();
        return std::nullopt;
    }
    return job.textData();
}

bool StorePassword(const QString& password, QString* why)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(keyringKey());
    job.setTextData(password);
    wait(job);
    if (job.error() != QKeychain::NoError) {
        if (why)
            *why = job.errorString();
        return false;
    }
    return true;
}

}  // namespace SyncSettings
