#include "app/DatabaseStartup.h"
#include "app/LegacyStartup.h"
#include "app/ServerLogin.h"
#include "app/StartOptions.h"
#include "app/TelvarinApplication.h"
#include "database/Access1.h"
#include "database/DatabaseLocation.h"
#include "l10n/Translations.h"
#include "main_window/Form1.h"
#include "ui/Services.h"

#include <QFileInfo>
#include <cstdio>
#include <exception>

namespace {

void setNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Telvarin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TELVARIN_VERSION));
}

// Help, the version and usage errors are answered in the terminal, without a window system.
int answerInTerminal(int argc, char** argv, const QStringList& arguments)
{
    QCoreApplication app(argc, argv);
    setNames();
    Translations::Install(app);
    // Parsed again now that the user's language is known, for a usage error in it.
    const StartOptions options = StartOptions::Parse(arguments);
    switch (options.action) {
        case StartOptions::Help:
            std::fputs(qPrintable(StartOptions::HelpText()), stdout);
            return 0;
        case StartOptions::Version:
            std::fputs(qPrintable(StartOptions::VersionText(QStringLiteral(TELVARIN_VERSION))), stdout);
            return 0;
        default:
            std::fprintf(stderr, "telvarin: %s\n%s\n", qPrintable(options.error),
                         qPrintable(StartOptions::tr("Try 'telvarin --help' for more information.")));
            return 2;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const StartOptions options = StartOptions::Parse(arguments);
    if (options.action != StartOptions::Run)
        return answerInTerminal(argc, argv, arguments);

    TelvarinApplication app(argc, argv);
    setNames();
    Translations::Install(app);

    Services services = Services::real();
    Access1::setProgramFolder(services.programFolder());
    const DatabaseLocation location = DatabaseLocation::Choose(DatabaseLocation::Current(options.database));

    Form1 form(services);
    try {
        DatabaseStartup(services).prepare(location);
        // The earlier version's database is converted when the user agrees; otherwise the load below
        // refuses it as any file that is not a Telvarin database. A program working on a server, or on
        // a file named by the user, leaves the file alone.
        if (location.source == DatabaseLocation::ProgramFolder || location.source == DatabaseLocation::UserFolder)
            LegacyStartup(services).offerConversion(QFileInfo(location.path).absolutePath());
        if (location.source == DatabaseLocation::Server)
            ChooseDatabase(services);
        form.Form_Load();
    } catch (...) {
        // The load has no trap of its own: the failure is reported with its number and description
        // and the program ends before any of the main window is shown.
        int number = 0;
        QString description;
        TelvarinApplication::CurrentFailure(&number, &description);
        form.hide();
        TelvarinApplication::ReportRuntimeError(number, description);
        return 1;
    }
    form.show();
    // Start-up ends with the main window active, ready for the keyboard, whatever the window manager
    // does with new windows.
    form.activateWindow();
    return app.exec();
}
