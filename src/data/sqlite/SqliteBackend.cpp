/*
 * Opens the program's SQLite database file through Qt's QSQLITE driver and carries out the
 * backend's operations on the raw sqlite3 handle behind it. Opening checks the file in a fixed
 * order: existence, the header read without SQLite, writability of file and folder, then the
 * required tables, and only then turns on foreign keys, runs the store hooks and switches to WAL,
 * so a file that fails a check is never written. Statements run through NativeStatement or
 * SqliteCursor, and storeError turns every SQLite result code into a DataError kind with a
 * translated message.
 */
#include "SqliteBackend.h"

#include "NativeStatement.h"
#include "SqliteBackup.h"
#include "SqliteCursor.h"
#include "UnicodeFunctions.h"
#include "data/JetSql.h"
#include "data/StoreHooks.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The first 16 bytes of the file, read through SQLite's own file layer. Closing a descriptor of our
// own would drop every POSIX lock this process holds on the file, those of the connections already
// open included; another program closing its connection could then check the journal into the file
// and delete it under them. SQLite keeps such a descriptor open until its locks are gone.
std::optional<QByteArray> readFileHeader(const QString& path, QString* error)
{
    // A null name selects the default VFS.
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    // Builds a filename of the form xOpen expects, with empty journal and WAL names and no URI
    // parameters.
    sqlite3_filename name = sqlite3_create_filename(QFile::encodeName(path).constData(), "", "", 0, nullptr);
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc64(vfs ? sqlite3_uint64(vfs->szOsFile) : 0));
    std::optional<QByteArray> header;
    if (!vfs || !name || !file) {
        *error = QCoreApplication::translate("SqliteBackend", "out of memory");
    } else {
        // Zeroed so that pMethods stays null when xOpen fails, which the close check below depends
        // on.
        std::memset(file, 0, size_t(vfs->szOsFile));
        int flags = 0;
        // Opened read-only as a main database; the output flags are not used.
        const int opened = vfs->xOpen(vfs, name, file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags);
        if (opened == SQLITE_OK) {
            // Prefilled with zeros, so a short read leaves zeros past the end of the file.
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
        // xClose is called only when xOpen left methods set on the file object.
        if (file->pMethods)
            file->pMethods->xClose(file);
    }
    // Both frees also run on the error paths.
    sqlite3_free(file);
    sqlite3_free_filename(name);
    return header;
}

}  // namespace

SqliteBackend::SqliteBackend(const QString& connectionName, const QString& path) : m_name(connectionName), m_path(path)
{
    // Any failure releases what openFile had already set up, the named Qt connection included,
    // before the error goes on to the caller.
    try {
        openFile();
    } catch (...) {
        close();
        throw;
    }
}

SqliteBackend::~SqliteBackend()
{
    close();
}

