#include "ServerListener.h"

#include "ExternalChanges.h"
#include "PostgresBackend.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QThread>

ServerListener& ServerListener::instance()
{
    static ServerListener listener;
    return listener;
}

void ServerListener::listen(const QString& uri)
{
    // The windows live in the main thread; a worker's connection (an import) starts no listening.
    if (m_listening || !QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    m_listening = true;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("telvarin-listener"));
    try {
        PostgresBackend::openDatabase(m_db, uri);
    } catch (const DataError&) {
        return;  // the program works without; it only misses other users' changes until it reads again
    }
    QObject::connect(m_db.driver(), &QSqlDriver::notification, ExternalChanges::instance(),
                     [](const QString&, QSqlDriver::NotificationSource, const QVariant& payload) {
                         // The payload is the writing session: this program's own changes are shown already.
                         if (!PostgresBackend::isOwnSession(payload.toString().toInt()))
                             emit ExternalChanges::instance()->contactsChanged();
                     });
    m_db.driver()->subscribeToNotification(PostgresBackend::contactsChannel());
    qAddPostRoutine([] { instance().stop(); });
}

void ServerListener::stop()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("telvarin-listener"));
}
