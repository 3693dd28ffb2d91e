#include "Connection.h"

#include "data/postgres/PostgresBackend.h"
#include "data/sqlite/SqliteBackend.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>

namespace {

const QLatin1String kJetProvider("Microsoft.Jet.OLEDB.4.0");
const QLatin1String kAceProvider("Microsoft.ACE.OLEDB.12.0");
const QLatin1String kShapeProvider("MSDataShape");

// What parseConnectionText keeps: the provider values trimmed, the data source as written apart
// from enclosing quotes, and whether a Data Source key appeared at all.
struct ConnectionText {
    QString provider;
    QString dataProvider;
    QString dataSource;
    bool hasDataSource = false;
};

// Blanks are collapsed and letters lowered, so "  Data   SOURCE " becomes "data source" for the
// lookups below.
QString normaliseKey(const QString& key)
{
    return key.simplified().toLower();
}

// Only a value wrapped in matching single or double quotes loses them and its outer blanks, e.g. '
// "C:/a b.mdb" ' gives C:/a b.mdb; any other value comes back untouched, blanks included.
QString unquote(const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.size() >= 2 && (trimmed.front() == u'"' || trimmed.front() == u'\'') &&
        trimmed.back() == trimmed.front())
        return trimmed.mid(1, trimmed.size() - 2);
    return value;
}

// The keys a connection text may hold, those of the other common providers included. Anything else
// after "Data Source=" is part of the path.
bool isConnectionKey(const QString& key)
{
    static const QStringList keys = {QStringLiteral("provider"),
                                     QStringLiteral("data provider"),
                                     QStringLiteral("data source"),
                                     QStringLiteral("persist security info"),
                                     QStringLiteral("user id"),
                                     QStringLiteral("uid"),
                                     QStringLiteral("password"),
                                     QStringLiteral("pwd"),
                                     QStringLiteral("mode"),
                                     QStringLiteral("extended properties"),
                                     QStringLiteral("locale identifier"),
                                     QStringLiteral("initial catalog"),
                                     QStringLiteral("database"),
                                     QStringLiteral("server"),
                                     QStringLiteral("host"),
                                     QStringLiteral("port"),
                                     QStringLiteral("dsn"),
                                     QStringLiteral("driver"),
                                     QStringLiteral("integrated security"),
                                     QStringLiteral("sslmode"),
                                     QStringLiteral("connect timeout"),
                                     QStringLiteral("application name")};
    // An empty key, from a piece without '=', never matches.
    return keys.contains(key) || key.startsWith(QLatin1String("jet oledb:"));
}

// "key=value;key=value;…" with keys in any letter case. A folder name may hold a semicolon, even
// followed by "=" ("/data/a;b=c/"): a piece that does not start with a known key belongs to the
// value before it.
ConnectionText parseConnectionText(const QString& text)
{
    ConnectionText parsed;
    QString* last = nullptr;
    // Worked case: "Provider=P;Data Source=/data/a;b=c/x.mdb" splits into three pieces; "b" is no
    // known key, so ";b=c/x.mdb" is put back onto the data source, giving "/data/a;b=c/x.mdb".
    for (const QString& piece : text.split(u';')) {
        const int equals = piece.indexOf(u'=');
        const QString key = equals < 0 ? QString() : normaliseKey(piece.left(equals));
        if (!isConnectionKey(key)) {
            // Unknown pieces join only the Data Source value; after any other known key, or before
            // any key, they are dropped, as is a blank piece without '=' such as the one after a
            // final ';'.
            if (last && (!piece.trimmed().isEmpty() || equals >= 0))
                *last += u';' + piece;
            continue;
        }
        const QString value = piece.mid(equals + 1);
        // Any known key ends the data source's run of extra pieces; a repeated key overwrites the
        // earlier value.
        last = nullptr;
        if (key == u"provider") {
            parsed.provider = value.trimmed();
        } else if (key == u"data provider") {
            parsed.dataProvider = value.trimmed();
        } else if (key == u"data source") {
            parsed.dataSource = value;
            parsed.hasDataSource = true;
            last = &parsed.dataSource;
        }
    }
    // Quotes are stripped only after the pieces are joined, so a quoted path holding ';' is
    // unquoted as a whole.
    parsed.dataSource = unquote(parsed.dataSource);
    return parsed;
}

bool isKnownProvider(const QString& provider)
{
    return provider.compare(kJetProvider, Qt::CaseInsensitive) == 0 ||
           provider.compare(kAceProvider, Qt::CaseInsensitive) == 0;
}

// Connections still open when the application object goes away. The program keeps its shared
// connections in globals, which C++ destroys after Qt's SQL registry: closing them any later
// would touch freed memory.
// Imports and exports open connections of their own on worker threads.
std::mutex& openConnectionsLock()
{
    static std::mutex lock;
    return lock;
}

std::set<Connection*>& openConnections()
{
    static std::set<Connection*> connections;
    return connections;
}