void SqliteBackend::openFile()
{
    // Each check below throws before anything is opened for writing, so their order decides which
    // error a bad path reports.
    const QFileInfo file(m_path);
    if (!file.exists())
        throw DataError(DataErrors::FileNotFound,
                        QCoreApplication::translate("SqliteBackend", "Could not find file '%1'.").arg(m_path));
    if (file.isDir())
        throw DataError(
            DataErrors::NotADatabase,
            QCoreApplication::translate("SqliteBackend", "'%1' is a folder, not a Telvarin database.").arg(m_path));

    // The header decides before SQLite sees the file: SQLite would happily turn an empty file into
    // a database, and a foreign file must leave this function exactly as it came.
    {
        QString readError;
        const std::optional<QByteArray> header = readFileHeader(file.absoluteFilePath(), &readError);
        if (!header)
            throw DataError(DataErrors::ReadOnly,
                            QCoreApplication::translate("SqliteBackend", "The database file '%1' cannot be read: %2.")
                                .arg(m_path, readError));
        // The 16-byte SQLite magic string, its closing NUL included; a file of zeros never equals
        // it.
        static const QByteArray sqliteHeader("SQLite format 3\0", 16);
        if (*header != sqliteHeader)
            throw DataError(
                DataErrors::NotADatabase,
                QCoreApplication::translate("SqliteBackend", "'%1' is not a Telvarin database (unrecognised format).")
                    .arg(m_path));
    }
    if (!file.isWritable())
        throw DataError(DataErrors::ReadOnly,
                        QCoreApplication::translate("SqliteBackend",
                                                    "The database file '%1' is read-only; Telvarin needs "
                                                    "to write to it. Make the file writable and try again.")
                            .arg(m_path));
    // WAL and rollback journals are created beside the file, so the folder must be writable too.
    if (!QFileInfo(file.absolutePath()).isWritable())
        throw DataError(
            DataErrors::ReadOnly,
            QCoreApplication::translate("SqliteBackend",
                                        "The folder of the database '%1' is read-only; the database keeps its "
                                        "journal beside the file. Make the folder writable and try again.")
                .arg(m_path));

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // mode=rw: SQLite itself refuses to create the file should it vanish after the checks above.
    m_db.setDatabaseName(QStringLiteral("file:") +
                         QString::fromLatin1(QUrl::toPercentEncoding(file.absoluteFilePath(), "/")) +
                         QStringLiteral("?mode=rw"));
    // QSQLITE_OPEN_URI makes the driver read the "file:" name and its mode parameter.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs()));
    if (!m_db.open())
        throw DataError(DataErrors::Store,
                        QCoreApplication::translate("SqliteBackend", "The database '%1' cannot be opened: %2")
                            .arg(m_path, m_db.lastError().databaseText()));

    sqlite3* db = handle();
    if (!db)
        throw DataError(DataErrors::Store,
                        QCoreApplication::translate("SqliteBackend", "The database driver gave no SQLite handle."));
    // Extended codes are what let storeError tell a unique from a foreign-key failure.
    sqlite3_extended_result_codes(db, 1);
    // Set on the raw handle as well, so statements run through NativeStatement wait just as the
    // driver's own do.
    sqlite3_busy_timeout(db, busyTimeoutMs());
    if (RegisterUnicodeFunctions(db) != SQLITE_OK)
        throw DataError(DataErrors::Store, QString::fromUtf8(sqlite3_errmsg(db)));

    // Every table the program opens at start-up: a file that lacks one must fail here, before the
    // journal mode below rewrites its header.
    for (const QString& table :
         {QStringLiteral("Contacts"), QStringLiteral("Calls"), QStringLiteral("Contact Types")}) {
        // COLLATE NOCASE lets a table stored as "contacts" satisfy the check for "Contacts".
        NativeStatement check(*this,
                              QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? "
                                             "COLLATE NOCASE"),
                              {table});
        // No row, or a count of 0, means the table is missing.
        if (!check.next() || sqlite3_column_int(check.get(), 0) == 0)
            throw DataError(
                DataErrors::NotADatabase,
                QCoreApplication::translate("SqliteBackend", "'%1' is not a Telvarin database (it has no %2 table).")
                    .arg(m_path, table));
    }
    // 1 means the main database was opened read-only despite the checks above.
    if (sqlite3_db_readonly(db, "main") == 1)
        throw DataError(DataErrors::ReadOnly,
                        QCoreApplication::translate(
                            "SqliteBackend", "The database '%1' can only be read; Telvarin needs to write to it.")
                            .arg(m_path));
    // SQLite keeps foreign keys off unless each connection turns them on.
    execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    // The hooks run with foreign keys enforced, and before the WAL switch.
    StoreHooks::Opened(*this, StoreHooks::StoreKind::File);
    // Last of all: switching a rollback-journal file to WAL writes its header, and a file that failed
    // a check above must stay byte for byte as it came. A file system without shared memory keeps the
    // rollback journal: just as safe, only slower.
    execute(QStringLiteral("PRAGMA journal_mode = WAL"));
}

void SqliteBackend::close()
{
    dropDatabase(m_db, m_name);
}

