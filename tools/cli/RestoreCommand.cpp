/*
 * The restore subcommand opens the chosen database to learn its backup folder. It resolves BACKUP
 * either as a path or as a name inside that folder, and hands the absolute file path to
 * Backups::Restore.
 */
#include "Commands.h"

#include "database/Access1.h"
#include "safety/Backups.h"
#include "safety/SafetySettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

class RestoreCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("restore"); }
    QString summary() const override
    {
        return QStringLiteral("Puts a backup in the database's place, backing the database up first.");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addPositionalArgument(QStringLiteral("BACKUP"),
                                     QStringLiteral("The backup: a file, or a name in the backup folder."));
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        const QString named = positional(parser, {QStringLiteral("BACKUP")}).at(0);
        const ConnectionPtr connection = context.open();
        const QString folder = SafetySettings::BackupFolder(connection->databasePath());
        QString file = named;
        // A path that exists wins; otherwise the name is tried in the backup folder, so 'restore
        // x.db' finds folder/x.db when there is no x.db in the current folder.
        if (!QFileInfo::exists(file) && QFileInfo::exists(QDir(folder).filePath(named)))
            file = QDir(folder).filePath(named);
        // Neither a folder nor a missing name reaches Restore; the message shows the name as it
        // was given.
        if (!QFileInfo(file).isFile()) {
            CliContext::say(QStringLiteral("telvarin-cli: there is no backup '%1'.").arg(named));
            return 1;
        }
        Backups::Restore(Access1::BuildConnectionString(), folder, QFileInfo(file).absoluteFilePath(),
                         QDateTime::currentDateTimeUtc());
        CliContext::say(QStringLiteral("Restored %1 into %2").arg(QDir::toNativeSeparators(file), context.describe()));
        return 0;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeRestoreCommand()
{
    return std::make_unique<RestoreCommand>();
}
