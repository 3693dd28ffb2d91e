/*
 * The create subcommand passes FILE, and whether --demo is set, to DatabaseFiles::create and
 * returns its exit code. Like convert, it ignores the CliContext, so it runs without a database
 * being chosen or present.
 */
#include "Commands.h"
#include "DatabaseFiles.h"

#include <QCoreApplication>

namespace {

class CreateCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("create"); }
    QString summary() const override
    {
        return QCoreApplication::translate(
            "telvarin-cli", "Creates a new database FILE with the everyday contact types (or demo data).");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("demo"),
                          QCoreApplication::translate("telvarin-cli", "Fills it with fictional contacts and calls.")});
        parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QCoreApplication::translate("telvarin-cli", "The new database; never overwritten."));
    }
    int run(const QCommandLineParser& parser, CliContext&) const override
    {
        const QStringList files = positional(parser, {QStringLiteral("FILE")});
        // Without --demo the file gets only the default contact types.
        return DatabaseFiles::create(files.at(0), parser.isSet(QStringLiteral("demo")));
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeCreateCommand()
{
    return std::make_unique<CreateCommand>();
}
