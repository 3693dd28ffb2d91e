#pragma once

// What the files of the PostgreSQL backend share among themselves; nothing outside this folder
// includes it.

#include <libpq-fe.h>
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace postgres {

// The server sessions of this program's connections, by the server's process id. Imports and
// exports open connections on worker threads: every use holds the lock.
struct OwnSessions {
    void insert(int pid);
    void remove(int pid);
    bool contains(int pid) const;
};
OwnSessions ownSessions();

// Connections are kept for reuse only in the program's main thread: a QSqlDatabase belongs to the
// thread that opened it.
bool onMainThread();
PGconn* handleOf(const QSqlDatabase& db);
// Closes a connection of this program for good.
void closeSession(const QString& name);
// The password typed at start-up.
QString& sessionPassword();
// A value as one item of libpq's "key=value key=value" text: quoted, so that nothing in it can start
// another item.
QString conninfoValue(const QString& value);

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

}  // namespace postgres
