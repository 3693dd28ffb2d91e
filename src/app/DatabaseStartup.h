#pragma once

#include "database/DatabaseLocation.h"
#include "ui/Services.h"

// Start-up's part in the user's own database: where the program folder cannot hold it, the first
// start makes $XDG_DATA_HOME/Telvarin/Contacts.mdb, copying the database beside the program when
// there is one and the user wants it, or as a new database with the everyday contact types; the
// user is told once which it was. Every later start finds the file and says nothing.
class DatabaseStartup {
    Q_DECLARE_TR_FUNCTIONS(DatabaseStartup)

public:
    explicit DatabaseStartup(Services& services) : m_services(services) {}

    static QString CopyQuestion(const QString& target, const QString& earlier);

    // Makes the database of `location` when it is the user's and missing; sets it as the program's
    // database (Access1) for every source but the server. Throws DataError when it cannot be made:
    // nothing half-made is left behind.
    void prepare(const DatabaseLocation& location);

private:
    void copyEarlier(const QString& earlier, const QString& target);

    Services& m_services;
};
#include <QCoreApplication>
