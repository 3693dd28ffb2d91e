#include "PostgresBackend.h"

#include "ServerListener.h"
#include "data/JetSql.h"
#include "data/sqlite/NativeStatement.h"
#include "database/ContactUids.h"
#include "database/ServerSchema.h"

#include <libpq-fe.h>
#include <malloc.h>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

// The server sessions of this program's connections, by the server's process id. Imports and
// exports open connections on worker threads: every use holds the lock.
QSet<int>& ownSessionsUnlocked()
{
    static QSet<int> sessions;
    return sessions;
}

std::mutex& sessionsLock()
{
    static std::mutex lock;
    return lock;
}

struct OwnSessions {
    void insert(int pid)
    {
        const std::lock_guard guard(sessionsLock());
        ownSessionsUnlocked().insert(pid);
    }
    void remove(int pid)
    {
        const std::lock_guard guard(sessionsLock());
        ownSessionsUnlocked().remove(pid);
    }
    bool contains(int pid) const
    {
        const std::lock_guard guard(sessionsLock());
        return ownSessionsUnlocked().contains(pid);
    }
};

OwnSessions ownSessions()
{
    return {};
}

// Connections are kept for reuse only in the program's main thread: a QSqlDatabase belongs to the
// thread that opened it.
bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

PGconn* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "pg_conn*") == 0)
        return *static_cast<PGconn* const*>(handle.constData());
    return nullptr;
}

// Closes a connection of this program for good.
void closeSession(const QString& name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (PGconn* conn = handleOf(db))
            ownSessions().remove(PQbackendPID(conn));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString& sessionPassword()
{
    static QString password;
    return password;
}

std::atomic<int> connectLimit{10};
std::atomic<int> statementLimit{30};

// One thread for every bounded call of the process: each call names its socket and its deadline; a
// deadline passed shuts the socket down, which ends the call blocked on it at once.
class Watchdog {
public:
    // Never destroyed, its thread never joined: the process may end (or fork) at any moment.
    static Watchdog& instance()
    {
        static auto* watchdog = new Watchdog;
        return *watchdog;
    }
    quint64 arm(int socket, std::chrono::steady_clock::time_point deadline)
    {
        const std::lock_guard guard(m_lock);
        if (!m_started) {
            std::thread([this] { watch(); }).detach();
            m_started = true;
        }
        const quint64 id = ++m_serial;
        m_entries.push_back({id, socket, deadline});
        m_wake.notify_one();
        return id;
    }
    // After this no shutdown for the entry can come: the socket may be reused.
    void disarm(quint64 id)
    {
        const std::lock_guard guard(m_lock);
        m_fired.erase(id);
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; }),
                        m_entries.end());
    }
    bool fired(quint64 id)
    {
        const std::lock_guard guard(m_lock);
        return m_fired.count(id) > 0;
    }
private:
    struct Entry {
        quint64 id;
        int socket;
        std::chrono::steady_clock::time_point deadline;
    };
    void watch()
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            if (m_entries.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const auto first = std::min_element(m_entries.begin(), m_entries.end(),
                                                [](const Entry& a, const Entry& b) { return a.deadline < b.deadline; });
            if (std::chrono::steady_clock::now() >= first->deadline) {
                ::shutdown(first->socket, SHUT_RDWR);
                m_fired.insert(first->id);
                m_entries.erase(first);
                continue;
            }
            m_wake.wait_until(lock, first->deadline);
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Entry> m_entries;
    std::set<quint64> m_fired;
    quint64 m_serial = 0;
    bool m_started = false;
};

// libpq's connection options (PostgreSQL 15 and 16). Anything else in an address is refused: a name
// the driver passes on unchecked could carry a second option in it.
bool isConnectionOption(const QString& key)
{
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

// A value as one item of libpq's "key=value key=value" text: quoted, so that nothing in it can start
// another item.
QString conninfoValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
    return u'\'' + escaped + u'\'';
}

// Type numbers of the catalog's built-in types.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    NumericOid = 1700,
};

ColumnKind kindOf(Oid type)
{
    switch (type) {
        case Int8Oid:
        case Int2Oid:
        case Int4Oid:
        case OidOid:
        case BoolOid:
            return ColumnKind::Integer;
        case Float4Oid:
        case Float8Oid:
        case NumericOid:
            return ColumnKind::Real;
        case DateOid:
            return ColumnKind::Date;
        case TimeOid:
            return ColumnKind::Time;
        case ByteaOid:
            return ColumnKind::Blob;
        default:
            return ColumnKind::Text;
    }
}

// "… WHERE a = ? AND b = ?" → "… WHERE a = $1 AND b = $2"; quoted text is left alone.
QString numberedPlaceholders(const QString& sql)
{
    if (!sql.contains(u'?'))
        return sql;
    QString out;
    out.reserve(sql.size() + 8);
    int number = 0;
    for (const JetSql::Token& token : JetSql::tokenize(sql, JetSql::Dialect::Sqlite)) {
        if (token.kind == JetSql::Token::Symbol && token.text == u"?")
            out += u'$' + QString::number(++number);
        else
            out += sql.mid(token.position, token.length);
    }
    return out;
}

