#include "app/LegacyStartup.h"
#include "app/Services.h"
#include "app/TelvarinApplication.h"
#include "data/Access1.h"
#include "main_window/Form1.h"

#include <exception>

int main(int argc, char** argv)
{
    TelvarinApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Telvarin"));

    Services services = Services::real();
    Access1::setProgramFolder(services.programFolder());
    // The earlier version's database is converted when the user agrees; otherwise the load below
    // refuses it as any file that is not a Telvarin database.
    LegacyStartup(services).offerConversion();

    Form1 form(services);
    try {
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
