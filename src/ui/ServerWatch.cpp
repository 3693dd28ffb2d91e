/*
 * Tracks an outage of the database server. lost() starts the clock and schedules a try, the
 * single-shot timer runs tryServer, which probes on its own thread, and the result is queued to
 * answered, which either reschedules or ends the outage. m_trying and the timer's state keep a new
 * try from starting while one waits or runs.
 */
#include "ServerWatch.h"

#include "AppSettings.h"
#include "data/postgres/PostgresBackend.h"
#include "database/Access1.h"

#include <QPointer>
#include <QThread>
#include <algorithm>

ServerWatch& ServerWatch::instance()
{
    static ServerWatch* watch = new ServerWatch;  // lives as long as the process; no parent to outlive
    return *watch;
}

ServerWatch::ServerWatch()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ServerWatch::tryServer);
}

int ServerWatch::limitSeconds()
{
    // Never below one second: a setting of 0 gives 1.
    return std::max(1, AppSettings::DatabaseSetting(QStringLiteral("ReconnectLimit"), 300));
}

void ServerWatch::setPauses(std::vector<int> milliseconds)
{
    // An empty list is ignored, so scheduleTry always has a last entry to repeat.
    if (!milliseconds.empty())
        m_pauses = std::move(milliseconds);
}

void ServerWatch::reset()
{
    m_timer.stop();
    m_lost = false;
    m_tries = 0;
    m_reason.clear();
}

void ServerWatch::lost(const QString& description)
{
    m_reason = description;
    // Only the first report of an outage starts the clock and resets the count; later reports just
    // refresh the reason and the message.
    if (!m_lost) {
        m_lost = true;
        m_tries = 0;
        m_since.start();
    }
    emit changed(true, tr("The database server does not answer; Telvarin keeps trying and keeps "
                          "what you typed. %1")
                           .arg(description));
    if (!m_trying && !m_timer.isActive())
        scheduleTry();
}

void ServerWatch::scheduleTry()
{
    // With the default pauses, tries 0 to 4 wait 1, 2, 4, 8 and 15 seconds, and the fifth and
    // later tries repeat 15.
    const int pause = m_pauses[size_t(std::min<int>(m_tries, int(m_pauses.size()) - 1))];
    ++m_tries;
    m_timer.start(pause);
}

// The server is asked on a thread of its own: a silent one holds the try, never the windows.
void ServerWatch::tryServer()
{
    if (!m_lost)
        return;
    if (m_since.elapsed() >= qint64(limitSeconds()) * 1000) {
        m_lost = false;
        emit givenUp(tr("The database server has not answered for %1 seconds: %2").arg(limitSeconds()).arg(m_reason));
        return;
    }
    m_trying = true;
    const QString uri = Access1::server();
    // The queued result reaches answered only while the watch still exists.
    QPointer<ServerWatch> self(this);
    QThread* probe = QThread::create([uri, self] {
        const bool answers = PostgresBackend::serverAnswers(uri);
        QMetaObject::invokeMethod(
            self.data(), [self, answers] { if (self) self->answered(answers); }, Qt::QueuedConnection);
    });
    connect(probe, &QThread::finished, probe, &QObject::deleteLater);
    probe->start();
}

void ServerWatch::answered(bool answers)
{
    m_trying = false;
    if (!m_lost)
        return;
    if (!answers) {
        scheduleTry();
        return;
    }
    m_lost = false;
    m_tries = 0;
    emit changed(false, QString());
    emit restored();
}
