#include "Printers.h"

#include "DataEnvironment.h"
#include "DataReport1.h"
#include "DataReport2.h"
#include "DataReport3.h"
#include "database/Access1.h"

#include <QDebug>

namespace Printers {

namespace {
std::shared_ptr<PrinterSettings>& settingsInstance()
{
    static std::shared_ptr<PrinterSettings> instance = std::make_shared<CupsPrinterSettings>();
    return instance;
}

// On the way out of a failed report: the error that ended it matters more than a second one.
void restoreQuietly() noexcept
{
    try {
        RestorePrinterOrientation();
    } catch (const std::exception& error) {
        qWarning() << "The printer's orientation could not be restored:" << error.what();
    }
}
}  // namespace

PrinterSettings& printerSettings()
{
    return *settingsInstance();
}

void setPrinterSettings(std::shared_ptr<PrinterSettings> settings)
{
    settingsInstance() = settings ? std::move(settings) : std::make_shared<CupsPrinterSettings>();
}

void ShowReport(int reportNumber, QWidget* parent, Services* services)
{
    cnContacts = Access1::OpenConnection();
    if (!de1)
        de1 = std::make_unique<DataEnvironment>();
    if (de1->Cn1.State() == Connection::adStateOpen)
        de1->Cn1.Close();
    de1->Cn1.ConnectionString = QStringLiteral("PROVIDER=MSDataShape;DATA ") + Access1::BuildConnectionString();
    de1->Cn1.Open();

    std::unique_ptr<DataReport> report;
    try {
        // Creating a report runs its DataReport_Initialize, which switches the printer.
        switch (reportNumber) {
            case 1:
                report = std::make_unique<DataReport1>(parent, services);
                break;
            case 2:
                report = std::make_unique<DataReport2>(parent, services);
                break;
            case 3:
                report = std::make_unique<DataReport3>(parent, services);
                break;
            default:
                break;
        }
        if (report)
            report->Show(*de1);
    } catch (...) {
        restoreQuietly();
        throw;
    }
    // After every report, the second one included: viewing a report leaves the printer as it was.
    if (report) {
        report.reset();
        RestorePrinterOrientation();
    }
    de1.reset();
}

void SetPrinterOrientation(quintptr windowHandle, int orientation)
{
    reportWindowHandle = windowHandle;
    // A change still waiting to be undone (its restore failed) goes first, or its saved values are lost.
    restoreQuietly();
    PrinterSettings& settings = printerSettings();
    try {
        const QString printer = settings.defaultPrinter();
        if (printer.isEmpty())
            return;
        const PrinterSettings::Defaults current = settings.read(printer);
        savedPaperSize = current.media;
        savedOrientation = current.orientation;
        PrinterSettings::Defaults wanted = current;
        if (orientation != 0)
            wanted.orientation = orientation == 2 ? PrinterSettings::Landscape : PrinterSettings::Portrait;
        if (wanted == current)
            return;
        settings.write(printer, wanted);
        savedPrinter = printer;
        settingsSaved = true;
    } catch (const std::exception& error) {
        // The report does not need the printer's default: it sets the orientation of its own jobs.
        qWarning() << "The default printer's orientation was left alone:" << error.what();
    }
}

void RestorePrinterOrientation()
{
    if (!settingsSaved)
        return;
    PrinterSettings::Defaults saved;
    saved.orientation = savedOrientation;
    saved.media = savedPaperSize;
    printerSettings().write(savedPrinter, saved);
    settingsSaved = false;
}

}  // namespace Printers
