/*
 * Keeps a TCP control link to a softphone. start() checks the address, then tryConnect takes a
 * lock file for that address and opens a socket, whose signals drive the state. On any loss,
 * dropped() discards the socket, releases the lock and schedules a retry on the single-shot
 * m_retry, whose timeout calls tryConnect again; the delay grows with m_failures until a
 * connection resets it. Incoming bytes pass through m_reader and come out as JSON messages,
 * emitted as events or responses. send() frames commands only while linked, and stop() tears
 * everything down for start() and the destructor.
 */
#include "BaresipLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpSocket>

std::optional<BaresipLink::Address> BaresipLink::parseAddress(const QString& text, bool allowRemote, QString* why)
{
    const QString link = text.trimmed();
    QString host;
    QString port;
    // Bracketed form: "[::1]:4444" has close at 4 and ":" at 5, giving host "::1" and port "4444".
    if (link.startsWith(u'[')) {
        const qsizetype close = link.indexOf(u']');
        if (close > 0 && link.mid(close + 1, 1) == QLatin1String(":")) {
            host = link.mid(1, close - 1);
            port = link.mid(close + 2);
        }
    } else {
        const qsizetype colon = link.lastIndexOf(u':');
        if (colon > 0 && link.indexOf(u':') == colon) {
            host = link.left(colon);
            port = link.mid(colon + 1);
        }
    }
    bool numeric = false;
    const uint number = port.toUInt(&numeric);
    // A form that did not match leaves host or port empty and ends here; the port must be 1 to
    // 65535.
    if (host.isEmpty() || !numeric || number == 0 || number > 65535) {
        *why = QCoreApplication::translate("BaresipLink",
                                           "The softphone link \"%1\" is not host:port (for example 127.0.0.1:4444).")
                   .arg(link);
        return std::nullopt;
    }
    // Only the name "localhost" or a literal loopback address counts as local; other host names
    // are not resolved, so they count as remote.
    const bool loopback =
        host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
    if (!loopback && !allowRemote) {
        *why = QStringLiteral(
                   "The softphone link %1 is not on this computer. Its control port has no password, so anyone who "
                   "reaches it can place calls: bind it to 127.0.0.1, or set Telephony/AllowRemote=true if the "
                   "network between is yours alone.")
                   .arg(link);
        return std::nullopt;
    }
    return Address{host, quint16(number)};
}

int BaresipLink::retryDelay(int failures)
{
    constexpr int delays[] = {1000, 2000, 4000, 8000};
    // Failures 0 to 3 wait 1, 2, 4 and 8 seconds, and from the fifth failure on every wait is 15
    // seconds.
    return failures < 4 ? delays[failures] : 15000;
}

BaresipLink::BaresipLink(QObject* parent) : QObject(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &BaresipLink::tryConnect);
}

BaresipLink::~BaresipLink()
{
    stop();
}

void BaresipLink::start(const QString& link, bool allowRemote, const QString& lockFolder)
{
    // Stopping first drops any earlier socket, lock and pending retry, so a restart never runs two
    // links at once.
    stop();
    if (link.trimmed().isEmpty()) {
        setState(State::Off, QString());
        return;
    }
    QString why;
    m_address = parseAddress(link, allowRemote, &why);
    if (!m_address) {
        setState(State::Refused, why);
        return;
    }
    m_lockFolder =
        lockFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : lockFolder;
    m_failures = 0;
    tryConnect();
}

