/*
 * The sync subcommand runs SyncEngine against the address book stored in SyncSettings. It builds
 * SyncOptions from the settings and from the --empty-server and --timeout flags, and fetches the
 * stored password when a user is set. It then opens the chosen database and runs the engine,
 * catching SyncError. The counts are printed as JSON or as a plain line, and the exit code is 0
 * only when there was no error, no conflict and no problem.
 */
#include "Commands.h"

#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class SyncCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("sync"); }
    QString summary() const override
    {
        return QStringLiteral("Syncs the contacts with the address book in the settings (CardDAV).");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("json"), QStringLiteral("Prints the counts as one JSON object.")});
        parser.addOption({QStringLiteral("empty-server"),
                          QStringLiteral("When the server suddenly holds none of the synced contacts: delete them here "
                                         "too (delete) or send them again (send). Without it the sync stops."),
                          QStringLiteral("delete|send")});
        parser.addOption({QStringLiteral("timeout"), QStringLiteral("Seconds a server may take to answer (30)."),
                          QStringLiteral("SECONDS")});
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        positional(parser, {});
        SyncOptions options;
        options.url = QUrl(SyncSettings::Url());
        options.user = SyncSettings::User();
        // Without the flag, options.emptyServer keeps its default from SyncOptions.
        if (parser.isSet(QStringLiteral("empty-server"))) {
            const QString choice = parser.value(QStringLiteral("empty-server"));
            if (choice == QLatin1String("delete"))
                options.emptyServer = SyncOptions::EmptyServer::DeleteHere;
            else if (choice == QLatin1String("send"))
                options.emptyServer = SyncOptions::EmptyServer::SendAgain;
            else
                throw UsageError(QStringLiteral("--empty-server takes delete or send, not '%1'.").arg(choice));
        }
        if (parser.isSet(QStringLiteral("timeout"))) {
            bool ok = false;
            const double seconds = parser.value(QStringLiteral("timeout")).toDouble(&ok);
            if (!ok || seconds <= 0)
                throw UsageError(QStringLiteral("--timeout takes a number of seconds, not '%1'.")
                                     .arg(parser.value(QStringLiteral("timeout"))));
            // Example: '--timeout 2.5' gives 2500 ms; the conversion to int truncates any fraction
            // of a millisecond.
            options.timeoutMs = int(seconds * 1000);
        }
        // The password is looked up only when a user name is set.
        if (!options.user.isEmpty()) {
            QString why;
            const std::optional<QString> password = SyncSettings::StoredPassword(&why);
            // A missing password stops the sync only when a password command is configured, and
            // then why explains the reason; otherwise an empty password is used.
            if (!password && !SyncSettings::PasswordCommand().isEmpty()) {
                CliContext::say(why);
                return 1;
            }
            options.password = password.value_or(QString());
        }

        const ConnectionPtr connection = context.open();
        SyncCounts counts;
        QString failure;
        // counts is assigned only if run() returns, so after a SyncError it keeps its
        // default-constructed values and failure holds the message.
        try {
            SyncEngine engine(*connection, options);
            counts = engine.run();
        } catch (const SyncError& error) {
            failure = error.message();
        }
        if (parser.isSet(QStringLiteral("json"))) {
            QJsonObject object{{QStringLiteral("sent"), counts.sent},
                               {QStringLiteral("received"), counts.received},
                               {QStringLiteral("merged"), counts.merged},
                               {QStringLiteral("conflicts"), counts.conflicts},
                               {QStringLiteral("deletedHere"), counts.deletedHere},
                               {QStringLiteral("deletedThere"), counts.deletedThere},
                               {QStringLiteral("requests"), counts.requests},
                               {QStringLiteral("problems"), QJsonArray::fromStringList(counts.problems)}};
            // With --json a failure also appears in the object as 'error', besides being said
            // below.
            if (!failure.isEmpty())
                object.insert(QStringLiteral("error"), failure);
            std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
        } else if (failure.isEmpty()) {
            std::printf("sent %d, received %d, merged %d, conflicts %d, deleted here %d, deleted there %d\n",
                        counts.sent, counts.received, counts.merged, counts.conflicts, counts.deletedHere,
                        counts.deletedThere);
        }
        // Problems are said in both modes, before any failure message.
        for (const QString& problem : std::as_const(counts.problems))
            CliContext::say(problem);
        if (!failure.isEmpty()) {
            CliContext::say(failure);
            return 1;
        }
        // Conflicts left waiting for a choice make the exit code 1 even when no error occurred.
        if (counts.conflicts > 0) {
            CliContext::say(QStringLiteral("%1 contact(s) changed differently on both sides wait for a choice: open "
                                           "Telvarin and choose File → Sync Now.")
                                .arg(counts.conflicts));
            return 1;
        }
        return counts.problems.isEmpty() ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeSyncCommand()
{
    return std::make_unique<SyncCommand>();
}
