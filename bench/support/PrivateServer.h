#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL cluster of the benchmark's own: initdb in a temporary folder (as nobody when run as
// root), a free local port and its socket in the folder. Stopped by its pid and removed when the
// object goes. available() is false (why() says why) where no server can be started.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool available() const { return m_pid > 0; }
    QString why() const { return m_why; }
    // The address of a new, empty database on the server.
    QString createDatabase(const QString& name);

private:
    QTemporaryDir m_dir;
    qint64 m_pid = 0;
    int m_port = 0;
    QString m_why;
};