sqlite3* SqliteBackend::handle() const
{
    // Each condition is checked before the driver is touched.
    if (!m_db.isValid() || !m_db.isOpen() || !m_db.driver())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    // The type name is checked before the cast, so another driver's handle gives null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

qint64 SqliteBackend::lastInsertRowid() const
{
    sqlite3* db = handle();
    // 0 when the connection is closed.
    return db ? sqlite3_last_insert_rowid(db) : 0;
}

QString SqliteBackend::translate(const QString& jetSql)
{
    return JetSql::toSqlite(jetSql);
}

std::unique_ptr<RowCursor> SqliteBackend::query(const QString& sql, const QVariantList& binds)
{
    return std::make_unique<SqliteCursor>(*this, sql, binds);
}

int SqliteBackend::execute(const QString& sql, const QVariantList& binds)
{
    NativeStatement statement(*this, sql, binds);
    while (statement.next()) {
    }
    return statement.changes();
}

std::unique_ptr<Statement> SqliteBackend::prepare(const QString& sql)
{
    // No values are given here; they are bound to the cursor later.
    return std::make_unique<SqliteCursor>(*this, sql);
}

// IMMEDIATE takes the write lock now: another connection cannot slip in between what the
// transaction reads and what it writes.
void SqliteBackend::beginTransaction()
{
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

bool SqliteBackend::inTransaction()
{
    sqlite3* db = handle();
    // Autocommit is off only while a transaction is open.
    return db && !sqlite3_get_autocommit(db);
}

void SqliteBackend::setBulkLoad(bool bulk)
{
    auto setting = [this](const char* name) {
        NativeStatement read(*this, QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
        return read.next() ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0)))
                           : QByteArray();
    };
    if (bulk) {
        // The current values are saved before they are changed, so leaving bulk mode can restore
        // them.
        m_synchronous = setting("synchronous");
        m_cacheSize = setting("cache_size");
        // No journal and no waiting for the disk until the end, where the caller flushes the whole
        // file at once; a larger cache writes each page of an index that takes keys in no order
        // less often.
        execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        execute(QStringLiteral("PRAGMA synchronous = OFF"));
        // A negative cache_size counts KiB: -65536 asks for 64 MiB.
        execute(QStringLiteral("PRAGMA cache_size = -65536"));
        return;
    }
    // The journal mode returns to WAL whatever it was before bulk mode.
    execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!m_synchronous.isEmpty())
        execute(QStringLiteral("PRAGMA synchronous = %1").arg(QString::fromLatin1(m_synchronous).toInt()));
    if (!m_cacheSize.isEmpty())
        execute(QStringLiteral("PRAGMA cache_size = %1").arg(QString::fromLatin1(m_cacheSize).toInt()));
}

qint64 SqliteBackend::insertRow(const QString& table, const QStringList& columns, const QVariantList& binds)
{
    // One mark per column: columns Name and Phone give "INSERT INTO T (Name, Phone) VALUES (?,
    // ?)".
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    // Table and column names go into the SQL as given; only the values are bound.
    execute(columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            binds);
    // The rowid comes from the same handle, read right after the insert.
    return lastInsertRowid();
}

std::optional<QString> SqliteBackend::realTable(const QString& name)
{
    // The lookup ignores case and returns the stored spelling: "contacts" finds "Contacts".
    NativeStatement statement(*this,
                              QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                                             "COLLATE NOCASE"),
                              {name});
    if (!statement.next())
        return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
}

std::optional<Backend::ShapeCursors> SqliteBackend::shapeCursors(const QString& parentSql, const QString& childSql)
{
    // Without an installed fileShape hook there are no shape cursors.
    const auto& shape = StoreHooks::Installed().fileShape;
    if (!shape)
        return std::nullopt;
    return shape(*this, parentSql, childSql);
}

QString SqliteBackend::keyExpression(const QString& /*table*/)
{
    // Every table is keyed by SQLite's rowid.
    return QStringLiteral("rowid");
}

QString SqliteBackend::sameValueCondition(const QString& quotedColumn) const
{
    // IS matches NULL to NULL, and BINARY makes "Smith" and "smith" different values.
    return quotedColumn + QStringLiteral(" IS ? COLLATE BINARY");
}

std::vector<Backend::Reference> SqliteBackend::referencesTo(const QString& table)
{
    std::vector<Reference> references;
    QStringList children;
    {
        // The names are all read, and this statement finalized, before the per-table queries run.
        NativeStatement tables(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (tables.next())
            children.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0))));
    }
    for (const QString& child : children) {
        NativeStatement keys(
            *this, QStringLiteral("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?)"), {child});
        while (keys.next()) {
            const auto text = [&keys](int column) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(keys.get(), column)));
            };
            // The parent table is compared without regard to case.
            if (text(0).compare(table, Qt::CaseInsensitive) == 0)
                references.push_back({child, text(1), text(2)});
        }
    }
    return references;
}

