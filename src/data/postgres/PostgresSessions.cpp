#include "PostgresBackend.h"
#include "PostgresInternals.h"

#include <libpq-fe.h>
#include <sys/socket.h>
#include <QCoreApplication>
#include <QSet>
#include <QSqlDriver>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// The registry of the program's own sessions, the password typed at start-up, and the limits on
// how long a login and a statement may take (a watchdog ends a call that waits past them).

namespace {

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

}  // namespace

namespace postgres {

void OwnSessions::insert(int pid)
{
    const std::lock_guard guard(sessionsLock());
    ownSessionsUnlocked().insert(pid);
}

void OwnSessions::remove(int pid)
{
    const std::lock_guard guard(sessionsLock());
    ownSessionsUnlocked().remove(pid);
}

bool OwnSessions::contains(int pid) const
{
    const std::lock_guard guard(sessionsLock());
    return ownSessionsUnlocked().contains(pid);
}

OwnSessions ownSessions()
{
    return {};
}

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

}  // namespace postgres

using namespace postgres;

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

bool PostgresBackend::isSessionAlive(const QSqlDatabase& db)
{
    PGconn* conn = handleOf(db);
    return conn && PQstatus(conn) == CONNECTION_OK;
}
