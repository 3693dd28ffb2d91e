#pragma once

// A printer that lives in memory: tests give it a default orientation and paper, make it unreadable or
// take it away, and read back every change the program stored.

#include "reports/engine/PrinterSettings.h"

#include <QList>
#include <memory>

class FakePrinterSettings : public PrinterSettings {
public:
    QString name = QStringLiteral("Office");  // empty: no printer installed
    Defaults defaults;
    bool unreadable = false;
    bool unwritable = false;
    QList<Defaults> writes;

    QString defaultPrinter() override { return name; }

    Defaults read(const QString& printer) override
    {
        if (unreadable || printer != name)
            throw PrinterSettingsError(
                QStringLiteral("The settings of the printer \"%1\" cannot be read.").arg(printer));
        return defaults;
    }

    void write(const QString& printer, const Defaults& wanted) override
    {
        if (unwritable || printer != name)
            throw PrinterSettingsError(
                QStringLiteral("The settings of the printer \"%1\" cannot be stored.").arg(printer));
        defaults = wanted;
        writes.append(wanted);
    }

    // A printer set to portrait A4 by default.
    static std::shared_ptr<FakePrinterSettings> portraitA4()
    {
        auto fake = std::make_shared<FakePrinterSettings>();
        fake->defaults.orientation = Portrait;
        fake->defaults.media = QStringLiteral("iso_a4_210x297mm");
        return fake;
    }
};