// Every value goes to the server as text; the server reads it as the type its place asks for.
QByteArray parameterText(const QVariant& raw, bool* isNull)
{
    const QVariant value = ToStoreValue(raw);
    *isNull = !value.isValid() || value.isNull();
    if (*isNull)
        return QByteArray();
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return QByteArray::number(value.toDouble(), 'g', 17);
        case QMetaType::QByteArray:
            return QByteArrayLiteral("\\x") + value.toByteArray().toHex();
        default:
            return value.toString().toUtf8();
    }
}

class ResultHolder {
public:
    explicit ResultHolder(PGresult* result) : m_result(result) {}
    ~ResultHolder() { PQclear(m_result); }
    ResultHolder(const ResultHolder&) = delete;
    ResultHolder& operator=(const ResultHolder&) = delete;
    PGresult* get() const { return m_result; }

private:
    PGresult* m_result;
};

}  // namespace

// The rows of one statement's result, read with their column types; the result stays whole in
// memory (one round trip), each row is encoded by the record set as it goes.
// A large result is thousands of small blocks, which stay in the heap once it is freed: the contacts'
// list would hold its rows twice over, once in the row store and once in pages nobody uses. When a
// big one goes, those pages go back to the system.
namespace {
void releaseFreedMemory(int rows, int columns)
{
    constexpr qint64 kLargeResultCells = 1 << 18;
    if (qint64(rows) * columns >= kLargeResultCells)
        malloc_trim(0);
}
}  // namespace

class PgCursor : public RowCursor {
public:
    PgCursor(PostgresBackend& backend, PGresult* result) : m_backend(backend), m_result(result)
    {
        m_rows = PQntuples(result);
        m_columns = PQnfields(result);
        m_types.reserve(size_t(m_columns));
        for (int i = 0; i < m_columns; ++i)
            m_types.push_back(PQftype(result, i));
    }
    ~PgCursor() override
    {
        PQclear(m_result);
        releaseFreedMemory(m_rows, m_columns);
    }

    bool next() override { return ++m_row < m_rows; }
    int columnCount() const override { return m_columns; }
    int rowsHeld() const { return m_rows; }
    ColumnInfo columnInfo(int column) const override
    {
        ColumnInfo info;
        info.name = QString::fromUtf8(PQfname(m_result, column));
        info.kind = kindOf(m_types[size_t(column)]);
        const Oid table = PQftable(m_result, column);
        const auto relation = m_backend.m_relations.constFind(table);
        if (table != InvalidOid && relation != m_backend.m_relations.constEnd()) {
            info.originTable = relation->name;
            info.originColumn = relation->columnAt.value(PQftablecol(m_result, column));
        }
        return info;
    }
    CellType type(int column) const override
    {
        if (PQgetisnull(m_result, m_row, column))
            return CellType::Null;
        switch (kindOf(m_types[size_t(column)])) {
            case ColumnKind::Integer:
                return CellType::Integer;
            case ColumnKind::Real:
                return CellType::Real;
            case ColumnKind::Blob:
                return CellType::Blob;
            default:
                return CellType::Text;
        }
    }
    QByteArrayView bytes(int column) const override
    {
        if (PQgetisnull(m_result, m_row, column))
            return {};
        const char* value = PQgetvalue(m_result, m_row, column);
        const int length = PQgetlength(m_result, m_row, column);
        switch (m_types[size_t(column)]) {
            case BoolOid:
                return QByteArrayView(*value == 't' ? "1" : "0", 1);
            case ByteaOid: {
                size_t size = 0;
                unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
                m_scratch = QByteArray(reinterpret_cast<const char*>(raw), qsizetype(size));
                PQfreemem(raw);
                return m_scratch;
            }
            default:
                return QByteArrayView(value, length);
        }
    }
    qint64 integer(int column) const override
    {
        const char* value = PQgetvalue(m_result, m_row, column);
        if (m_types[size_t(column)] == BoolOid)
            return *value == 't' ? 1 : 0;
        return std::atoll(value);
    }

protected:
    // The next batch of the same statement's rows, read from its first row.
    void replaceResult(PGresult* result)
    {
        PQclear(m_result);
        m_result = result;
        m_rows = PQntuples(result);
        m_row = -1;
    }
    PostgresBackend& m_backend;

private:
    PGresult* m_result;
    int m_row = -1;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<Oid> m_types;
    mutable QByteArray m_scratch;
};

bool PostgresBackend::isOwnSession(int serverPid)
{
    return ownSessions().contains(serverPid);
}

void PostgresBackend::setSessionPassword(const QString& password)
{
    sessionPassword() = password;
}

bool PostgresBackend::hasSessionPassword()
{
    return !sessionPassword().isEmpty();
}

QString PostgresBackend::processTag()
{
    return QStringLiteral("telvarin-%1").arg(QCoreApplication::applicationPid());
}

void PostgresBackend::setWaits(int connectSeconds, int statementSeconds)
{
    // libpq takes less than two seconds as two.
    connectLimit = std::max(2, connectSeconds);
    statementLimit = std::max(1, statementSeconds);
}

int PostgresBackend::connectSeconds()
{
    return connectLimit;
}

int PostgresBackend::statementSeconds()
{
    return statementLimit;
}

