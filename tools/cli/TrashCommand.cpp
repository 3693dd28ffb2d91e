/*
 * Implements the "trash" command, which lists the deleted contacts a database keeps. run opens the
 * connection from the context and stops with exit code 1 when that database keeps no deleted
 * contacts. Otherwise it purges entries past the configured keep period, measured from the current
 * UTC time. It then prints the remaining entries to standard output as an indented JSON array or
 * as tab-separated rows under a header. makeTrashCommand hands the command out as a CliCommand.
 */
#include "Commands.h"

#include "safety/SafetySettings.h"
#include "safety/Trash.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

class TrashCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("trash"); }
    QString summary() const override
    {
        return QStringLiteral("Lists the deleted contacts kept in the trash (undelete puts one back).");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("json"), QStringLiteral("A JSON array instead of tab-separated columns.")});
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        // The empty list means the command takes no positional arguments.
        positional(parser, {});
        const ConnectionPtr connection = context.open();
        if (!Trash::Available(*connection)) {
            CliContext::say(QStringLiteral("telvarin-cli: %1 keeps no deleted contacts.").arg(context.describe()));
            return 1;
        }
        // Purge runs before List, so entries older than TrashKeepDays are dropped before they
        // could be printed.
        Trash::Purge(*connection, SafetySettings::TrashKeepDays(), QDateTime::currentDateTimeUtc());
        const QList<Trash::Entry> entries = Trash::List(*connection);
        if (parser.isSet(QStringLiteral("json"))) {
            QJsonArray array;
            for (const Trash::Entry& entry : entries)
                array.append(QJsonObject{{QStringLiteral("ContactID"), entry.contactId},
                                         {QStringLiteral("Name"), entry.name},
                                         {QStringLiteral("CompanyName"), entry.company},
                                         {QStringLiteral("DeletedAt"), entry.deletedAt.toString(Qt::ISODate)},
                                         {QStringLiteral("Calls"), entry.calls},
                                         {QStringLiteral("MergedInto"), entry.mergedInto
                                                                            ? QJsonValue(entry.mergedInto)
                                                                            : QJsonValue()}});
            std::fputs(QJsonDocument(array).toJson(QJsonDocument::Indented).constData(), stdout);
        } else {
            // The column names match the JSON keys in the same order.
            std::printf("ContactID\tName\tCompanyName\tDeletedAt\tCalls\tMergedInto\n");
            for (const Trash::Entry& entry : entries)
                std::printf("%lld\t%s\t%s\t%s\t%d\t%s\n", entry.contactId,
                            qPrintable(QString(entry.name).replace(u'\t', u' ')),
                            qPrintable(QString(entry.company).replace(u'\t', u' ')),
                            qPrintable(entry.deletedAt.toString(Qt::ISODate)), entry.calls,
                            entry.mergedInto ? qPrintable(QString::number(entry.mergedInto)) : "");
        }
        // A failed flush turns into exit code 1, so a write error on standard output is not
        // reported as success.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeTrashCommand()
{
    return std::make_unique<TrashCommand>();
}
