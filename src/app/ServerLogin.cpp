#include "ServerLogin.h"

#include "AppSettings.h"
#include "data/Access1.h"

#include <QUrl>

void ChooseDatabase(const Services& services)
{
    const QString uri = AppSettings::DatabaseServer();
    Access1::setServer(uri);
    if (uri.isEmpty())
        return;
    Connection probe;
    try {
        probe.open(Access1::BuildConnectionString());
        return;
    } catch (const DataError& error) {
        if (error.number() != DataErrors::PasswordNeeded || !services.askPassword)
            throw;
    }
    const QString where = QUrl(uri).toDisplayString(QUrl::RemovePassword);
    const std::optional<QString> password = services.askPassword(
        nullptr, QStringLiteral("Telvarin"), QStringLiteral("Password for the database server %1:").arg(where));
    if (!password || password->isEmpty())
        throw DataError(DataErrors::PasswordNeeded,
                        QStringLiteral("The server '%1' asks for a password and none was given.").arg(where));
    Access1::setServerPassword(*password);
    try {
        probe.open(Access1::BuildConnectionString());
    } catch (const DataError&) {
        Access1::setServerPassword(QString());  // a refused password is kept nowhere
        throw;
    }
}