PostgresBackend::Watch::Watch(pg_conn* conn, int milliseconds)
{
    const int socket = conn ? PQsocket(conn) : -1;
    if (socket >= 0)
        m_id = Watchdog::instance().arm(socket,
                                        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

PostgresBackend::Watch::~Watch()
{
    if (m_id)
        Watchdog::instance().disarm(m_id);
}

bool PostgresBackend::Watch::fired() const
{
    return m_id && Watchdog::instance().fired(m_id);
}

DataError PostgresBackend::silentServer(const QString& where)
{
    return DataError(DataErrors::ServerUnreachable,
                     QCoreApplication::translate("PostgresBackend",
                                                 "The database server (%1) did not answer within %2 seconds. It may be "
                                                 "overloaded or stopped; nothing was changed by the step that waited.")
                         .arg(where)
                         .arg(statementSeconds() + 5));
}

QString PostgresBackend::Address::describe() const
{
    const QString on = host.isEmpty() ? QCoreApplication::translate("PostgresBackend", "the local server") : host;
    return QCoreApplication::translate("PostgresBackend", "database \"%1\" on %2 port %3")
        .arg(database.isEmpty() ? user : database, on, port > 0 ? QString::number(port) : QStringLiteral("5432"));
}

PostgresBackend::Address PostgresBackend::parseAddress(const QString& uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"postgresql" && url.scheme() != u"postgres"))
        throw DataError(DataErrors::BadConnectionText,
                        QCoreApplication::translate("PostgresBackend",
                                                    "'%1' is not a PostgreSQL address; write it as "
                                                    "postgresql://user@host:port/database?sslmode=require.")
                            .arg(url.toDisplayString(QUrl::RemovePassword)));
    Address address;
    address.host = url.host();
    address.port = url.port();
    address.database = url.path().mid(1);
    address.user = url.userName();
    address.password = url.password();
    QStringList options;
    QSet<QString> given;
    const auto badOption = [](const QString& text) {
        return DataError(
            DataErrors::BadConnectionText,
            QCoreApplication::translate("PostgresBackend", "The server address cannot be used: %1").arg(text));
    };
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!isConnectionOption(key))
            throw badOption(
                QCoreApplication::translate("PostgresBackend", "'%1' is no connection option of PostgreSQL.").arg(key));
        if (given.contains(key))
            throw badOption(QCoreApplication::translate("PostgresBackend", "the option '%1' is given twice.").arg(key));
        given.insert(key);
        for (const QChar c : value)
            if (c.category() == QChar::Other_Control)
                throw badOption(
                    QCoreApplication::translate("PostgresBackend", "the option '%1' holds a control character.")
                        .arg(key));
        // libpq's own names; host and port may stand here too (a socket folder has no URI host).
        if (key == u"host") {
            address.host = value;
        } else if (key == u"port") {
            bool ok = false;
            address.port = value.toInt(&ok);
            if (!ok || address.port < 1 || address.port > 65535 || value.trimmed() != value)
                throw badOption(
                    QCoreApplication::translate("PostgresBackend", "the port '%1' is no port number.").arg(value));
        } else if (key == u"dbname") {
            address.database = value;
        } else if (key == u"user") {
            address.user = value;
        } else if (key == u"password") {
            address.password = value;
        } else if (value.contains(u';')) {  // the driver splits its options there
            throw badOption(QCoreApplication::translate("PostgresBackend",
                                                        "the option '%1' holds a semicolon, which cannot be passed on.")
                                .arg(key));
        } else {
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
    for (const auto& [key, value] : defaults)
        if (!given.contains(QLatin1String(key)))
            options.append(QLatin1String(key) + u'=' + conninfoValue(value));
    address.options = options.join(u';');
    return address;
}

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
    const Address address = parseAddress(uri);
    if (!db.isValid())
        throw DataError(
            DataErrors::Store,
            QCoreApplication::translate("PostgresBackend",
                                        "Qt's PostgreSQL driver (QPSQL) is not installed; the server cannot be used."));
    db.setHostName(address.host);
    if (address.port > 0)
        db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    db.setPassword(address.password.isEmpty() ? sessionPassword() : address.password);
    db.setConnectOptions(address.options);
    if (db.open())
        return;
    const QString text = db.lastError().databaseText().trimmed();
    const QString where = address.describe();
    if (text.contains(QLatin1String("no password supplied")))
        throw DataError(
            DataErrors::PasswordNeeded,
            QCoreApplication::translate("PostgresBackend", "The server of the %1 asks for a password.").arg(where));
    if (text.contains(QLatin1String("authentication failed")) || text.contains(QLatin1String("pg_hba.conf")) ||
        (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("does not exist"))))
        throw DataError(DataErrors::LoginRefused,
                        QCoreApplication::translate("PostgresBackend", "The server of the %1 refused the login: %2")
                            .arg(where, text));
    if (text.contains(QLatin1String("database \"")) && text.contains(QLatin1String("does not exist")))
        throw DataError(DataErrors::FileNotFound,
                        QCoreApplication::translate("PostgresBackend", "The server has no %1: %2").arg(where, text));
    if (text.contains(QLatin1String("timeout expired")))
        throw DataError(
            DataErrors::ServerUnreachable,
            QCoreApplication::translate("PostgresBackend",
                                        "The database server of the %1 did not answer within %2 seconds: it accepts "
                                        "connections but does not answer them.")
                .arg(where)
                .arg(connectSeconds()));
    throw DataError(
        DataErrors::ServerUnreachable,
        QCoreApplication::translate("PostgresBackend", "The database server of the %1 cannot be reached: %2")
            .arg(where, text));
}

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
    return PQping(items.join(u' ').toUtf8().constData()) == PQPING_OK;
}

