#include "Connection.h"

#include "JetSql.h"
#include "NativeStatement.h"
#include "UnicodeFunctions.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>

namespace {

const QLatin1String kJetProvider("Microsoft.Jet.OLEDB.4.0");
const QLatin1String kAceProvider("Microsoft.ACE.OLEDB.12.0");
const QLatin1String kShapeProvider("MSDataShape");

struct ConnectionText {
    QString provider;
    QString dataProvider;
    QString dataSource;
    bool hasDataSource = false;
};

QString normaliseKey(const QString& key)
{
    return key.simplified().toLower();
}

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
    return keys.contains(key) || key.startsWith(QLatin1String("jet oledb:"));
}

// "key=value;key=value;…" with keys in any letter case. A folder name may hold a semicolon, even
// followed by "=" ("/data/a;b=c/"): a piece that does not start with a known key belongs to the
// value before it.
ConnectionText parseConnectionText(const QString& text)
{
    ConnectionText parsed;
    QString* last = nullptr;
    for (const QString& piece : text.split(u';')) {
        const int equals = piece.indexOf(u'=');
        const QString key = equals < 0 ? QString() : normaliseKey(piece.left(equals));
        if (!isConnectionKey(key)) {
            if (last && (!piece.trimmed().isEmpty() || equals >= 0))
                *last += u';' + piece;
            continue;
        }
        const QString value = piece.mid(equals + 1);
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
    parsed.dataSource = unquote(parsed.dataSource);
    return parsed;
}

bool isKnownProvider(const QString& provider)
{
    return provider.compare(kJetProvider, Qt::CaseInsensitive) == 0 ||
           provider.compare(kAceProvider, Qt::CaseInsensitive) == 0;
}

// "Contact Types" → "contact type", "Contacts" → "contact(s)": words for the refusal message.
QString rowNoun(const QString& table, qint64 count)
{
    QString noun = table.toLower();
    if (count == 1 && noun.endsWith(u's'))
        noun.chop(1);
    return noun;
}

// The first 16 bytes of the file, read through SQLite's own file layer. Closing a descriptor of our
// own would drop every POSIX lock this process holds on the file, those of the connections already
// open included; another program closing its connection could then check the journal into the file
// and delete it under them. SQLite keeps such a descriptor open until its locks are gone.
std::optional<QByteArray> readFileHeader(const QString& path, QString* error)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    sqlite3_filename name = sqlite3_create_filename(QFile::encodeName(path).constData(), "", "", 0, nullptr);
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc64(vfs ? sqlite3_uint64(vfs->szOsFile) : 0));
    std::optional<QByteArray> header;
    if (!vfs || !name || !file) {
        *error = QStringLiteral("out of memory");
    } else {
        std::memset(file, 0, size_t(vfs->szOsFile));
        int flags = 0;
        const int opened = vfs->xOpen(vfs, name, file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags);
        if (opened == SQLITE_OK) {
            QByteArray bytes(16, '\0');
            const int read = file->pMethods->xRead(file, bytes.data(), int(bytes.size()), 0);
            // A file shorter than the header reads as zeros: not a database either.
            if (read == SQLITE_OK || read == SQLITE_IOERR_SHORT_READ)
                header = bytes;
            else
                *error = QString::fromUtf8(sqlite3_errstr(read));
        } else {
            *error = QString::fromUtf8(sqlite3_errstr(opened));
        }
        if (file->pMethods)
            file->pMethods->xClose(file);
    }
    sqlite3_free(file);
    sqlite3_free_filename(name);
    return header;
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

