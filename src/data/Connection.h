#pragma once

#include "DataError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

// An open link to one Contacts.mdb. Both provider texts of the connection string (the Jet and the
// ACE provider, optionally behind the shape provider) are mapped onto SQLite: the "Data Source" is
// the SQLite file. Every connection is a QSqlDatabase of its own (unique name), with foreign keys
// on, WAL journaling, a busy timeout and a Unicode case-folding `like` registered on the handle.
//
// Opening never creates, truncates or alters the file: a missing file, a file that is not a
// SQLite database with our tables, or a locked file throws DataError.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    enum StateValue { adStateClosed = 0, adStateOpen = 1 };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const QString& connectionText);  // throws DataError
    void close();                              // no-op when closed
    int state() const;                         // adStateOpen or adStateClosed
    bool isOpen() const { return state() == adStateOpen; }

    const QString& connectionText() const { return m_text; }
    QString provider() const { return m_provider; }  // e.g. "Microsoft.Jet.OLEDB.4.0"
    bool isShape() const { return m_shape; }         // opened with PROVIDER=MSDataShape
    QString databasePath() const { return m_path; }

    // Runs Jet SQL (translated for SQLite) with bound values; throws DataError on failure.
    QSqlQuery execute(const QString& jetSql, const QVariantList& binds = {});

    QSqlDatabase& database() { return m_db; }
    void* sqliteHandle() const;  // sqlite3*, for the raw C API

    // The data layer's own statements, already in SQLite's dialect, through the C API: returns the
    // number of rows changed. Throws DataError.
    int executeNative(const QString& sqliteSql, const QVariantList& binds = {});
    qint64 lastInsertRowid() const;
    // A failure of the store as a DataError a user can act on: a number and a plain description
    // (a refused delete names how many rows still use the row). `sqliteSql` and `binds` are the
    // failed statement's, used to describe it.
    DataError storeError(int extendedCode, const QString& storeMessage, const QString& sqliteSql = QString(),
                         const QVariantList& binds = {});
    // How long a statement waits for another connection's lock before it fails with Locked.
    static int busyTimeoutMs() { return 3000; }

private:
    void openFile();
    QString describeDeleteRefusal(const QString& sqliteSql, const QVariantList& binds);

    QSqlDatabase m_db;
    QString m_name;
    QString m_text;
    QString m_provider;
    QString m_path;
    bool m_shape = false;
};

using ConnectionPtr = std::shared_ptr<Connection>;