bool PostgresBackend::isSessionAlive(const QSqlDatabase& db)
{
    PGconn* conn = handleOf(db);
    return conn && PQstatus(conn) == CONNECTION_OK;
}

// Connections of the process that were closed recently, kept open for the next one on the same
// server: the program opens a connection for each record set it reopens (the call log at every
// change of contact), and a server's login costs many times a file's open.
struct PostgresBackend::Idle {
    QString name;
    QString uri;
    QString password;
    bool icu = false;
    QHash<QString, QString> names;
    QHash<QString, unsigned> relationOf;
    QHash<unsigned, Relation> relations;
};

std::vector<PostgresBackend::Idle>& PostgresBackend::idle()
{
    static std::vector<Idle> connections;
    return connections;
}

void PostgresBackend::closeIdle()
{
    for (const Idle& connection : idle())
        closeSession(connection.name);
    idle().clear();
}

int PostgresBackend::idleCount()
{
    return int(idle().size());
}

void PostgresBackend::logIn(const QString& uri)
{
    openDatabase(m_db, uri);
    m_conn = handleOf(m_db);
    if (!m_conn)
        throw DataError(DataErrors::Store, QCoreApplication::translate(
                                               "PostgresBackend", "The database driver gave no PostgreSQL handle."));
    ownSessions().insert(PQbackendPID(m_conn));
    setUpSession();
}

bool PostgresBackend::reuseIdle()
{
    if (!onMainThread())
        return false;
    auto& pool = idle();
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if (it->uri != m_uri || it->password != sessionPassword())
            continue;
        Idle connection = std::move(*it);
        pool.erase(it);
        QSqlDatabase db = QSqlDatabase::database(connection.name, false);
        PGconn* conn = nullptr;
        const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "pg_conn*") == 0)
            conn = *static_cast<PGconn* const*>(handle.constData());
        // A server that ended the session meanwhile has said so on the socket: read without waiting.
        if (!conn || !PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK ||
            PQtransactionStatus(conn) != PQTRANS_IDLE) {
            db = QSqlDatabase();
            closeSession(connection.name);
            return false;
        }
        m_name = connection.name;
        m_db = db;
        m_conn = conn;
        m_icu = connection.icu;
        m_names = std::move(connection.names);
        m_relationOf = std::move(connection.relationOf);
        m_relations = std::move(connection.relations);
        m_open = true;
        return true;
    }
    return false;
}

PostgresBackend::PostgresBackend(const QString& connectionName, const QString& uri) : m_name(connectionName), m_uri(uri)
{
    if (reuseIdle())
        return;
    try {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_open = true;
        logIn(uri);
        readCatalog();
        // Every table the program opens at start-up.
        for (const char* table : {"Contacts", "Calls", "Contact Types"})
            if (!realTable(QString::fromLatin1(table)))
                throw DataError(DataErrors::NotADatabase,
                                QCoreApplication::translate("PostgresBackend",
                                                            "The %1 is not a Telvarin database (it has no %2 table). "
                                                            "Create it with telvarin-createdb --server.")
                                    .arg(effectiveAddress(), QLatin1String(table)));
        ensureContactUids();
        ensureReportOrder();
    } catch (...) {
        close();
        throw;
    }
    ServerListener::instance().listen(uri);
}

PostgresBackend::~PostgresBackend()
{
    close();
}

void PostgresBackend::close()
{
    m_open = false;
    if (m_cursorsUsable) {
        // Cursors of unfinished reads go with the connection, not with the session that is kept.
        if (m_stepReads > 0 && m_conn && PQstatus(m_conn) == CONNECTION_OK &&
            PQtransactionStatus(m_conn) == PQTRANS_INTRANS)
            PQclear(PQexec(m_conn, "ROLLBACK"));
        m_stepReads = 0;
        if (m_conn && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_IDLE)
            PQclear(PQexec(m_conn, "CLOSE ALL"));
        *m_cursorsUsable = false;
        m_cursorsUsable.reset();
    }
    if (onMainThread() && m_conn && m_db.isOpen() && PQstatus(m_conn) == CONNECTION_OK &&
        PQtransactionStatus(m_conn) == PQTRANS_IDLE && m_relationOf.contains(QStringLiteral("contacts"))) {
        idle().push_back({m_name, m_uri, sessionPassword(), m_icu, m_names, m_relationOf, m_relations});
        m_db = QSqlDatabase();
        m_name.clear();
        m_conn = nullptr;
        constexpr size_t kept = 4;
        if (idle().size() > kept) {
            const QString oldest = idle().front().name;
            idle().erase(idle().begin());
            closeSession(oldest);
        }
        return;
    }
    if (m_conn)
        ownSessions().remove(PQbackendPID(m_conn));
    m_conn = nullptr;
    dropDatabase(m_db, m_name);
}