// The set is copied under the lock and the connections are closed outside it, because close()
// takes the same non-recursive mutex to erase itself; each close also shrinks the real set, so a
// second call finds none of these left.
void closeOpenConnections()
{
    std::set<Connection*> connections;
    {
        const std::lock_guard guard(openConnectionsLock());
        connections = openConnections();
    }
    for (Connection* connection : connections)
        connection->close();
    PostgresBackend::closeIdle();
}

bool isServerAddress(const QString& dataSource)
{
    // Only these two schemes, in any letter case, mean a server; every other data source is a file
    // path.
    return dataSource.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           dataSource.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& connectionText)
{
    // Reopening first releases any earlier backend; after a throw anywhere below, the object is
    // left closed.
    close();
    const ConnectionText parsed = parseConnectionText(connectionText);
    QString provider = parsed.provider;
    bool shape = false;
    // With the shape provider the engine is read from Data Provider instead, and m_shape records
    // that it was wrapped.
    if (provider.compare(kShapeProvider, Qt::CaseInsensitive) == 0) {
        shape = true;
        provider = parsed.dataProvider;
    }
    if (provider.isEmpty())
        throw DataError(DataErrors::BadConnectionText,
                        QCoreApplication::translate("Connection", "The connection text names no provider: \"%1\".")
                            .arg(connectionText));
    if (!isKnownProvider(provider))
        throw DataError(DataErrors::BadConnectionText,
                        QCoreApplication::translate(
                            "Connection", "Provider \"%1\" is not supported; the database opens with %2 or %3.")
                            .arg(provider, kJetProvider, kAceProvider));
    // A Data Source key whose value is empty, or only a pair of quotes, fails the same way as no
    // key.
    if (!parsed.hasDataSource || parsed.dataSource.isEmpty())
        throw DataError(DataErrors::BadConnectionText,
                        QCoreApplication::translate("Connection",
                                                    "The connection text names no database file (Data Source): \"%1\".")
                            .arg(connectionText));

    m_text = connectionText;
    m_provider = provider;
    m_shape = shape;
    m_path = parsed.dataSource;
    // Atomic because worker threads open connections of their own; each open gets a fresh name,
    // the first with suffix 1.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("telvarin-connection-%1").arg(++serial);
    try {
        // The data source names the store: a PostgreSQL address opens the server, anything else
        // is the path of the file.
        if (isServerAddress(m_path))
            m_backend = std::make_unique<PostgresBackend>(name, m_path);
        else
            m_backend = std::make_unique<SqliteBackend>(name, m_path);
    } catch (...) {
        // m_backend is still empty when the backend's construction throws, so this only keeps the
        // object out of the set before the exception reaches the caller.
        close();
        throw;
    }
    // Both ends of a program: the application object destroyed, or exit() called without it.
    // Registered after Qt's SQL registry came to life, so this runs before it is torn down.
    static const bool closingAtExit = [] {
        // Runs once per process, on the first successful open, with the thread safety of any
        // function-local static; both hooks may fire, and the later run sees only connections
        // still open.
        qAddPostRoutine(closeOpenConnections);
        std::atexit(closeOpenConnections);
        return true;
    }();
    Q_UNUSED(closingAtExit);
    // Recorded only once the backend exists, so the set holds only opened connections.
    const std::lock_guard guard(openConnectionsLock());
    openConnections().insert(this);
}

void Connection::close()
{
    {
        // Erased before the backend closes, so the teardown routine, working from its copy, does
        // not keep this object listed.
        const std::lock_guard guard(openConnectionsLock());
        openConnections().erase(this);
    }
    if (m_backend)
        m_backend->close();
    m_backend.reset();
}

int Connection::state() const
{
    return m_backend && m_backend->isOpen() ? adStateOpen : adStateClosed;
}

bool Connection::isServer() const
{
    return isServerAddress(m_path);
}

QString Connection::storeDescription() const
{
    // A server backend describes itself by its effective address; a file store, or a closed
    // connection, by the data source kept from the last open.
    if (const auto* server = dynamic_cast<const PostgresBackend*>(m_backend.get()))
        return server->effectiveAddress();
    return m_path;
}

Backend& Connection::backend() const
{
    // The transaction calls in the header come through here too, so they fail with NotOpen just as
    // statements do.
    if (!m_backend || !m_backend->isOpen())
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate("Connection", "The connection to the database is closed."));
    return *m_backend;
}

QSqlDatabase& Connection::database()
{
    // A closed connection hands out one shared default-constructed QSqlDatabase instead of
    // throwing.
    static QSqlDatabase none;
    return m_backend ? m_backend->database() : none;
}

QSqlQuery Connection::execute(const QString& jetSql, const QVariantList& binds)
{
    return backend().execQuery(jetSql, binds);
}

std::unique_ptr<Statement> Connection::prepare(const QString& jetSql)
{
    Backend& store = backend();
    // Translated once here, so each run of the returned Statement reuses the store's text.
    return store.prepare(store.translate(jetSql));
}

int Connection::executeNative(const QString& sql, const QVariantList& binds)
{
    // Native SQL goes to the store without translation; the result is the backend's count of
    // changed rows.
    return backend().execute(sql, binds);
}
