#include "PostgresBackend.h"
#include "PostgresInternals.h"

#include <libpq-fe.h>
#include <QCoreApplication>
#include <QSet>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

// The server's address: its parts checked and passed on, the login, and whether the server answers.

namespace {

// libpq's connection options (PostgreSQL 15 and 16). Anything else in an address is refused: a name
// the driver passes on unchecked could carry a second option in it.
bool isConnectionOption(const QString& key)
{
    // Built once, on the first call. The lookup is exact and case-sensitive, so "Host" or
    // "SSLMODE" is refused.
    static const QSet<QString> names = {
        QStringLiteral("host"),
        QStringLiteral("hostaddr"),
        QStringLiteral("port"),
        QStringLiteral("dbname"),
        QStringLiteral("user"),
        QStringLiteral("password"),
        QStringLiteral("passfile"),
        QStringLiteral("require_auth"),
        QStringLiteral("channel_binding"),
        QStringLiteral("connect_timeout"),
        QStringLiteral("client_encoding"),
        QStringLiteral("options"),
        QStringLiteral("application_name"),
        QStringLiteral("fallback_application_name"),
        QStringLiteral("keepalives"),
        QStringLiteral("keepalives_idle"),
        QStringLiteral("keepalives_interval"),
        QStringLiteral("keepalives_count"),
        QStringLiteral("tcp_user_timeout"),
        QStringLiteral("replication"),
        QStringLiteral("gssencmode"),
        QStringLiteral("sslmode"),
        QStringLiteral("requiressl"),
        QStringLiteral("sslcompression"),
        QStringLiteral("sslcert"),
        QStringLiteral("sslkey"),
        QStringLiteral("sslcertmode"),
        QStringLiteral("sslpassword"),
        QStringLiteral("sslrootcert"),
        QStringLiteral("sslcrl"),
        QStringLiteral("sslcrldir"),
        QStringLiteral("sslsni"),
        QStringLiteral("requirepeer"),
        QStringLiteral("ssl_min_protocol_version"),
        QStringLiteral("ssl_max_protocol_version"),
        QStringLiteral("krbsrvname"),
        QStringLiteral("gsslib"),
        QStringLiteral("service"),
        QStringLiteral("target_session_attrs"),
        QStringLiteral("load_balance_hosts"),
    };
    return names.contains(key);
}

}  // namespace

namespace postgres {

// Backslashes are doubled before quotes are escaped; in the other order, the backslash put before
// each quote would be doubled too. Example: it's becomes 'it\'s'. The result is always wrapped in
// single quotes, so spaces and '=' stay inside the one value.
QString conninfoValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
    return u'\'' + escaped + u'\'';
}

}  // namespace postgres

using namespace postgres;

// With no database, the user's name is shown, which is the database libpq connects to by default.
// A port of 0 or less shows 5432, libpq's default port. Example: host "", user "ann", port -1
// gives: database "ann" on the local server port 5432.
QString PostgresBackend::Address::describe() const
{
    const QString on = host.isEmpty() ? QCoreApplication::translate("PostgresAddress", "the local server") : host;
    return QCoreApplication::translate("PostgresAddress", "database \"%1\" on %2 port %3")
        .arg(database.isEmpty() ? user : database, on, port > 0 ? QString::number(port) : QStringLiteral("5432"));
}

PostgresBackend::Address PostgresBackend::parseAddress(const QString& uri)
{
    // StrictMode makes QUrl refuse malformed escapes and stray characters instead of repairing
    // them. The error message shows the address with its password removed.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"postgresql" && url.scheme() != u"postgres"))
        throw DataError(DataErrors::BadConnectionText,
                        QCoreApplication::translate("PostgresAddress",
                                                    "'%1' is not a PostgreSQL address; write it as "
                                                    "postgresql://user@host:port/database?sslmode=require.")
                            .arg(url.toDisplayString(QUrl::RemovePassword)));
    Address address;
    address.host = url.host();
    // QUrl gives -1 when no port is written; every later use treats a port of 0 or less as unset.
    address.port = url.port();
    // The path is "/database"; mid(1) drops the slash. An empty path leaves the database empty.
    address.database = url.path().mid(1);
    address.user = url.userName();
    address.password = url.password();
    QStringList options;
    // Keys seen so far, so a repeated option is refused even when both values are the same.
    QSet<QString> given;
    const auto badOption = [](const QString& text) {
        return DataError(
            DataErrors::BadConnectionText,
            QCoreApplication::translate("PostgresAddress", "The server address cannot be used: %1").arg(text));
    };
    // Items are fully decoded before any check, so an encoded control character or semicolon is
    // caught as well.
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!isConnectionOption(key))
            throw badOption(
                QCoreApplication::translate("PostgresAddress", "'%1' is no connection option of PostgreSQL.").arg(key));
        if (given.contains(key))
            throw badOption(QCoreApplication::translate("PostgresAddress", "the option '%1' is given twice.").arg(key));
        given.insert(key);
        for (const QChar c : value)
            if (c.category() == QChar::Other_Control)
                throw badOption(
                    QCoreApplication::translate("PostgresAddress", "the option '%1' holds a control character.")
                        .arg(key));
        // libpq's own names; host and port may stand here too (a socket folder has no URI host).
        if (key == u"host") {
            // A query item overrides the host, port, database, user or password taken from the
            // URI's own parts.
            address.host = value;
        } else if (key == u"port") {
            bool ok = false;
            address.port = value.toInt(&ok);
            // toInt accepts surrounding spaces, so comparing with the trimmed text refuses "
            // 5432". Only 1..65535 is accepted.
            if (!ok || address.port < 1 || address.port > 65535 || value.trimmed() != value)
                throw badOption(
                    QCoreApplication::translate("PostgresAddress", "the port '%1' is no port number.").arg(value));
        } else if (key == u"dbname") {
            address.database = value;
        } else if (key == u"user") {
            address.user = value;
        } else if (key == u"password") {
            address.password = value;
        } else if (value.contains(u';')) {  // the driver splits its options there
            throw badOption(QCoreApplication::translate("PostgresAddress",
                                                        "the option '%1' holds a semicolon, which cannot be passed on.")
                                .arg(key));
        } else {
            // Every other accepted option is kept as key='value' for the driver.
            options.append(key + u'=' + conninfoValue(value));
        }
    }
    // Bounded waits unless the address chose its own: a login, and a server gone quiet (keepalives).
    const std::pair<const char*, QString> defaults[] = {
        {"application_name", processTag()},
        {"connect_timeout", QString::number(connectSeconds())},
        {"keepalives", QStringLiteral("1")},
        {"keepalives_idle", QStringLiteral("15")},
        {"keepalives_interval", QStringLiteral("5")},
        {"keepalives_count", QStringLiteral("3")},
        {"tcp_user_timeout", QString::number(connectSeconds() * 1000 + 20000)},
    };
    // Only keys the address did not give are added. tcp_user_timeout is in milliseconds: a
    // connectSeconds() of 10 gives 10 * 1000 + 20000 = 30000. The keepalive values probe after 15
    // idle seconds, every 5 seconds, and give up after 3 missed probes.
    for (const auto& [key, value] : defaults)
        if (!given.contains(QLatin1String(key)))
            options.append(QLatin1String(key) + u'=' + conninfoValue(value));
    // The driver takes its options as one text split at semicolons, which is why a semicolon
    // inside a value is refused above.
    address.options = options.join(u';');
    return address;
}