void closeOpenConnections()
{
    std::set<Connection*> connections;
    {
        const std::lock_guard guard(openConnectionsLock());
        connections = openConnections();
    }
    for (Connection* connection : connections)
        connection->close();
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& connectionText)
{
    close();
    const ConnectionText parsed = parseConnectionText(connectionText);
    QString provider = parsed.provider;
    bool shape = false;
    if (provider.compare(kShapeProvider, Qt::CaseInsensitive) == 0) {
        shape = true;
        provider = parsed.dataProvider;
    }
    if (provider.isEmpty())
        throw DataError(DataErrors::BadConnectionText,
                        QStringLiteral("The connection text names no provider: \"%1\".").arg(connectionText));
    if (!isKnownProvider(provider))
        throw DataError(DataErrors::BadConnectionText,
                        QStringLiteral("Provider \"%1\" is not supported; the database opens with %2 or %3.")
                            .arg(provider, kJetProvider, kAceProvider));
    if (!parsed.hasDataSource || parsed.dataSource.isEmpty())
        throw DataError(
            DataErrors::BadConnectionText,
            QStringLiteral("The connection text names no database file (Data Source): \"%1\".").arg(connectionText));

    m_text = connectionText;
    m_provider = provider;
    m_shape = shape;
    m_path = parsed.dataSource;
    try {
        openFile();
    } catch (...) {
        close();
        throw;
    }
    // Both ends of a program: the application object destroyed, or exit() called without it.
    // Registered after Qt's SQL registry came to life, so this runs before it is torn down.
    static const bool closingAtExit = [] {
        qAddPostRoutine(closeOpenConnections);
        std::atexit(closeOpenConnections);
        return true;
    }();
    Q_UNUSED(closingAtExit);
    const std::lock_guard guard(openConnectionsLock());
    openConnections().insert(this);
}

void Connection::openFile()
{
    const QFileInfo file(m_path);
    if (!file.exists())
        throw DataError(DataErrors::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(m_path));
    if (file.isDir())
        throw DataError(DataErrors::NotADatabase,
                        QStringLiteral("'%1' is a folder, not a Telvarin database.").arg(m_path));

    // The header decides before SQLite sees the file: SQLite would happily turn an empty file into
    // a database, and a foreign file must leave this function exactly as it came.
    {
        QString readError;
        const std::optional<QByteArray> header = readFileHeader(file.absoluteFilePath(), &readError);
        if (!header)
            throw DataError(DataErrors::ReadOnly,
                            QStringLiteral("The database file '%1' cannot be read: %2.").arg(m_path, readError));
        static const QByteArray sqliteHeader("SQLite format 3\0", 16);
        if (*header != sqliteHeader)
            throw DataError(DataErrors::NotADatabase,
                            QStringLiteral("'%1' is not a Telvarin database (unrecognised format).").arg(m_path));
    }
    if (!file.isWritable())
        throw DataError(DataErrors::ReadOnly, QStringLiteral("The database file '%1' is read-only; Telvarin needs "
                                                             "to write to it. Make the file writable and try again.")
                                                  .arg(m_path));
    if (!QFileInfo(file.absolutePath()).isWritable())
        throw DataError(DataErrors::ReadOnly,
                        QStringLiteral("The folder of the database '%1' is read-only; the database keeps its "
                                       "journal beside the file. Make the folder writable and try again.")
                            .arg(m_path));

    static std::atomic<int> serial{0};
    m_name = QStringLiteral("telvarin-connection-%1").arg(++serial);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // mode=rw: SQLite itself refuses to create the file should it vanish after the checks above.
    m_db.setDatabaseName(QStringLiteral("file:") +
                         QString::fromLatin1(QUrl::toPercentEncoding(file.absoluteFilePath(), "/")) +
                         QStringLiteral("?mode=rw"));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs()));
    if (!m_db.open())
        throw DataError(
            DataErrors::Store,
            QStringLiteral("The database '%1' cannot be opened: %2").arg(m_path, m_db.lastError().databaseText()));

    auto* handle = static_cast<sqlite3*>(sqliteHandle());
    if (!handle)
        throw DataError(DataErrors::Store, QStringLiteral("The database driver gave no SQLite handle."));
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutMs());
    if (RegisterUnicodeFunctions(handle) != SQLITE_OK)
        throw DataError(DataErrors::Store, QString::fromUtf8(sqlite3_errmsg(handle)));

    // Every table the program opens at start-up: a file that lacks one must fail here, before the
    // journal mode below rewrites its header.
    for (const QString& table :
         {QStringLiteral("Contacts"), QStringLiteral("Calls"), QStringLiteral("Contact Types")}) {
        NativeStatement check(*this,
                              QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? "
                                             "COLLATE NOCASE"),
                              {table});
        if (!check.next() || sqlite3_column_int(check.get(), 0) == 0)
            throw DataError(DataErrors::NotADatabase,
                            QStringLiteral("'%1' is not a Telvarin database (it has no %2 table).").arg(m_path, table));
    }
    if (sqlite3_db_readonly(handle, "main") == 1)
        throw DataError(
            DataErrors::ReadOnly,
            QStringLiteral("The database '%1' can only be read; Telvarin needs to write to it.").arg(m_path));
    executeNative(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Last of all: switching a rollback-journal file to WAL writes its header, and a file that failed
    // a check above must stay byte for byte as it came. A file system without shared memory keeps the
    // rollback journal: just as safe, only slower.
    executeNative(QStringLiteral("PRAGMA journal_mode = WAL"));
}

