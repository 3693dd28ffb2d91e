/*
 * Declares one factory for each subcommand; each returns a new CliCommand that the caller owns, so
 * the tool can build its list of commands from these calls.
 */
#pragma once

#include "CliCommand.h"

// The subcommands, one file each.
std::unique_ptr<CliCommand> makeCreateCommand();
std::unique_ptr<CliCommand> makeConvertCommand();
std::unique_ptr<CliCommand> makeImportCommand();
std::unique_ptr<CliCommand> makeExportCommand();
std::unique_ptr<CliCommand> makeListCommand();
std::unique_ptr<CliCommand> makeSyncCommand();
std::unique_ptr<CliCommand> makeBackupCommand();
std::unique_ptr<CliCommand> makeBackupsCommand();
std::unique_ptr<CliCommand> makeRestoreCommand();
std::unique_ptr<CliCommand> makeTrashCommand();
std::unique_ptr<CliCommand> makeUndeleteCommand();
std::unique_ptr<CliCommand> makeDuplicatesCommand();
std::unique_ptr<CliCommand> makeMergeCommand();
