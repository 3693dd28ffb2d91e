#pragma once

#include "CliCommand.h"

// The subcommands, one file each.
std::unique_ptr<CliCommand> makeCreateCommand();
std::unique_ptr<CliCommand> makeConvertCommand();
std::unique_ptr<CliCommand> makeImportCommand();
std::unique_ptr<CliCommand> makeExportCommand();
std::unique_ptr<CliCommand> makeListCommand();
std::unique_ptr<CliCommand> makeSyncCommand();
