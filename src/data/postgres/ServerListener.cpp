#include "ServerListener.h"

#include "PostgresBackend.h"
#include "data/ExternalChanges.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <iterator>

namespace {

const QString kListener = QStringLiteral("telvarin-listener");

int& checkInterval()
{
    static int milliseconds = 5000;
    return milliseconds;
}

// A server that does not answer holds the window while the listener tries it: not for long.
QString withConnectTimeout(const QString& uri)
{
    QUrl url(uri);
    QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("connect_timeout")))
        return uri;
    query.addQueryItem(QStringLiteral("connect_timeout"), QStringLiteral("3"));
    url.setQuery(query);
    return url.toString();
}

}  // namespace

ServerListener& ServerListener::instance()
{
    static ServerListener listener;
    return listener;
}

void ServerListener::setCheckInterval(int milliseconds)
{
    checkInterval() = milliseconds;
    if (instance().m_timer)
        instance().m_timer->setInterval(milliseconds);
}

void ServerListener::listen(const QString& uri)
{
    // The windows live in the main thread; a worker's connection (an import) starts no listening.
    if (m_listening || !QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    m_listening = true;
    m_uri = withConnectTimeout(uri);
    // The program works without a listener; it only misses other users' changes until it hears again.
    openSession();
    m_timer = new QTimer(ExternalChanges::instance());
    m_timer->setInterval(checkInterval());
    QObject::connect(m_timer, &QTimer::timeout, [] { instance().check(); });
    m_timer->start();
    qAddPostRoutine([] { instance().stop(); });
}

bool ServerListener::openSession()
{
    closeSession();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kListener);
    try {
        PostgresBackend::openDatabase(m_db, m_uri);
    } catch (const DataError&) {
        return false;
    }
    QObject::connect(m_db.driver(), &QSqlDriver::notification, ExternalChanges::instance(),
                     [](const QString&, QSqlDriver::NotificationSource, const QVariant& payload) {
                         // The payload is the writing session: this program's own changes are shown already.
                         if (!PostgresBackend::isOwnSession(payload.toString().toInt()))
                             emit ExternalChanges::instance()->contactsChanged();
                     });
    return m_db.driver()->subscribeToNotification(PostgresBackend::contactsChannel());
}

void ServerListener::check()
{
    if (PostgresBackend::isSessionAlive(m_db))
        return;
    if (openSession()) {
        m_failures = 0;
        m_timer->setInterval(checkInterval());
        emit ExternalChanges::instance()->contactsChanged();
        return;
    }
    // While the server stays away, tries are spaced out to a minute.
    static constexpr int kSpacing[] = {1, 1, 2, 4, 6, 12};
    m_failures = std::min(m_failures + 1, int(std::size(kSpacing)) - 1);
    m_timer->setInterval(checkInterval() * kSpacing[m_failures]);
}

void ServerListener::closeSession()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kListener);
}

void ServerListener::stop()
{
    if (m_timer)
        m_timer->stop();
    closeSession();
}
