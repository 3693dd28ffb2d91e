/*
 * Settles which database the command-line tool works on and connects to it: choose() resolves the
 * location once, open() chooses and then connects, describe() names the target for messages, and
 * say() prints one line.
 */
#include "CliCommand.h"

#include "data/DataError.h"
#include "database/Access1.h"
#include "database/DatabaseLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <cstdio>

void CliContext::choose()
{
    // m_chosen is set before the location is resolved, so a later call returns at once even when
    // the first one threw.
    if (m_chosen)
        return;
    m_chosen = true;
    const DatabaseLocation location = DatabaseLocation::Choose(DatabaseLocation::Current(m_databaseOption));
    if (location.source == DatabaseLocation::Server) {
        Access1::setServer(location.path);
        return;
    }
    // The server is cleared so that describe() reports the local file.
    Access1::setServer(QString());
    Access1::setDatabasePath(location.path);
    if (location.missing)
        throw DataError(
            DataErrors::FileNotFound,
            QCoreApplication::translate("telvarin-cli",
                                        "There is no database in %1 yet: start Telvarin once, or make one with "
                                        "'telvarin-cli create %2'.")
                .arg(QDir::toNativeSeparators(QFileInfo(location.path).absolutePath()),
                     QDir::toNativeSeparators(location.path)));
}

ConnectionPtr CliContext::open()
{
    choose();
    return Access1::OpenConnection();
}

QString CliContext::describe() const
{
    // A server URL is shown without its password; otherwise the default database path is shown
    // with native separators.
    if (!Access1::server().isEmpty())
        return QUrl(Access1::server()).toDisplayString(QUrl::RemovePassword);
    return QDir::toNativeSeparators(Access1::defaultDatabasePath());
}

void CliContext::say(const QString& message, std::FILE* stream)
{
    std::fprintf(stream, "%s\n", qPrintable(message));
}
