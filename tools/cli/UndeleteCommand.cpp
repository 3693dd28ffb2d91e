/*
 * Implements the "undelete" command, which takes one contact key. run parses the key, looks up the
 * latest trash entry for it and restores that entry. It answers with exit code 1 when the database
 * keeps no trash or holds no entry for the key.
 */
#include "Commands.h"

#include "safety/Trash.h"

namespace {

class UndeleteCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("undelete"); }
    QString summary() const override
    {
        return QStringLiteral("Puts a deleted contact back from the trash, with its calls and its key.");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("The deleted contact's key (see trash)."));
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        const QString text = positional(parser, {QStringLiteral("ID")}).at(0);
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        // Text such as "abc", "0" or "-3" throws UsageError, which main turns into exit code 2.
        if (!ok || id <= 0)
            throw UsageError(QStringLiteral("'%1' is no contact key.").arg(text));
        const ConnectionPtr connection = context.open();
        // LatestEntry is only asked when the database keeps a trash. Both failures end in the same
        // "not in the trash" message.
        const auto entry = Trash::Available(*connection) ? Trash::LatestEntry(*connection, id) : std::nullopt;
        if (!entry) {
            CliContext::say(QStringLiteral("telvarin-cli: no contact with the key %1 is in the trash.").arg(id));
            return 1;
        }
        Trash::Restore(*connection, *entry);
        CliContext::say(QStringLiteral("Contact %1 is back.").arg(id));
        return 0;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeUndeleteCommand()
{
    return std::make_unique<UndeleteCommand>();
}
