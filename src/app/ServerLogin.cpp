/*
 * Chooses the database at start-up and, when the settings name a server, proves a connection can
 * be opened before anything else runs. The server address and any typed password go into Access1,
 * from which every later connection string is built. The wait limits are handed to PostgresBackend
 * before the first probe, so the probe uses them too. Errors other than a password demand reach
 * the caller unchanged.
 */
#include "ServerLogin.h"

#include "data/postgres/PostgresBackend.h"
#include "database/Access1.h"
#include "ui/AppSettings.h"

#include <QUrl>

namespace {
constexpr int PasswordTries = 3;
}

void ChooseDatabase(const Services& services)
{
    const QString uri = AppSettings::DatabaseServer();
    Access1::setServer(uri);
    // With no server named, nothing is probed and no wait limits are set.
    if (uri.isEmpty())
        return;
    PostgresBackend::setWaits(AppSettings::DatabaseSetting(QStringLiteral("ConnectTimeout"), 10),
                              AppSettings::DatabaseSetting(QStringLiteral("StatementTimeout"), 30));
    Connection probe;
    try {
        probe.open(Access1::BuildConnectionString());
        return;
    } catch (const DataError& error) {
        // Only a password demand is handled here, and only when the services can ask; otherwise
        // the original error goes up to start-up.
        if (error.number() != DataErrors::PasswordNeeded || !services.askPassword)
            throw;
    }
    // The prompt names the server by its parsed address; when that parse fails, the raw URI is
    // shown with any password removed.
    QString where;
    try {
        where = PostgresBackend::parseAddress(uri).describe();
    } catch (const DataError&) {
        where = QUrl(uri).toDisplayString(QUrl::RemovePassword);
    }
    // A mistyped password gets another try; the third refusal ends start-up with the server's words.
    QString refusal;
    for (int attempt = 1; attempt <= PasswordTries; ++attempt) {
        QString label = QCoreApplication::translate("ServerLogin", "Password for the %1:").arg(where);
        // From the second try on, the label is prefixed; after one refusal it reads "try 2 of 3".
        if (!refusal.isEmpty())
            label = QCoreApplication::translate("ServerLogin", "The password was not accepted (try %1 of %2).\n")
                        .arg(attempt)
                        .arg(PasswordTries) +
                    label;
        const std::optional<QString> password = services.askPassword(nullptr, QStringLiteral("Telvarin"), label);
        // Cancelling or giving an empty password ends start-up at once rather than using up the
        // remaining tries.
        if (!password || password->isEmpty())
            throw DataError(DataErrors::PasswordNeeded,
                            QCoreApplication::translate("ServerLogin",
                                                        "The server of the %1 asks for a password and none was given.")
                                .arg(where));
        Access1::setServerPassword(*password);
        try {
            probe.open(Access1::BuildConnectionString());
            return;
        } catch (const DataError& error) {
            Access1::setServerPassword(QString());  // a refused password is kept nowhere
            // Only a refused login loops; an unreachable server or any other error is thrown at
            // once.
            if (error.number() != DataErrors::LoginRefused)
                throw;
            refusal = error.description();
        }
    }
    // Reached only after the third refusal; refusal holds the server's last message.
    throw DataError(
        DataErrors::LoginRefused,
        QCoreApplication::translate("ServerLogin",
                                    "The password was refused %1 times; Telvarin ends. Ask the administrator of "
                                    "the server for your password. (%2)")
            .arg(PasswordTries)
            .arg(refusal));
}