void Connection::close()
{
    {
        const std::lock_guard guard(openConnectionsLock());
        openConnections().erase(this);
    }
    if (m_name.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

int Connection::state() const
{
    return m_db.isValid() && m_db.isOpen() ? adStateOpen : adStateClosed;
}

void* Connection::sqliteHandle() const
{
    if (!m_db.isValid() || !m_db.isOpen() || !m_db.driver())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QSqlQuery Connection::execute(const QString& jetSql, const QVariantList& binds)
{
    if (state() != adStateOpen)
        throw DataError(DataErrors::NotOpen, QStringLiteral("The connection to the database is closed."));
    const QString sql = JetSql::toSqlite(jetSql);
    QSqlQuery query(m_db);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant& value : binds)
            query.addBindValue(ToStoreValue(value));
        ok = query.exec();
    }
    if (!ok) {
        // The driver reports the primary code; the handle still knows the extended one (which
        // constraint failed), as long as it belongs to the same failure.
        bool numeric = false;
        int code = query.lastError().nativeErrorCode().toInt(&numeric);
        const int extended = sqlite3_extended_errcode(static_cast<sqlite3*>(sqliteHandle()));
        if (!numeric || (extended & 0xff) == (code & 0xff))
            code = extended;
        const QString message = query.lastError().databaseText();
        query.finish();
        throw storeError(code, message, sql, binds);
    }
    return query;
}

int Connection::executeNative(const QString& sqliteSql, const QVariantList& binds)
{
    NativeStatement statement(*this, sqliteSql, binds);
    while (statement.next()) {
    }
    return statement.changes();
}

qint64 Connection::lastInsertRowid() const
{
    auto* handle = static_cast<sqlite3*>(sqliteHandle());
    return handle ? sqlite3_last_insert_rowid(handle) : 0;
}

DataError Connection::storeError(int code, const QString& storeMessage, const QString& sqliteSql,
                                 const QVariantList& binds)
{
    const QString where =
        m_path.isEmpty() ? QStringLiteral("The database") : QStringLiteral("The database '%1'").arg(m_path);
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DataError(DataErrors::Locked,
                             QStringLiteral("%1 is locked by another user or program (waited %2 seconds). Try again "
                                            "when the other program has finished.")
                                 .arg(where, QString::number(busyTimeoutMs() / 1000.0)));
        case SQLITE_READONLY:
            return DataError(DataErrors::ReadOnly,
                             QStringLiteral("%1 cannot be written: the file or its folder is read-only (%2).")
                                 .arg(where, storeMessage));
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return DataError(DataErrors::NotADatabase,
                             QStringLiteral("%1 is damaged or not a Telvarin database (%2).").arg(where, storeMessage));
        case SQLITE_FULL:
            return DataError(DataErrors::Store,
                             QStringLiteral("The disk is full; nothing was stored (%1).").arg(storeMessage));
        case SQLITE_MISMATCH:
            return DataError(DataErrors::TypeMismatch,
                             QStringLiteral("A value does not fit its column (%1).").arg(storeMessage));
        case SQLITE_ERROR:
            return DataError(DataErrors::SyntaxError, QStringLiteral("The query cannot be run: %1.").arg(storeMessage));
        case SQLITE_CONSTRAINT:
            break;
        default:
            return DataError(DataErrors::Store, storeMessage);
    }

    // ON DELETE RESTRICT is carried out by a trigger inside SQLite and reports itself as one.
    if (code == SQLITE_CONSTRAINT_TRIGGER && storeMessage.contains(QLatin1String("FOREIGN KEY")))
        code = SQLITE_CONSTRAINT_FOREIGNKEY;
    switch (code) {
        case SQLITE_CONSTRAINT_FOREIGNKEY: {
            const QList<JetSql::Token> tokens = JetSql::tokenize(sqliteSql, JetSql::Dialect::Sqlite);
            for (const JetSql::Token& token : tokens) {
                if (token.kind == JetSql::Token::Space)
                    continue;
                if (token.kind == JetSql::Token::Word && token.text.compare(u"DELETE", Qt::CaseInsensitive) == 0)
                    return DataError(DataErrors::StillReferenced, describeDeleteRefusal(sqliteSql, binds));
                break;
            }
            return DataError(DataErrors::Constraint,
                             QStringLiteral("The change refers to a row that does not exist in a related table, or "
                                            "other rows still refer to the value being changed (%1).")
                                 .arg(storeMessage));
        }
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return DataError(
                DataErrors::Constraint,
                QStringLiteral("The change would store a value twice where it must be unique (%1).").arg(storeMessage));
        case SQLITE_CONSTRAINT_NOTNULL:
            return DataError(DataErrors::Constraint,
                             QStringLiteral("A required value is missing (%1).").arg(storeMessage));
        default:
            return DataError(
                DataErrors::Constraint,
                QStringLiteral("The change was refused by a rule of the database (%1).").arg(storeMessage));
    }
}

