/*
 * Defines the backups subcommand, which lists the backups in the folder SafetySettings gives for
 * the chosen database's path. They are printed in the order Backups::List returns them. Output
 * goes to standard output, either as tab-separated columns under a header line or, with --json, as
 * one indented JSON array.
 */
#include "Commands.h"

#include "safety/Backups.h"
#include "safety/SafetySettings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

class BackupsCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("backups"); }
    QString summary() const override { return QStringLiteral("Lists the database's backups, newest first."); }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("json"), QStringLiteral("A JSON array instead of tab-separated columns.")});
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        positional(parser, {});
        const ConnectionPtr connection = context.open();
        const QString folder = SafetySettings::BackupFolder(connection->databasePath());
        const QList<Backups::Backup> backups = Backups::List(folder);
        if (parser.isSet(QStringLiteral("json"))) {
            QJsonArray array;
            // Each backup becomes one object with the keys File, Taken, Reason and Size, so
            // scripts read fields by name rather than by column position.
            for (const Backups::Backup& backup : backups)
                array.append(QJsonObject{{QStringLiteral("File"), QDir::toNativeSeparators(backup.path)},
                                         {QStringLiteral("Taken"), backup.taken.toString(Qt::ISODate)},
                                         {QStringLiteral("Reason"), backup.reason},
                                         {QStringLiteral("Size"), backup.size}});
            std::fputs(QJsonDocument(array).toJson(QJsonDocument::Indented).constData(), stdout);
        } else {
            // The header names the columns in the same order as the printf below, and Size is
            // printed with %lld.
            std::printf("Taken\tReason\tSize\tFile\n");
            for (const Backups::Backup& backup : backups)
                std::printf("%s\t%s\t%lld\t%s\n", qPrintable(backup.taken.toString(Qt::ISODate)),
                            qPrintable(backup.reason), backup.size, qPrintable(QDir::toNativeSeparators(backup.path)));
        }
        // A failed write to standard output may only show up at the flush, so its result decides
        // the exit code: 0 when everything was written, 1 otherwise.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeBackupsCommand()
{
    return std::make_unique<BackupsCommand>();
}