void BaresipLink::stop()
{
    m_retry.stop();
    if (m_socket) {
        // Signals are disconnected before abort, so the abort does not reach dropped() and
        // schedule a retry after stop.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_lock.reset();
    m_reader.reset();
    m_address.reset();
}

void BaresipLink::setState(State state, const QString& text)
{
    // An unchanged state with unchanged text emits nothing.
    if (state == m_state && text == m_stateText)
        return;
    m_state = state;
    m_stateText = text;
    emit stateChanged(state, text);
}

void BaresipLink::scheduleRetry(const QString& why)
{
    // The delay uses the failure count before the increment, so the first retry waits 1 s; a scale
    // of 0.01 turns that into 10 ms.
    const int delay = int(retryDelay(m_failures) * m_retryScale);
    ++m_failures;
    m_retry.start(delay);
    // Held stays Held so the text keeps saying another program holds the softphone; any other
    // state becomes Waiting.
    setState(m_state == State::Held ? State::Held : State::Waiting, why);
}

void BaresipLink::tryConnect()
{
    if (!m_address)
        return;
    if (!m_lock) {
        QDir().mkpath(m_lockFolder);
        // Colons in the host become underscores so an IPv6 host makes a valid file name; "::1"
        // gives "__1".
        const QString name = QStringLiteral("telvarin-softphone-%1-%2.lock")
                                 .arg(QString(m_address->host).replace(u':', u'_'))
                                 .arg(m_address->port);
        auto lock = std::make_unique<QLockFile>(QDir(m_lockFolder).filePath(name));
        // A lock whose process has gone is taken over; a live one is never stolen.
        lock->setStaleLockTime(0);
        // tryLock(0) does not wait. Held is set before scheduleRetry so that it keeps Held rather
        // than Waiting.
        if (!lock->tryLock(0)) {
            m_state = State::Held;
            scheduleRetry(
                QCoreApplication::translate("BaresipLink", "The softphone at %1:%2 is linked to another Telvarin.")
                    .arg(m_address->host)
                    .arg(m_address->port));
            return;
        }
        // The lock stays held across reconnects until dropped() or stop() releases it.
        m_lock = std::move(lock);
    }
    // A socket left from an earlier attempt is discarded before the new one opens.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    // The reader starts fresh, so bytes of an earlier connection are never joined with the new
    // stream.
    m_reader.reset();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        // A successful connection resets the count, so the next loss starts again at 1 second.
        m_failures = 0;
        setState(State::Linked, QCoreApplication::translate("BaresipLink", "Linked to the softphone at %1:%2.")
                                    .arg(m_address->host)
                                    .arg(m_address->port));
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &BaresipLink::readReady);
    connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { dropped(QCoreApplication::translate("BaresipLink", "The softphone closed the link.")); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket)
            dropped(m_socket->errorString());
    });
    setState(State::Connecting, QCoreApplication::translate("BaresipLink", "Linking to the softphone at %1:%2…")
                                    .arg(m_address->host)
                                    .arg(m_address->port));
    m_socket->connectToHost(m_address->host, m_address->port);
}

void BaresipLink::dropped(const QString& why)
{
    // Only the first report of a loss acts: after it the socket is null and a retry is pending, so
    // a following disconnect or error signal is ignored.
    if (!m_socket || m_retry.isActive())
        return;
    // Read before scheduleRetry changes the state.
    const bool wasLinked = m_state == State::Linked;
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    // lost() fires only for a link that was up; a failed connection attempt just schedules another
    // try.
    if (wasLinked)
        emit lost();
    // The softphone is free for another Telvarin while this one waits.
    m_lock.reset();
    scheduleRetry(QCoreApplication::translate("BaresipLink", "No softphone at %1:%2 (%3); trying again.")
                      .arg(m_address->host)
                      .arg(m_address->port)
                      .arg(why));
}

void BaresipLink::readReady()
{
    if (!m_socket)
        return;
    const auto messages = m_reader.feed(m_socket->readAll());
    for (const QJsonObject& message : messages) {
        // A message with a true "event" goes out as an event, one with a true "response" as a
        // response, and any other message is dropped.
        if (message.value(QLatin1String("event")).toBool())
            emit eventReceived(message);
        else if (message.value(QLatin1String("response")).toBool())
            emit responseReceived(message);
    }
    // A broken stream is handled like a lost link: the socket is closed and a retry is scheduled.
    if (m_reader.broken())
        dropped(m_reader.error());
}

bool BaresipLink::send(const QString& command, const QString& params, const QString& token)
{
    // Nothing is queued while not linked; the caller learns from the false return.
    if (m_state != State::Linked || !m_socket)
        return false;
    QJsonObject message{{QStringLiteral("command"), command}, {QStringLiteral("token"), token}};
    // The "params" key is left out when params is empty.
    if (!params.isEmpty())
        message.insert(QStringLiteral("params"), params);
    m_socket->write(NetstringReader::frame(message));
    return true;
}