// A database made before contacts had UIDs gets their table, once, in a transaction of its own. A
// user without the right to create it works on without: exports then carry no UID.
void PostgresBackend::ensureContactUids()
{
    if (realTable(ContactUids::Table))
        return;
    try {
        execute(QStringLiteral("BEGIN"));
        execute(ContactUids::ServerStatement());
        execute(QStringLiteral("COMMIT"));
    } catch (const DataError&) {
        try {
            execute(QStringLiteral("ROLLBACK"));
        } catch (const DataError&) {
        }
    }
    readCatalog();
}

// A database made before both stores listed a call without a date or a time first keeps views that
// list it last. A view still exactly as an earlier version wrote it is brought up to date; one that
// someone has changed, or that this user may not replace, is left as it is.
void PostgresBackend::ensureReportOrder()
{
    const QList<ServerSchema::ViewRevision> revisions = ServerSchema::ReportOrderRevisions(m_icu);
    QStringList names;
    for (const ServerSchema::ViewRevision& view : revisions)
        names.append(QLatin1Char('\'') + view.name + QLatin1Char('\''));
    // One look at the catalog is all an up-to-date database costs.
    QSet<QString> stale;
    {
        ResultHolder listed(run(QStringLiteral("SELECT viewname FROM pg_views WHERE schemaname = current_schema() "
                                               "AND viewname IN (%1) AND position('NULLS FIRST' IN definition) = 0")
                                    .arg(names.join(QStringLiteral(", "))),
                                {}));
        for (int row = 0; row < PQntuples(listed.get()); ++row)
            stale.insert(QString::fromUtf8(PQgetvalue(listed.get(), row, 0)));
    }
    const QString probe = QStringLiteral("telvarin_earlier_view");
    for (const ServerSchema::ViewRevision& view : revisions) {
        if (!stale.contains(view.name))
            continue;
        const QString quoted = JetSql::quoteName(view.name);
        try {
            execute(QStringLiteral("BEGIN"));
            execute(QString(view.earlier).replace(QStringLiteral("CREATE VIEW ") + quoted,
                                                  QStringLiteral("CREATE TEMP VIEW ") + probe));
            ResultHolder same(run(QStringLiteral("SELECT pg_get_viewdef(to_regclass(?)) = "
                                                 "pg_get_viewdef(to_regclass(?))"),
                                  {quoted, QStringLiteral("pg_temp.") + probe}));
            if (PQntuples(same.get()) > 0 && QLatin1String(PQgetvalue(same.get(), 0, 0)) == QLatin1String("t"))
                execute(QString(view.current).replace(QStringLiteral("CREATE VIEW"),
                                                      QStringLiteral("CREATE OR REPLACE VIEW")));
            execute(QStringLiteral("DROP VIEW ") + probe);
            execute(QStringLiteral("COMMIT"));
        } catch (const DataError&) {
            try {
                execute(QStringLiteral("ROLLBACK"));
            } catch (const DataError&) {
            }
        }
    }
}

