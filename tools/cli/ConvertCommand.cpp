/*
 * The convert subcommand takes the positional arguments OLD and NEW and hands them to
 * DatabaseFiles::convert, whose 0 or 1 becomes the exit code. It leaves the CliContext unused,
 * since it works only on the two named files and not on the chosen database.
 */
#include "Commands.h"
#include "DatabaseFiles.h"

#include <QCoreApplication>

namespace {

class ConvertCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("convert"); }
    QString summary() const override
    {
        return QCoreApplication::translate(
            "telvarin-cli", "Creates the database NEW from OLD, the database of an earlier version (Access).");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addPositionalArgument(
            QStringLiteral("OLD"),
            QCoreApplication::translate("telvarin-cli", "The earlier version's Contacts.mdb; only read."));
        parser.addPositionalArgument(
            QStringLiteral("NEW"), QCoreApplication::translate("telvarin-cli", "The new database; never overwritten."));
    }
    int run(const QCommandLineParser& parser, CliContext&) const override
    {
        // at(0) is OLD and at(1) is NEW, in the order the names are listed.
        const QStringList files = positional(parser, {QStringLiteral("OLD"), QStringLiteral("NEW")});
        return DatabaseFiles::convert(files.at(0), files.at(1));
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeConvertCommand()
{
    return std::make_unique<ConvertCommand>();
}
