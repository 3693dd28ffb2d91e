#pragma once

#include "formats/TableDatabase.h"
#include "ui/Services.h"

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <memory>

// At start-up, a Contacts.mdb that is a Jet or ACE file is the database of an earlier version of
// Telvarin: the program offers to convert it instead of refusing it. The original is renamed to
// Contacts.jet.mdb, never changed; the converted database takes its name. Whatever goes wrong on the
// way leaves the folder as it was: the original under its own name, no half-made database.
class LegacyStartup {
    Q_DECLARE_TR_FUNCTIONS(LegacyStartup)

public:
    enum Outcome {
        NotNeeded,  // Contacts.mdb is no Jet or ACE file (or there is none)
        Converted,  // Contacts.mdb is now the converted database
        Declined,   // the user said No: Contacts.mdb is untouched
        Failed      // the conversion could not be made (the user was told why): Contacts.mdb is untouched
    };
    // Opens the old database for reading; tests put a fake source behind a real Jet file.
    using Opener = std::function<std::unique_ptr<TableDatabase>(const QString& path)>;

    explicit LegacyStartup(Services& services, Opener opener = {});

    static QString Question();

    // Contacts.mdb of the program folder, or of `folder` (the user's own, where start-up put it).
    Outcome offerConversion();
    Outcome offerConversion(const QString& folder);

private:
    Outcome convert(const QString& original, const QString& kept);
    void refuse(const QString& text);

    Services& m_services;
    Opener m_opener;
};
