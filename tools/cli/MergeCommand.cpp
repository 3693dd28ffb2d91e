/*
 * The merge subcommand folds two or more contacts into one. It parses and checks the IDs and
 * --keep before touching the database. It then opens the database, prepares a ContactMerge plan,
 * applies KeepKeptValues to it, takes a backup labelled 'before merge', and only then applies the
 * plan.
 */
#include "Commands.h"

#include "database/Access1.h"
#include "safety/Backups.h"
#include "safety/ContactMerge.h"
#include "safety/SafetySettings.h"

namespace {

class MergeCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("merge"); }
    QString summary() const override
    {
        return QStringLiteral("Merges contacts into one; the others go to the trash with their calls moved.");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("keep"),
                          QStringLiteral("The contact kept (default: the first ID). Where fields differ its value "
                                         "stays and the others are added to its Notes."),
                          QStringLiteral("ID")});
        parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("Two or more contact keys."),
                                     QStringLiteral("ID ID…"));
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        QList<qint64> ids;
        for (const QString& text : parser.positionalArguments()) {
            bool ok = false;
            const qint64 id = text.toLongLong(&ok);
            // Zero, negative and non-numeric keys are usage errors; a key given twice is kept
            // once, in the order it first appeared.
            if (!ok || id <= 0)
                throw UsageError(QStringLiteral("'%1' is no contact key.").arg(text));
            if (!ids.contains(id))
                ids.append(id);
        }
        // Example: 'merge 5 5' leaves a single key and fails here, while 'merge 5 7 5' merges 7
        // into 5.
        if (ids.size() < 2)
            throw UsageError(QStringLiteral("Two or more different contact keys are needed."));
        qint64 keep = ids.front();
        if (parser.isSet(QStringLiteral("keep"))) {
            bool ok = false;
            keep = parser.value(QStringLiteral("keep")).toLongLong(&ok);
            // A --keep outside the list, such as 9 for 'merge 5 7', is refused.
            if (!ok || !ids.contains(keep))
                throw UsageError(QStringLiteral("--keep must name one of the contacts merged."));
        }
        const ConnectionPtr connection = context.open();
        ContactMerge::Plan plan = ContactMerge::Prepare(*connection, ids, keep);
        ContactMerge::KeepKeptValues(plan);
        // The backup comes after planning and before Apply, so it holds the contacts as they were
        // before any change.
        Backups::Take(Access1::BuildConnectionString(), SafetySettings::BackupFolder(connection->databasePath()),
                      QStringLiteral("before merge"), QDateTime::currentDateTimeUtc());
        ContactMerge::Apply(*connection, plan);
        // ids.size() - 1 counts the contacts folded in, so 'merge 5 7 8' reports 2 merged into 5.
        CliContext::say(QStringLiteral("Merged %1 contact(s) into %2; the others are in the trash.")
                            .arg(ids.size() - 1)
                            .arg(keep));
        return 0;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeMergeCommand()
{
    return std::make_unique<MergeCommand>();
}
