#pragma once

#include "Backend.h"
#include "DataError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

// An open link to the contacts database. Both provider texts of the connection string (the Jet and
// the ACE provider, optionally behind the shape provider) are understood; the "Data Source" names
// the store: the path of a Contacts.mdb (a SQLite file) or a postgresql:// address of a server.
// Which backend serves it is this class's business: callers see the same semantics on both.
//
// Opening never creates, truncates or alters the store: a missing file or database, one without
// our tables, a locked file or a refused login throws DataError.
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
    QString databasePath() const { return m_path; }  // the file, or the server's address
    bool isServer() const;
    // Where the data lives, in words: the file's path, or the server's effective host, port and database.
    QString storeDescription() const;

    // Runs Jet SQL (translated for the store) with bound values; throws DataError on failure.
    QSqlQuery execute(const QString& jetSql, const QVariantList& binds = {});

    QSqlDatabase& database();
    // The store behind the connection; throws DataError NotOpen when closed.
    Backend& backend() const;

    // Jet SQL (translated for the store) prepared once, for running many times with other values:
    // the way of bulk work (import, export, conversion) on every store. Throws DataError.
    std::unique_ptr<Statement> prepare(const QString& jetSql);
    // One transaction around many statements (see Backend::beginTransaction); throw DataError.
    void beginTransaction() { backend().beginTransaction(); }
    void commitTransaction() { backend().commitTransaction(); }
    void rollbackTransaction() { backend().rollbackTransaction(); }

    // The data layer's own statements ("double-quoted" names, ? for values): rows changed.
    int executeNative(const QString& sql, const QVariantList& binds = {});
    // How long a statement waits for another connection's lock before it fails with Locked.
    static int busyTimeoutMs() { return 3000; }

private:
    std::unique_ptr<Backend> m_backend;
    QString m_text;
    QString m_provider;
    QString m_path;
    bool m_shape = false;
};

using ConnectionPtr = std::shared_ptr<Connection>;
