#include "PostgresBackend.h"
#include "PostgresInternals.h"

#include <libpq-fe.h>
#include <QSqlDriver>
#include <vector>

using namespace postgres;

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

// A session closed in good order is kept for the next connection to the same server.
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