// On a live session, the host, port and database are read back from libpq, which shows what it
// actually reached. Otherwise the stored address is parsed. If it cannot be parsed, the raw
// address is shown without its password.
QString PostgresBackend::effectiveAddress() const
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK) {
        Address address;
        address.host = QString::fromUtf8(PQhost(m_conn));
        address.port = QByteArray(PQport(m_conn)).toInt();
        address.database = QString::fromUtf8(PQdb(m_conn));
        return address.describe();
    }
    try {
        return parseAddress(m_uri).describe();
    } catch (const DataError&) {
        return QUrl(m_uri).toDisplayString(QUrl::RemovePassword);
    }
}

void PostgresBackend::openDatabase(QSqlDatabase& db, const QString& uri)
{
    // Parsing comes before the driver check, so a malformed address is reported first.
    const Address address = parseAddress(uri);
    if (!db.isValid())
        throw DataError(
            DataErrors::Store,
            QCoreApplication::translate("PostgresAddress",
                                        "Qt's PostgreSQL driver (QPSQL) is not installed; the server cannot be used."));
    db.setHostName(address.host);
    if (address.port > 0)
        db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    // A password in the address wins; otherwise the password kept for the session is used.
    db.setPassword(address.password.isEmpty() ? sessionPassword() : address.password);
    db.setConnectOptions(address.options);
    if (db.open())
        return;
    // The failure is sorted by substrings of the driver's error text, tested in this order. Text
    // that matches none of them becomes ServerUnreachable.
    const QString text = db.lastError().databaseText().trimmed();
    const QString where = address.describe();
    if (text.contains(QLatin1String("no password supplied")))
        throw DataError(
            DataErrors::PasswordNeeded,
            QCoreApplication::translate("PostgresAddress", "The server of the %1 asks for a password.").arg(where));
    if (text.contains(QLatin1String("authentication failed")) || text.contains(QLatin1String("pg_hba.conf")) ||
        (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("does not exist"))))
        throw DataError(DataErrors::LoginRefused,
                        QCoreApplication::translate("PostgresAddress", "The server of the %1 refused the login: %2")
                            .arg(where, text));
    // A missing database is reported with the same error number as a missing file.
    if (text.contains(QLatin1String("database \"")) && text.contains(QLatin1String("does not exist")))
        throw DataError(DataErrors::FileNotFound,
                        QCoreApplication::translate("PostgresAddress", "The server has no %1: %2").arg(where, text));
    if (text.contains(QLatin1String("timeout expired")))
        throw DataError(
            DataErrors::ServerUnreachable,
            QCoreApplication::translate("PostgresAddress",
                                        "The database server of the %1 did not answer within %2 seconds: it accepts "
                                        "connections but does not answer them.")
                .arg(where)
                .arg(connectSeconds()));
    throw DataError(
        DataErrors::ServerUnreachable,
        QCoreApplication::translate("PostgresAddress", "The database server of the %1 cannot be reached: %2")
            .arg(where, text));
}

// Only asks whether the server accepts connections; no login is made and no password is sent. An
// address that cannot be parsed gives false instead of throwing.
bool PostgresBackend::serverAnswers(const QString& uri)
{
    Address address;
    try {
        address = parseAddress(uri);
    } catch (const DataError&) {
        return false;
    }
    QStringList items;
    if (!address.host.isEmpty())
        items << QStringLiteral("host=") + conninfoValue(address.host);
    if (address.port > 0)
        items << QStringLiteral("port=") + QString::number(address.port);
    if (!address.database.isEmpty())
        items << QStringLiteral("dbname=") + conninfoValue(address.database);
    if (!address.user.isEmpty())
        items << QStringLiteral("user=") + conninfoValue(address.user);
    if (!address.options.isEmpty())
        items << address.options.split(u';');
    // Only PQPING_OK counts; a rejecting server, no response or an unusable connection string all
    // give false.
    return PQping(items.join(u' ').toUtf8().constData()) == PQPING_OK;
}
