/*
 * Defines the backup subcommand, which takes no positional arguments. It opens the chosen database
 * only to learn its path, and SafetySettings turns that path into the backup folder. Backups::Take
 * then copies the database there with the --reason text (default "manual") and the current UTC
 * time. The new file's path is reported on the error stream.
 */
#include "Commands.h"

#include "database/Access1.h"
#include "safety/Backups.h"
#include "safety/SafetySettings.h"

#include <QDir>

namespace {

class BackupCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("backup"); }
    QString summary() const override { return QStringLiteral("Copies the database into the backup folder now."); }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("reason"), QStringLiteral("Why, as the list of backups shows it."),
                          QStringLiteral("TEXT"), QStringLiteral("manual")});
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        positional(parser, {});
        const ConnectionPtr connection = context.open();
        const QString folder = SafetySettings::BackupFolder(connection->databasePath());
        // Take is given the connection string Access1 builds, not the connection opened above, so
        // it copies whichever database Access1 is set to open.
        const Backups::Backup backup = Backups::Take(Access1::BuildConnectionString(), folder,
                                                     parser.value(QStringLiteral("reason")),
                                                     QDateTime::currentDateTimeUtc());
        CliContext::say(QStringLiteral("Backed up to %1").arg(QDir::toNativeSeparators(backup.path)));
        return 0;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeBackupCommand()
{
    return std::make_unique<BackupCommand>();
}
