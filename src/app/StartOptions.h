#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The program's command line: `telvarin [--database FILE]`, with `--help` and `--version`. Qt's own
// window-system options (-platform, -style, …) pass through to the application object. Parsed
// before any window-system connection is made, so help, version and usage errors work in a
// terminal without a display.
struct StartOptions {
    Q_DECLARE_TR_FUNCTIONS(StartOptions)
public:
    enum Action { Run, Help, Version, UsageError };
    Action action = Run;
    QString database;  // --database FILE; empty: the usual choice
    QString error;     // UsageError: what was wrong, one line

    // `arguments` as argv gives them, the program's name first.
    static StartOptions Parse(const QStringList& arguments);
    // The text of --help; needs a QCoreApplication for the program's name.
    static QString HelpText();
    static QString VersionText(const QString& version);
};
