#pragma once

// Sockets that stand in for a server. A TCP front of the test server's socket (127.0.0.1, a free port) that passes every byte on, and can
// lose one answer: the request that holds a given text reaches the server, the server's answer never
// reaches the program (the connection breaks instead), as when a network or the server fails between
// storing and answering.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// A TCP socket listening on 127.0.0.1 at a free port (written to `port`); -1 when none could be made.
inline int listenOnLoopback(int* port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return listener;
}

class ServerProxy {
public:
    // `server`: a postgresql:// address whose host is the server's socket folder.
    explicit ServerProxy(const QString& server)
    {
        const QUrlQuery query{QUrl(server)};
        m_socketPath = (query.queryItemValue("host") + "/.s.PGSQL." + query.queryItemValue("port")).toUtf8();
        m_listener = listenOnLoopback(&m_port);
        if (m_listener < 0)
            return;
        std::thread([this] { accept(); }).detach();
    }
    ServerProxy(const ServerProxy&) = delete;
    ServerProxy& operator=(const ServerProxy&) = delete;
    // The threads end with the test program: the listener stays open (and idle) until then.
    ~ServerProxy() = default;

    int port() const { return m_port; }
    // The address of `database` through the proxy.
    QString address(const QString& user, const QString& database) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(m_port).arg(database);
    }
    // The next request holding `text` is passed on and its answer lost.
    void loseAnswerTo(const QByteArray& text)
    {
        const std::lock_guard guard(m_lock);
        m_marker = text;
        m_lost = false;
    }
    bool answerLost() const { return m_lost; }

private:
    void accept()
    {
        for (;;) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, m_socketPath.constData(), sizeof address.sun_path);
            if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(server);
                ::close(client);
                continue;
            }
            std::thread([this, client, server] { pump(client, server); }).detach();
        }
    }
    void pump(int client, int server)
    {
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        bool cutting = false;
        char buffer[65536];
        while (::poll(ends, 2, -1) > 0) {
            if (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::read(client, buffer, sizeof buffer);
                if (got <= 0 || ::write(server, buffer, size_t(got)) != got)
                    break;
                const std::lock_guard guard(m_lock);
                if (!m_marker.isEmpty() && QByteArray::fromRawData(buffer, got).contains(m_marker)) {
                    m_marker.clear();
                    cutting = true;
                }
            }
            if (ends[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::read(server, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                if (cutting) {
                    m_lost = true;  // the server has answered: it stored what it was asked to
                    break;
                }
                if (::write(client, buffer, size_t(got)) != got)
                    break;
            }
        }
        ::close(client);
        ::close(server);
    }

    QByteArray m_socketPath;
    int m_listener = -1;
    int m_port = 0;
    std::mutex m_lock;
    QByteArray m_marker;
    std::atomic<bool> m_lost{false};
};