// "DELETE FROM t WHERE …" refused by a foreign key: count, for every table whose rows refer to t,
// the rows that still refer to the rows the statement meant to delete.
QString Connection::describeDeleteRefusal(const QString& sqliteSql, const QVariantList& binds)
{
    const QString fallback = QStringLiteral("The row cannot be deleted: rows of another table still use it.");
    QList<JetSql::Token> tokens;
    for (const JetSql::Token& token : JetSql::tokenize(sqliteSql, JetSql::Dialect::Sqlite))
        if (token.kind != JetSql::Token::Space)
            tokens.append(token);
    if (tokens.size() < 3 || tokens[1].text.compare(u"FROM", Qt::CaseInsensitive) != 0 ||
        (tokens[2].kind != JetSql::Token::Word && tokens[2].kind != JetSql::Token::Name))
        return fallback;
    const QString table = tokens[2].text;
    QString condition;
    if (tokens.size() > 3) {
        if (tokens[3].text.compare(u"WHERE", Qt::CaseInsensitive) != 0)
            return fallback;
        condition = QStringLiteral(" WHERE ") + sqliteSql.mid(tokens[3].position + tokens[3].length);
    }

    QStringList parts;
    try {
        QStringList children;
        {
            NativeStatement tables(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
            while (tables.next())
                children.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0))));
        }
        for (const QString& child : children) {
            QList<QPair<QString, QString>> references;  // child column, parent column
            {
                NativeStatement keys(
                    *this, QStringLiteral("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?)"),
                    {child});
                while (keys.next()) {
                    const auto text = [&keys](int column) {
                        return QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(keys.get(), column)));
                    };
                    if (text(0).compare(table, Qt::CaseInsensitive) == 0)
                        references.append({text(1), text(2)});
                }
            }
            qint64 count = 0;
            for (const auto& [from, to] : references) {
                const QString parentColumn = to.isEmpty() ? QStringLiteral("rowid") : JetSql::quoteName(to);
                NativeStatement counting(*this,
                                         QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (SELECT %3 FROM %4%5)")
                                             .arg(JetSql::quoteName(child), JetSql::quoteName(from), parentColumn,
                                                  JetSql::quoteName(table), condition),
                                         binds);
                if (counting.next())
                    count += sqlite3_column_int64(counting.get(), 0);
            }
            if (count > 0)
                parts.append(QStringLiteral("%1 %2").arg(QString::number(count), rowNoun(child, count)));
        }
    } catch (const DataError&) {
        return fallback;
    }
    if (parts.isEmpty())
        return fallback;
    return QStringLiteral("The %1 cannot be deleted: it is still used by %2.")
        .arg(rowNoun(table, 1), parts.join(QStringLiteral(" and ")));
}
