#pragma once

#include <QCoreApplication>
#include <QString>
#include <stdexcept>

// The default job options of the user's printers, as the print spooler keeps them. Windows and tests
// reach them only through this interface, so a test can put a fake printer in place of the spooler.
class PrinterSettings {
    Q_DECLARE_TR_FUNCTIONS(PrinterSettings)

public:
    // Orientation as the spooler names it: "orientation-requested" 3 portrait, 4 landscape (5 and 6 the
    // reversed ones); 0 when the printer has no default of its own. Paper: the "media" option
    // ("iso_a4_210x297mm", "Letter"), empty when it has none.
    struct Defaults {
        int orientation = 0;
        QString media;
        bool operator==(const Defaults&) const = default;
    };
    static constexpr int Portrait = 3;
    static constexpr int Landscape = 4;

    virtual ~PrinterSettings() = default;
    // The default printer's name ("name" or "name/instance"); empty when there is no printer.
    virtual QString defaultPrinter() = 0;
    // Throws PrinterSettingsError when the spooler cannot be asked or does not know the printer.
    virtual Defaults read(const QString& printer) = 0;
    // Stores the defaults for this user; an option given as 0 or empty is removed. Throws
    // PrinterSettingsError when they cannot be stored.
    virtual void write(const QString& printer, const Defaults& defaults) = 0;
};

class PrinterSettingsError : public std::runtime_error {
public:
    explicit PrinterSettingsError(const QString& description) : std::runtime_error(description.toStdString()) {}
};

// The CUPS spooler: the default destination and its options, read and stored for the user the way
// lpoptions does (the user's lpoptions file; the system-wide one for root).
class CupsPrinterSettings : public PrinterSettings {
public:
    QString defaultPrinter() override;
    Defaults read(const QString& printer) override;
    void write(const QString& printer, const Defaults& defaults) override;
};
