/*
 * Turns the command line into a StartOptions value and builds the help and version texts.
 * makeParser builds the same parser for Parse and HelpText, so the help lists exactly the options
 * that are accepted. Parse checks in a fixed order: parse errors, help, version, stray arguments,
 * then the --database value. The first match decides the action.
 */
#include "StartOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <memory>

namespace {

std::unique_ptr<QCommandLineParser> makeParser()
{
    auto parser = std::make_unique<QCommandLineParser>();
    parser->setApplicationDescription(
        StartOptions::tr("Telvarin keeps a contact database and a log of the telephone calls made to each contact."));
    // Single-dash words such as "-platform xcb" are read as one long option, not as the letters -p
    // -l -a.
    parser->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser->addHelpOption();
    parser->addVersionOption();
    parser->addOption(
        {QStringLiteral("database"),
         StartOptions::tr("Opens FILE instead of the database chosen by the settings or the program folder."),
         StartOptions::tr("FILE")});
    // Qt reads these itself when it connects to the window system.
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "display", "style", "stylesheet", "session", "geometry"}) {
        // Registered so that the parser accepts these options and consumes their values instead of
        // reporting an unknown option or a stray argument.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser->addOption(option);
    }
    // These Qt options are plain switches with no value.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser->addOption(option);
    }
    return parser;
}

}  // namespace

StartOptions StartOptions::Parse(const QStringList& arguments)
{
    StartOptions options;
    const auto parser = makeParser();
    // For example an unknown option, or --database with no value after it.
    if (!parser->parse(arguments)) {
        options.action = UsageError;
        options.error = parser->errorText();
        return options;
    }
    // Help and version win over everything after them, so "telvarin --help extra" shows help
    // rather than a usage error.
    if (parser->isSet(QStringLiteral("help")) || parser->isSet(QStringLiteral("help-all"))) {
        options.action = Help;
        return options;
    }
    if (parser->isSet(QStringLiteral("version"))) {
        options.action = Version;
        return options;
    }
    if (!parser->positionalArguments().isEmpty()) {
        options.action = UsageError;
        // For example "telvarin contacts.mdb" gives "Unexpected argument 'contacts.mdb'."
        options.error = tr("Unexpected argument '%1'.").arg(parser->positionalArguments().constFirst());
        return options;
    }
    options.database = parser->value(QStringLiteral("database"));
    // An explicit but blank path such as --database " " is an error; leaving the option out keeps
    // database empty and the action Run.
    if (parser->isSet(QStringLiteral("database")) && options.database.trimmed().isEmpty()) {
        options.action = UsageError;
        options.error = tr("--database needs the path of a database file.");
    }
    return options;
}

QString StartOptions::HelpText()
{
    // The program by its name, as a person types it, rather than the path it was started by.
    QString text = makeParser()->helpText();
    // An empty program name is skipped, because indexOf of an empty text would match at 0.
    const QString started = QCoreApplication::arguments().value(0);
    // The usage line comes first, in whatever language Qt's own texts are.
    if (const int at = started.isEmpty() ? -1 : text.indexOf(started); at >= 0)
        text.replace(at, started.size(), QStringLiteral("telvarin"));
    return text;
}

QString StartOptions::VersionText(const QString& version)
{
    return QStringLiteral("Telvarin %1\n").arg(version);
}
