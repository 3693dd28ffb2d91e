/*
 * Copies a SQLite database to or from a file through the online backup API, each copy made in a
 * single backup step. CopyTo creates the target, runs the backup, switches the copy out of WAL
 * into rollback-journal mode and verifies it with quickCheck, deleting the file if any step fails.
 * CheckFile opens a file read-only and runs the same check. CopyInto runs that check first and
 * only then backs the file up into the open connection. Handle closes each connection it opened
 * when it leaves scope, including when an exception is thrown.
 */
#include "SqliteBackup.h"

#include "data/DataError.h"

#include <QFile>
#include <QThread>
#include <sqlite3.h>

namespace {

// sqlite3_open_v2 leaves the handle null when it cannot allocate one, so there is no connection to
// ask for a message.
QString messageOf(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Runs a whole backup in one step, so the copy is one moment's database; another connection's
// lock is waited for a while.
int runBackup(sqlite3* destination, sqlite3* source)
{
    // A page count of -1 copies every page in one step instead of in slices.
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        return sqlite3_errcode(destination);
    int rc = SQLITE_OK;
    // Retries while another connection holds a lock, up to 300 tries 20 ms apart (about six
    // seconds), then gives up with that busy or locked code.
    for (int attempt = 0; attempt < 300; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(20);
    }
    // Finish is called on every path so the backup object is freed. It yields SQLITE_OK when the
    // copy succeeded; any earlier step error is returned in its place.
    const int finished = sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE ? finished : rc;
}

QString quickCheck(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK)
        return messageOf(db);
    QStringList problems;
    int rc;
    // quick_check prints the single row "ok" for a sound file, and one row per problem otherwise.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        return messageOf(db);
    if (!problems.isEmpty())
        return problems.mid(0, 3).join(QStringLiteral("; "));
    // Runs on a plain connection with no registered functions, so NOCASE here is SQLite's built-in
    // ASCII case folding.
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'Contacts' COLLATE "
                               "NOCASE",
                           -1, &statement, nullptr) != SQLITE_OK)
        return messageOf(db);
    const bool contacts = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
    sqlite3_finalize(statement);
    // An empty result means the file passed both checks.
    return contacts ? QString() : QStringLiteral("it holds no Contacts table");
}

// Closing with a null handle does nothing, and a handle that failed to open still gets closed.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

}  // namespace

namespace SqliteBackup {

void CopyTo(sqlite3* source, const QString& target)
{
    if (!source)
        throw DataError(DataErrors::NotOpen, QStringLiteral("The database is not open."));
    // Clears any old file first, so the backup writes into a fresh database.
    QFile::remove(target);
    QString problem;
    {
        // The scope closes the destination before the file is removed on failure.
        Handle destination;
        if (sqlite3_open_v2(QFile::encodeName(target).constData(), &destination.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            problem = messageOf(destination.db);
        else if (runBackup(destination.db, source) != SQLITE_OK)
            problem = messageOf(destination.db);
        else if (sqlite3_exec(destination.db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            problem = messageOf(destination.db);
        else
            problem = quickCheck(destination.db);
    }
    if (!problem.isEmpty()) {
        QFile::remove(target);
        throw DataError(DataErrors::Store,
                        QStringLiteral("The backup '%1' could not be made: %2").arg(target, problem));
    }
}

QString CheckFile(const QString& file)
{
    if (!QFile::exists(file))
        return QStringLiteral("there is no such file");
    Handle db;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return messageOf(db.db);
    return quickCheck(db.db);
}

void CopyInto(const QString& file, sqlite3* target)
{
    if (!target)
        throw DataError(DataErrors::NotOpen, QStringLiteral("The database is not open."));
    // Checking before touching the target means a bad file fails with NotADatabase and leaves the
    // open database unchanged.
    const QString problem = CheckFile(file);
    if (!problem.isEmpty())
        throw DataError(DataErrors::NotADatabase,
                        QStringLiteral("'%1' cannot be restored: %2. Nothing was changed.").arg(file, problem));
    Handle source;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &source.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw DataError(DataErrors::Store, messageOf(source.db));
    // A failed backup is reported with the target connection's message.
    if (runBackup(target, source.db) != SQLITE_OK)
        throw DataError(DataErrors::Store, QStringLiteral("'%1' could not be restored: %2. Nothing was changed.")
                                               .arg(file, messageOf(target)));
}

}  // namespace SqliteBackup