void PostgresBackend::setUpSession()
{
    // ISO dates and times as the file keeps them; a row another user holds locked makes a
    // statement wait as long as the file's busy timeout, then fail as locked.
    execute(
        QStringLiteral("SET DateStyle = ISO, YMD; SET IntervalStyle = iso_8601; SET lock_timeout = 3000; "
                       "SET extra_float_digits = 1; SET client_min_messages = warning; SET statement_timeout = %1")
            .arg(statementSeconds() * 1000));
    // "Today" and "this week" in the report views are the program's, as in the file.
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    static const QRegularExpression zoneName(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
    if (zoneName.match(zone).hasMatch())
        execute(QStringLiteral("SET TimeZone = '%1'").arg(zone));
}

void PostgresBackend::readCatalog()
{
    std::unique_ptr<RowCursor> rows = query(QStringLiteral(
        "SELECT c.oid, c.relname, c.relkind IN ('r', 'p'), a.attnum, a.attname, "
        "  (SELECT k.attname FROM pg_index i JOIN pg_attribute k ON k.attrelid = i.indrelid AND k.attnum = "
        "   i.indkey[0] WHERE i.indrelid = c.oid AND i.indisprimary), "
        "  (SELECT count(*) FROM pg_collation WHERE collname = 'und-x-icu') "
        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "WHERE c.relkind IN ('r', 'p', 'v', 'm') AND pg_table_is_visible(c.oid) "
        "AND c.relnamespace NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace)"));
    while (rows->next()) {
        const auto text = [&rows](int column) { return QString::fromUtf8(rows->bytes(column)); };
        const auto oid = unsigned(rows->integer(0));
        Relation& relation = m_relations[oid];
        relation.name = text(1);
        relation.isTable = rows->integer(2) != 0;
        relation.key = text(5);
        relation.columnAt.insert(int(rows->integer(3)), text(4));
        m_relationOf.insert(relation.name.toLower(), oid);
        m_names.insert(relation.name.toLower(), relation.name);
        m_names.insert(text(4).toLower(), text(4));
        m_icu = rows->integer(6) > 0;
    }
}

QString PostgresBackend::translate(const QString& jetSql)
{
    return JetSql::toPostgres(jetSql, m_names, m_icu);
}

void PostgresBackend::dropSession()
{
    if (m_cursorsUsable) {
        *m_cursorsUsable = false;
        m_cursorsUsable.reset();
    }
    if (m_conn)
        ownSessions().remove(PQbackendPID(m_conn));
    m_conn = nullptr;
    if (m_db.isOpen())
        m_db.close();
}

DataError PostgresBackend::lostError(const QString& detail) const
{
    return DataError(
        DataErrors::ServerUnreachable,
        QCoreApplication::translate("PostgresBackend", "The connection to the database server (%1) was lost: %2")
            .arg(effectiveAddress(), detail.trimmed()));
}

void PostgresBackend::reconnect()
{
    dropSession();
    // A restart takes the server a moment or two: the tries are spaced over about two seconds, and
    // end early when one waited for a silent server (its wait is bounded by the login's limit).
    const int pauses[] = {0, 500, 1500};
    QString reason;
    for (const int pause : pauses) {
        if (pause > 0)
            QThread::msleep(pause);
        QElapsedTimer took;
        took.start();
        try {
            logIn(m_uri);
            return;
        } catch (const DataError& error) {
            dropSession();
            if (error.number() != DataErrors::ServerUnreachable)
                throw;
            reason = error.description();
            if (took.elapsed() > 2000)
                break;
        }
    }
    throw lostError(reason);
}

PGresult* PostgresBackend::run(const QString& sql, const QVariantList& binds)
{
    if (!m_open)
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate("PostgresBackend", "The connection to the database is closed."));
    // The rows of a cursor stay with the session that declared it: a new session cannot go on with them.
    const bool ofCursor = sql.startsWith(QLatin1String("FETCH ")) || sql.startsWith(QLatin1String("CLOSE "));
    if (!m_conn) {
        if (ofCursor)
            throw lostError(QCoreApplication::translate("PostgresBackend", "the rows being read are gone with it."));
        reconnect();
    }
    const QByteArray text = numberedPlaceholders(sql).toUtf8();
    std::vector<QByteArray> values(size_t(binds.size()));
    std::vector<const char*> pointers(size_t(binds.size()));
    for (qsizetype i = 0; i < binds.size(); ++i) {
        bool isNull = false;
        values[size_t(i)] = parameterText(binds[i], &isNull);
        pointers[size_t(i)] = isNull ? nullptr : values[size_t(i)].constData();
    }
    bool timedOut = false;
    const auto send = [&] {
        const Watch watch(m_conn);
        PGresult* sent = binds.isEmpty() ? PQexec(m_conn, text.constData())
                                         : PQexecParams(m_conn, text.constData(), int(binds.size()), nullptr,
                                                        pointers.data(), nullptr, nullptr, 0);
        timedOut = watch.fired();
        return sent;
    };
    const bool outsideTransaction = PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    PGresult* result = send();
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && (timedOut || PQstatus(m_conn) != CONNECTION_OK)) {
        // The session is gone (a restart, an administrator, a network) or the server stopped answering.
        const QString detail = QString::fromUtf8(PQerrorMessage(m_conn));
        PQclear(result);
        const QString where = effectiveAddress();
        dropSession();
        if (timedOut)
            throw silentServer(where);
        if (!outsideTransaction)
            throw lostError(detail +
                            QCoreApplication::translate("PostgresBackend", " The unfinished work was not stored."));
        if (ofCursor)
            throw lostError(QCoreApplication::translate("PostgresBackend", "the rows being read are gone with it."));
        // A statement outside a transaction is sent once more on a new session. Sent twice, it does no
        // harm: reads read, a save names the row's old values (or a reserved key) and finds itself.
        reconnect();
        result = send();
        status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK &&
            (timedOut || PQstatus(m_conn) != CONNECTION_OK)) {
            const QString again = QString::fromUtf8(PQerrorMessage(m_conn));
            PQclear(result);
            dropSession();
            throw timedOut ? silentServer(where) : lostError(again);
        }
    }
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return result;
    const DataError error = resultError(result, sql, binds);
    PQclear(result);
    throw error;
}

QSqlQuery PostgresBackend::execQuery(const QString& jetSql, const QVariantList& binds)
{
    if (!m_conn) {
        if (!m_open)
            throw DataError(DataErrors::NotOpen, QCoreApplication::translate(
                                                     "PostgresBackend", "The connection to the database is closed."));
        reconnect();
    }
    const Watch watch(m_conn);
    try {
        return Backend::execQuery(jetSql, binds);
    } catch (const DataError& error) {
        if (!watch.fired() && PQstatus(m_conn) == CONNECTION_OK)
            throw;
        const QString where = effectiveAddress();
        dropSession();
        if (watch.fired())
            throw silentServer(where);
        throw lostError(error.description());
    }
}

std::unique_ptr<RowCursor> PostgresBackend::query(const QString& sql, const QVariantList& binds)
{
    return std::make_unique<PgCursor>(*this, run(sql, binds));
}

