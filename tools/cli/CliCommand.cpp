/*
 * Holds the list of every subcommand and the shared check on positional arguments. Each command's
 * factory from Commands.h is called once, and all() keeps the results for the life of the program.
 */
#include "CliCommand.h"

#include "Commands.h"

#include <QCoreApplication>

const std::vector<std::unique_ptr<CliCommand>>& CliCommand::all()
{
    // The function-local static is built on the first call only. Its push order is the order
    // --help lists the commands.
    static const std::vector<std::unique_ptr<CliCommand>> commands = [] {
        std::vector<std::unique_ptr<CliCommand>> list;
        list.push_back(makeCreateCommand());
        list.push_back(makeConvertCommand());
        list.push_back(makeImportCommand());
        list.push_back(makeExportCommand());
        list.push_back(makeListCommand());
        list.push_back(makeSyncCommand());
        list.push_back(makeBackupCommand());
        list.push_back(makeBackupsCommand());
        list.push_back(makeRestoreCommand());
        list.push_back(makeTrashCommand());
        list.push_back(makeUndeleteCommand());
        list.push_back(makeDuplicatesCommand());
        list.push_back(makeMergeCommand());
        return list;
    }();
    return commands;
}

QStringList CliCommand::positional(const QCommandLineParser& parser, const QStringList& names)
{
    const QStringList values = parser.positionalArguments();
    // For names {"FILE", "TABLE"} and one value, names.at(1) yields "TABLE is missing."; with
    // three values, the message quotes the third. An empty names list rejects any argument.
    if (values.size() < names.size())
        throw UsageError(QCoreApplication::translate("telvarin-cli", "%1 is missing.").arg(names.at(values.size())));
    if (values.size() > names.size())
        throw UsageError(
            QCoreApplication::translate("telvarin-cli", "Unexpected argument '%1'.").arg(values.at(names.size())));
    return values;
}
