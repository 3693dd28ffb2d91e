// telvarin-cli [--database FILE] <command> …: Telvarin's contacts from a terminal or a script, on the
// database the program itself would open (or FILE, or the server in the settings). Exit codes: 0
// done, 1 failed, 2 a command line that does not say what to do. Messages go to the error stream;
// standard output carries only data (list).
#include "CliCommand.h"
#include "data/DataError.h"
#include "formats/FormatError.h"
#include "l10n/Translations.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char* const Program = "telvarin-cli";

// A parser's help with the program named as a person types it, `command` after it.
QString helpOf(const QCommandLineParser& parser, const QString& command = QString())
{
    QString text = parser.helpText();
    // Qt's usage line, in whatever language Qt's own texts are, names the program by the path it was
    // started by, then "[options]" and the arguments: the part up to "[options]" becomes ours.
    const QString started = QCoreApplication::arguments().value(0);
    const qsizetype lineEnd = text.indexOf(u'\n');
    const qsizetype at = started.isEmpty() ? -1 : text.left(lineEnd).indexOf(started);
    const qsizetype optionsEnd = at < 0 ? -1 : text.left(lineEnd).indexOf(u']', at);
    if (optionsEnd >= 0)
        text.replace(0, optionsEnd + 1,
                     command.isEmpty()
                         ? QCoreApplication::translate("telvarin-cli", "Usage: telvarin-cli [options]")
                         : QCoreApplication::translate("telvarin-cli", "Usage: telvarin-cli [--database FILE] %1 [options]")
                               .arg(command));
    if (!text.endsWith(u'\n'))
        text += u'\n';
    return text;
}

QString overview(const QCommandLineParser& parser)
{
    QString text = helpOf(parser);
    text += u'\n' + QCoreApplication::translate("telvarin-cli", "Commands:") + u'\n';
    for (const auto& command : CliCommand::all())
        text += QStringLiteral("  %1%2\n").arg(command->name().leftJustified(10), command->summary());
    text += QCoreApplication::translate("telvarin-cli", "\n'telvarin-cli <command> --help' describes a command.\n");
    return text;
}

int usage(const QString& message, const QString& command = QString())
{
    const QString help = command.isEmpty() ? QStringLiteral("telvarin-cli --help")
                                           : QStringLiteral("telvarin-cli %1 --help").arg(command);
    std::fprintf(stderr, "%s: %s\n%s\n", Program, qPrintable(message),
                 qPrintable(QCoreApplication::translate("telvarin-cli", "Try '%1' for more information.").arg(help)));
    return 2;
}

void addCommonOptions(QCommandLineParser& parser)
{
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("database"),
         QCoreApplication::translate("telvarin-cli", "Works on FILE instead of the database Telvarin would open."),
         QStringLiteral("FILE")});
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(Program));
    QCoreApplication::setApplicationVersion(QStringLiteral(TELVARIN_VERSION));
    Translations::Install(app);

    // The options before the command are telvarin-cli's own; the rest belongs to the command.
    const QStringList arguments = app.arguments();
    qsizetype at = 1;
    while (at < arguments.size() && arguments.at(at).startsWith(u'-'))
        at += arguments.at(at) == QLatin1String("--database") ? 2 : 1;

    QCommandLineParser global;
    global.setApplicationDescription(QCoreApplication::translate(
        "telvarin-cli", "Telvarin's contacts from the command line, on the database Telvarin would open."));
    addCommonOptions(global);
    global.addVersionOption();
    global.addPositionalArgument(QStringLiteral("command"),
                                 QCoreApplication::translate("telvarin-cli", "What to do (below)."),
                                 QStringLiteral("<command> [options]"));
    if (!global.parse(arguments.mid(0, qMin(at, arguments.size()))))
        return usage(global.errorText());
    if (global.isSet(QStringLiteral("version"))) {
        std::printf("telvarin-cli %s\n", TELVARIN_VERSION);
        return 0;
    }
    if (global.isSet(QStringLiteral("help")) || global.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(overview(global)), stdout);
        return 0;
    }
    if (at >= arguments.size())
        return usage(QCoreApplication::translate("telvarin-cli", "No command given."));

    const QString name = arguments.at(at);
    const CliCommand* command = nullptr;
    for (const auto& candidate : CliCommand::all())
        if (candidate->name() == name)
            command = candidate.get();
    if (!command)
        return usage(QCoreApplication::translate("telvarin-cli", "Unknown command '%1'.").arg(name));

    QCommandLineParser own;
    own.setApplicationDescription(command->summary());
    addCommonOptions(own);
    command->describe(own);
    QStringList commandLine{arguments.at(0) + QLatin1Char(' ') + name};
    commandLine += arguments.mid(at + 1);
    if (!own.parse(commandLine))
        return usage(own.errorText(), name);
    if (own.isSet(QStringLiteral("help")) || own.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(helpOf(own, name)), stdout);
        return 0;
    }
    // --database may stand before the command or among its options.
    CliContext context(own.isSet(QStringLiteral("database")) ? own.value(QStringLiteral("database"))
                                                             : global.value(QStringLiteral("database")));
    try {
        return command->run(own, context);
    } catch (const UsageError& error) {
        return usage(error.message(), name);
    } catch (const DataError& error) {
        CliContext::say(QCoreApplication::translate("telvarin-cli", "%1: %2 (error %3)")
                            .arg(QString::fromLatin1(Program), error.description())
                            .arg(error.number()));
    } catch (const FormatError& error) {
        CliContext::say(QStringLiteral("%1: %2").arg(QString::fromLatin1(Program), error.text()));
    } catch (const std::exception& error) {
        CliContext::say(QStringLiteral("%1: %2").arg(QString::fromLatin1(Program), QString::fromUtf8(error.what())));
    }
    return 1;
}