// A server cursor gives its rows as the plan makes them: a plan that walks an index in order sends
// the first rows before it has read the rest. It lives in a transaction queryInSteps begins for the
// reads in steps, ended by the last of them; the connection runs other statements between batches
// all the same. (A cursor WITH HOLD, which outlives its transaction, is used only where the caller
// has a transaction of its own open: the server computes every one of its rows before the first.)
// Batches start small (the first page wants few rows) and grow, so that a long read takes few
// round trips.
class PgBatchCursor : public PgCursor {
public:
    PgBatchCursor(PostgresBackend& backend, const QString& name, bool inStepsTransaction)
        : PgCursor(backend, backend.run(fetchText(name, kFirstBatch), {})),
          m_name(name),
          m_usable(backend.m_cursorsUsable),
          m_inStepsTransaction(inStepsTransaction)
    {
        if (rowsHeld() < kFirstBatch)
            release();
    }
    ~PgBatchCursor() override { release(); }

    bool next() override
    {
        while (!PgCursor::next()) {
            if (m_done)
                return false;
            if (!*m_usable)
                throw DataError(DataErrors::NotOpen,
                                QCoreApplication::translate(
                                    "PostgresBackend", "The connection was closed before all the rows were read."));
            m_batch = std::min(m_batch * 4, kLargestBatch);
            replaceResult(m_backend.run(fetchText(m_name, m_batch), {}));
            if (rowsHeld() < m_batch)
                release();
            if (rowsHeld() == 0)
                return false;
        }
        return true;
    }

private:
    static constexpr int kFirstBatch = 256;
    static constexpr int kLargestBatch = 16384;

    static QString fetchText(const QString& name, int rows)
    {
        return QStringLiteral("FETCH FORWARD %1 FROM %2").arg(rows).arg(name);
    }
    // The server's rows go as soon as the last one is here; a failure to close is the session's end.
    void release()
    {
        if (m_done)
            return;
        m_done = true;
        if (!*m_usable)
            return;  // the connection closed every cursor of its session
        try {
            PQclear(m_backend.run(QStringLiteral("CLOSE ") + m_name, {}));
            if (m_inStepsTransaction && --m_backend.m_stepReads == 0)
                PQclear(m_backend.run(QStringLiteral("COMMIT"), {}));
        } catch (const DataError&) {
        }
    }

    QString m_name;
    std::shared_ptr<bool> m_usable;
    bool m_inStepsTransaction = false;
    int m_batch = kFirstBatch;
    bool m_done = false;
};

std::unique_ptr<RowCursor> PostgresBackend::queryInSteps(const QString& sql)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("telvarin_steps_%1").arg(++serial);
    // A session outside any transaction has none of the reads' either (a new session, or one whose
    // transaction ended); a transaction of the reads that failed is ended, its cursors gone with it.
    if (m_conn && m_stepReads > 0 && PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        PQclear(PQexec(m_conn, "ROLLBACK"));
    if (!m_conn || PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        m_stepReads = 0;
    const bool othersTransaction = m_stepReads == 0 && m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE;
    if (!othersTransaction && m_stepReads == 0)
        PQclear(run(QStringLiteral("BEGIN"), {}));
    if (!othersTransaction)
        ++m_stepReads;
    try {
        ResultHolder declared(run(QStringLiteral("DECLARE %1 NO SCROLL CURSOR%2 FOR %3")
                                      .arg(name, othersTransaction ? QStringLiteral(" WITH HOLD") : QString(), sql),
                                  {}));
        // After the declaration: a new session it may have taken has no cursors of the old one.
        if (!m_cursorsUsable)
            m_cursorsUsable = std::make_shared<bool>(true);
        return std::make_unique<PgBatchCursor>(*this, name, !othersTransaction);
    } catch (const DataError&) {
        if (!othersTransaction && --m_stepReads == 0 && m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
}

int PostgresBackend::execute(const QString& sql, const QVariantList& binds)
{
    ResultHolder result(run(sql, binds));
    return std::atoi(PQcmdTuples(result.get()));
}

qint64 PostgresBackend::insertRow(const QString& table, const QStringList& columns, const QVariantList& binds)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString unquoted = table.mid(1, table.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    const QString sql =
        (columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))) +
        QStringLiteral(" RETURNING ") + keyExpression(unquoted);
    ResultHolder result(run(sql, binds));
    return PQntuples(result.get()) > 0 ? std::atoll(PQgetvalue(result.get(), 0, 0)) : 0;
}

std::optional<qint64> PostgresBackend::reserveKey(const QString& table)
{
    const QString key = keyExpression(table);
    ResultHolder result(run(QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?))"),
                            {JetSql::quoteName(table), key.mid(1, key.size() - 2)}));
    if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return std::nullopt;
    return std::atoll(PQgetvalue(result.get(), 0, 0));
}

std::optional<QString> PostgresBackend::realTable(const QString& name)
{
    const auto oid = m_relationOf.constFind(name.toLower());
    if (oid == m_relationOf.constEnd() || !m_relations.value(*oid).isTable || m_relations.value(*oid).key.isEmpty())
        return std::nullopt;
    return m_relations.value(*oid).name;
}

QString PostgresBackend::keyExpression(const QString& table)
{
    const QString key = m_relations.value(m_relationOf.value(table.toLower())).key;
    if (key.isEmpty())
        throw DataError(DataErrors::NotUpdatable,
                        QCoreApplication::translate("PostgresBackend", "The table '%1' has no key column.").arg(table));
    return JetSql::quoteName(key);
}

