/*
 * Holds process-wide choices for the program folder, database file and server address, each of
 * which falls back to a default when empty. It also builds the connection text from them and opens
 * connections on that text. setServerPassword passes the password on to PostgresBackend and keeps
 * nothing here.
 */
#include "Access1.h"

#include "data/postgres/PostgresBackend.h"

#include <QCoreApplication>

namespace {
// Function-local statics are created on first use, so calls made during static initialization
// elsewhere still find them.
QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

QString& databaseOverride()
{
    static QString path;
    return path;
}

QString& serverOverride()
{
    static QString uri;
    return uri;
}
}  // namespace

namespace Access1 {

QString programFolder()
{
    const QString& folder = programFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setProgramFolder(const QString& folder)
{
    programFolderOverride() = folder;
}

QString defaultDatabasePath()
{
    const QString& chosen = databaseOverride();
    return chosen.isEmpty() ? programFolder() + QStringLiteral("/Contacts.mdb") : chosen;
}

void setDatabasePath(const QString& path)
{
    databaseOverride() = path;
}

QString server()
{
    return serverOverride();
}

void setServer(const QString& uri)
{
    // Trimming means an address of blanks alone counts as empty, so the file is used.
    serverOverride() = uri.trimmed();
}

void setServerPassword(const QString& password)
{
    PostgresBackend::setSessionPassword(password);
}

QString BuildConnectionString(const QString& databasePath, const QString& /*unused*/)
{
    // Precedence is the explicit path first, then the server address, then the default file.
    const QString path =
        databasePath.isEmpty() ? (server().isEmpty() ? defaultDatabasePath() : server()) : databasePath;
    // right(5) of a shorter path is the whole path, as the rule asks.
    const bool ace = path.right(5).toLower() == QLatin1String("accdb");
    const QString provider = ace ? QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=")
                                 : QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=");
    return provider + path + QStringLiteral(";Persist Security Info=False");
}

ConnectionPtr OpenConnection()
{
    auto connection = std::make_shared<Connection>();
    connection->open(BuildConnectionString());
    return connection;
}

}  // namespace Access1
