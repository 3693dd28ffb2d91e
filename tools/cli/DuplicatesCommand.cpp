/*
 * The duplicates subcommand opens the chosen database, asks DuplicateFinder for groups of likely
 * duplicate contacts, and prints them on standard output. With --json the output is an indented
 * JSON array; otherwise it is tab-separated lines under a header. Its exit code is 1 when flushing
 * standard output fails.
 */
#include "Commands.h"

#include "safety/DuplicateFinder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

class DuplicatesCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("duplicates"); }
    QString summary() const override
    {
        return QStringLiteral("Lists groups of contacts that are likely one person, and why.");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("json"), QStringLiteral("A JSON array of groups ({\"ContactIDs\": […], "
                                                                 "\"Reasons\": […]}) instead of one line a group.")});
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        positional(parser, {});
        const ConnectionPtr connection = context.open();
        const QList<DuplicateFinder::Group> groups = DuplicateFinder::Find(*connection);
        if (parser.isSet(QStringLiteral("json"))) {
            QJsonArray array;
            for (const DuplicateFinder::Group& group : groups) {
                QJsonArray ids;
                for (const qint64 id : group.ids)
                    ids.append(id);
                array.append(QJsonObject{{QStringLiteral("ContactIDs"), ids},
                                         {QStringLiteral("Reasons"), QJsonArray::fromStringList(group.reasons)}});
            }
            std::fputs(QJsonDocument(array).toJson(QJsonDocument::Indented).constData(), stdout);
        } else {
            std::printf("ContactIDs\tReasons\n");
            for (const DuplicateFinder::Group& group : groups) {
                QStringList ids;
                for (const qint64 id : group.ids)
                    ids.append(QString::number(id));
                // Example: a group of contacts 12 and 40 found by 'same name' and 'same phone'
                // prints '12 40', a tab, then 'same name; same phone'.
                std::printf("%s\t%s\n", qPrintable(ids.join(u' ')), qPrintable(group.reasons.join(QStringLiteral("; "))));
            }
        }
        // Write errors surface here, so output that could not be written ends with 1 rather than
        // 0.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeDuplicatesCommand()
{
    return std::make_unique<DuplicatesCommand>();
}