QString PostgresBackend::sameValueCondition(const QString& quotedColumn) const
{
    return quotedColumn + QStringLiteral(" IS NOT DISTINCT FROM ?");
}

std::vector<Backend::Reference> PostgresBackend::referencesTo(const QString& table)
{
    std::vector<Reference> references;
    const auto oid = m_relationOf.constFind(table.toLower());
    if (oid == m_relationOf.constEnd())
        return references;
    std::unique_ptr<RowCursor> rows = query(
        QStringLiteral("SELECT c.conrelid::oid::bigint, child.attname, parent.attname FROM pg_constraint c "
                       "JOIN pg_attribute child ON child.attrelid = c.conrelid AND child.attnum = c.conkey[1] "
                       "JOIN pg_attribute parent ON parent.attrelid = c.confrelid AND parent.attnum = c.confkey[1] "
                       "WHERE c.contype = 'f' AND c.confrelid = ?::oid ORDER BY c.conrelid, c.conname"),
        {qlonglong(*oid)});
    while (rows->next())
        references.push_back({m_relations.value(unsigned(rows->integer(0))).name, QString::fromUtf8(rows->bytes(1)),
                              QString::fromUtf8(rows->bytes(2))});
    return references;
}

DataError PostgresBackend::queryError(const QSqlQuery& query, const QString& sql, const QVariantList& binds)
{
    // QPSQL's native code is the SQLSTATE.
    return describeFailure(query.lastError().nativeErrorCode(), query.lastError().databaseText(), sql, binds);
}

DataError PostgresBackend::resultError(PGresult* result, const QString& sql, const QVariantList& binds)
{
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return describeFailure(QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)),
                           QString::fromUtf8(primary ? primary : PQerrorMessage(m_conn)).trimmed(), sql, binds);
}

// Whether a statement of the data layer changes rows (rather than reading them).
bool PostgresBackend::writes(const QString& sql)
{
    static const QRegularExpression changing(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|TRUNCATE|COPY)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return changing.match(sql).hasMatch();
}

DataError PostgresBackend::describeFailure(const QString& state, const QString& message, const QString& sql,
                                           const QVariantList& binds)
{
    if (state == u"42P01")  // in the file's words, which people and checks know
        return DataError(DataErrors::SyntaxError,
                         QCoreApplication::translate("PostgresBackend", "The query cannot be run: no such table (%1).")
                             .arg(message));
    if (state == u"23503") {
        if (isDelete(sql))
            return DataError(DataErrors::StillReferenced, describeDeleteRefusal(sql, binds));
        return DataError(
            DataErrors::Constraint,
            QCoreApplication::translate("PostgresBackend",
                                        "The change refers to a row that does not exist in a related table, or "
                                        "other rows still refer to the value being changed (%1).")
                .arg(message));
    }
    if (state == u"23505")
        return DataError(DataErrors::Constraint,
                         QCoreApplication::translate(
                             "PostgresBackend", "The change would store a value twice where it must be unique (%1).")
                             .arg(message));
    if (state == u"23502")
        return DataError(
            DataErrors::Constraint,
            QCoreApplication::translate("PostgresBackend", "A required value is missing (%1).").arg(message));
    if (state.startsWith(u"23"))
        return DataError(
            DataErrors::Constraint,
            QCoreApplication::translate("PostgresBackend", "The change was refused by a rule of the database (%1).")
                .arg(message));
    if (state == u"55P03" || state == u"40P01" || state == u"40001")
        return DataError(
            DataErrors::Locked,
            QCoreApplication::translate("PostgresBackend",
                                        "The row is locked by another user (waited %1 seconds). Try again when the "
                                        "other user has finished.")
                .arg(3));
    if (state == u"57014")
        return DataError(
            DataErrors::ServerUnreachable,
            QCoreApplication::translate("PostgresBackend",
                                        "The database server took longer than %1 seconds over a step and stopped it; "
                                        "nothing of that step was changed. Try again when the server is less busy.")
                .arg(statementSeconds()));
    if (state.startsWith(u"22"))
        return DataError(
            DataErrors::TypeMismatch,
            QCoreApplication::translate("PostgresBackend", "A value does not fit its column (%1).").arg(message));
    if (state == u"42501" && !writes(sql))
        return DataError(
            DataErrors::NoReadPermission,
            QCoreApplication::translate("PostgresBackend",
                                        "The database cannot be read: %1. Ask the administrator of the server for "
                                        "access to Telvarin's tables.")
                .arg(message));
    if (state == u"25006" || state == u"42501")
        return DataError(
            DataErrors::ReadOnly,
            QCoreApplication::translate("PostgresBackend", "The database cannot be written: %1.").arg(message));
    if (state.startsWith(u"42"))
        return DataError(DataErrors::SyntaxError,
                         QCoreApplication::translate("PostgresBackend", "The query cannot be run: %1.").arg(message));
    if (state.startsWith(u"08") || state.isEmpty() || !m_conn || PQstatus(m_conn) != CONNECTION_OK)
        return DataError(
            DataErrors::ServerUnreachable,
            QCoreApplication::translate("PostgresBackend", "The connection to the database server was lost: %1")
                .arg(message));
    return DataError(DataErrors::Store, message);
}
