#pragma once

#include "data/Connection.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

// A command line that does not say what to do: its message, then exit code 2 with the usage.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// What every subcommand may use: the database the program itself would open (or the one named with
// --database), and the error stream for messages.
class CliContext {
public:
    explicit CliContext(const QString& databaseOption) : m_databaseOption(databaseOption) {}

    // An open connection to that database. Throws DataError; a user's database that start-up has
    // not made yet is a DataError that says how to make one.
    ConnectionPtr open();
    // Makes that database the one Access1 opens (for the jobs that open connections of their own).
    void choose();
    // Where that database is, for messages: the file, or the server's address without a password.
    QString describe() const;

    static void say(const QString& message, std::FILE* stream = stderr);  // one line, on the error stream

private:
    QString m_databaseOption;
    bool m_chosen = false;
};

// One subcommand of telvarin-cli: `telvarin-cli [--database FILE] <name> <its options and arguments>`.
// A new capability adds a class of its own (a file in tools/cli) and one line in CliCommand::all().
class CliCommand {
public:
    virtual ~CliCommand() = default;

    virtual QString name() const = 0;
    virtual QString summary() const = 0;  // one line for the list of commands
    // Its options and positional arguments (for its own --help).
    virtual void describe(QCommandLineParser& parser) const = 0;
    // Runs on the parsed command line: 0 on success, 1 on failure (told on the error stream). Throws
    // UsageError for arguments that do not fit, DataError and FormatError for what went wrong.
    virtual int run(const QCommandLineParser& parser, CliContext& context) const = 0;

    // Every subcommand, in the order --help lists them.
    static const std::vector<std::unique_ptr<CliCommand>>& all();

    // The positional arguments, exactly `names.size()` of them (throws UsageError otherwise).
    static QStringList positional(const QCommandLineParser& parser, const QStringList& names);
};