DataError SqliteBackend::queryError(const QSqlQuery& query, const QString& sql, const QVariantList& binds)
{
    // The driver reports the primary code; the handle still knows the extended one (which
    // constraint failed), as long as it belongs to the same failure.
    bool numeric = false;
    // The driver reports its code as a string; numeric is false when it is not a number.
    int code = query.lastError().nativeErrorCode().toInt(&numeric);
    const int extended = sqlite3_extended_errcode(handle());
    // An extended code's low byte is its primary code, so the handle's code is taken when it
    // matches or the driver gave none: driver 19 with handle 2067 (SQLITE_CONSTRAINT_UNIQUE) gives
    // 2067.
    if (!numeric || (extended & 0xff) == (code & 0xff))
        code = extended;
    return storeError(code, query.lastError().databaseText(), sql, binds);
}

DataError SqliteBackend::storeError(int code, const QString& storeMessage, const QString& sql,
                                    const QVariantList& binds)
{
    const QString where = m_path.isEmpty()
                              ? QCoreApplication::translate("SqliteBackend", "The database")
                              : QCoreApplication::translate("SqliteBackend", "The database '%1'").arg(m_path);
    // The low byte is the primary code, so every extended variant shares its primary's case.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DataError(
                DataErrors::Locked,
                QCoreApplication::translate("SqliteBackend",
                                            "%1 is locked by another user or program (waited %2 seconds). Try again "
                                            "when the other program has finished.")
                    .arg(where, QString::number(busyTimeoutMs() / 1000.0)));
        case SQLITE_READONLY:
            return DataError(DataErrors::ReadOnly,
                             QCoreApplication::translate(
                                 "SqliteBackend", "%1 cannot be written: the file or its folder is read-only (%2).")
                                 .arg(where, storeMessage));
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return DataError(
                DataErrors::NotADatabase,
                QCoreApplication::translate("SqliteBackend", "%1 is damaged or not a Telvarin database (%2).")
                    .arg(where, storeMessage));
        case SQLITE_FULL:
            return DataError(DataErrors::Store,
                             QCoreApplication::translate("SqliteBackend", "The disk is full; nothing was stored (%1).")
                                 .arg(storeMessage));
        case SQLITE_MISMATCH:
            return DataError(DataErrors::TypeMismatch,
                             QCoreApplication::translate("SqliteBackend", "A value does not fit its column (%1).")
                                 .arg(storeMessage));
        case SQLITE_ERROR:
            return DataError(
                DataErrors::SyntaxError,
                QCoreApplication::translate("SqliteBackend", "The query cannot be run: %1.").arg(storeMessage));
        case SQLITE_CONSTRAINT:
            // Constraint failures are told apart by the full extended code below.
            break;
        default:
            return DataError(DataErrors::Store, storeMessage);
    }

    // ON DELETE RESTRICT is carried out by a trigger inside SQLite and reports itself as one.
    if (code == SQLITE_CONSTRAINT_TRIGGER && storeMessage.contains(QLatin1String("FOREIGN KEY")))
        code = SQLITE_CONSTRAINT_FOREIGNKEY;
    switch (code) {
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            // A refused delete means other rows still refer to the row being deleted, and gets its
            // own message built from the SQL and its values.
            if (isDelete(sql))
                return DataError(DataErrors::StillReferenced, describeDeleteRefusal(sql, binds));
            return DataError(
                DataErrors::Constraint,
                QCoreApplication::translate("SqliteBackend",
                                            "The change refers to a row that does not exist in a related table, or "
                                            "other rows still refer to the value being changed (%1).")
                    .arg(storeMessage));
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return DataError(DataErrors::Constraint,
                             QCoreApplication::translate(
                                 "SqliteBackend", "The change would store a value twice where it must be unique (%1).")
                                 .arg(storeMessage));
        case SQLITE_CONSTRAINT_NOTNULL:
            return DataError(
                DataErrors::Constraint,
                QCoreApplication::translate("SqliteBackend", "A required value is missing (%1).").arg(storeMessage));
        default:
            return DataError(
                DataErrors::Constraint,
                QCoreApplication::translate("SqliteBackend", "The change was refused by a rule of the database (%1).")
                    .arg(storeMessage));
    }
}

void SqliteBackend::backupTo(const QString& target)
{
    // Copies from the open handle, so pages not yet checkpointed from the WAL are copied too.
    SqliteBackup::CopyTo(handle(), target);
}

QString SqliteBackend::checkBackup(const QString& file)
{
    return SqliteBackup::CheckFile(file);
}

void SqliteBackend::restoreFrom(const QString& file)
{
    // The open handle's contents are replaced by the file's.
    SqliteBackup::CopyInto(file, handle());
    // A copy made before the trash existed gets it back at once.
    StoreHooks::Opened(*this, StoreHooks::StoreKind::File);
}
