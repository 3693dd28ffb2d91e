/*
 * Reads and stores a printer's default orientation and paper through CUPS. Each call builds a
 * Destinations, which fetches the spooler's destination list and frees it when the call returns.
 * `require` finds a "name" or "name/instance" printer in that list or throws PrinterSettingsError.
 * `write` edits the found entry's options inside the list and then saves the whole list with
 * cupsSetDests2, so the list must stay alive until the save.
 */
#include "PrinterSettings.h"

#include <cups/cups.h>

namespace {

// The destination list of the spooler, freed when done.
class Destinations {
public:
    Destinations() { m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~Destinations() { cupsFreeDests(m_count, m_dests); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    int count() const { return m_count; }
    cups_dest_t* all() const { return m_dests; }

    cups_dest_t* find(const QString& printer) const
    {
        // Text before the first slash is the name and everything after it the instance.
        // "Office/duplex" gives "Office" and "duplex"; with no slash the instance is empty and is
        // passed as null.
        const QString name = printer.section(QLatin1Char('/'), 0, 0);
        const QString instance = printer.section(QLatin1Char('/'), 1);
        const QByteArray nameBytes = name.toUtf8();
        const QByteArray instanceBytes = instance.toUtf8();
        return cupsGetDest(nameBytes.constData(), instance.isEmpty() ? nullptr : instanceBytes.constData(), m_count,
                           m_dests);
    }

    cups_dest_t* require(const QString& printer) const
    {
        cups_dest_t* dest = find(printer);
        if (!dest) {
            // Only a status above IPP_STATUS_OK_EVENTS_COMPLETE is a real error; otherwise the
            // lookup simply found no such printer.
            const QString reason =
                cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE
                    ? QString::fromUtf8(cupsLastErrorString())
                    : QCoreApplication::translate("PrinterSettings", "the print system does not know it");
            throw PrinterSettingsError(
                QCoreApplication::translate("PrinterSettings", "The settings of the printer \"%1\" cannot be read: %2.")
                    .arg(printer, reason));
        }
        return dest;
    }

private:
    int m_count = 0;
    cups_dest_t* m_dests = nullptr;
};

void setOption(cups_dest_t* dest, const char* name, const QByteArray& value)
{
    // The option counts are reassigned because both calls return the new count of the option
    // array.
    if (value.isEmpty())
        dest->num_options = cupsRemoveOption(name, dest->num_options, &dest->options);
    else
        dest->num_options = cupsAddOption(name, value.constData(), dest->num_options, &dest->options);
}

}  // namespace

QString CupsPrinterSettings::defaultPrinter()
{
    Destinations dests;
    // A null name makes cupsGetDest return the list's default destination.
    cups_dest_t* dest = cupsGetDest(nullptr, nullptr, dests.count(), dests.all());
    if (!dest)
        return {};
    QString name = QString::fromUtf8(dest->name);
    if (dest->instance)
        name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
    return name;
}

PrinterSettings::Defaults CupsPrinterSettings::read(const QString& printer)
{
    Destinations dests;
    cups_dest_t* dest = dests.require(printer);
    Defaults defaults;
    if (const char* orientation = cupsGetOption("orientation-requested", dest->num_options, dest->options))
        defaults.orientation = QByteArray(orientation).toInt();
    if (const char* media = cupsGetOption("media", dest->num_options, dest->options))
        defaults.media = QString::fromUtf8(media);
    return defaults;
}

void CupsPrinterSettings::write(const QString& printer, const Defaults& defaults)
{
    Destinations dests;
    cups_dest_t* dest = dests.require(printer);
    setOption(dest, "orientation-requested",
              defaults.orientation > 0 ? QByteArray::number(defaults.orientation) : QByteArray());
    setOption(dest, "media", defaults.media.toUtf8());
    if (cupsSetDests2(CUPS_HTTP_DEFAULT, dests.count(), dests.all()) != 0)
        throw PrinterSettingsError(
            QCoreApplication::translate("PrinterSettings", "The settings of the printer \"%1\" cannot be stored: %2.")
                .arg(printer, QString::fromUtf8(cupsLastErrorString())));
}
