#pragma once

#include <QSqlDatabase>
#include <QString>

// The connection that waits for other users' changes of contacts: one per process, idle but for
// LISTEN, so that no notification is swallowed by the record sets' statements. What it hears from
// other programs' sessions reaches the windows through ExternalChanges.
class ServerListener {
public:
    static ServerListener& instance();
    // Starts listening on the first server the program connects to; later calls do nothing.
    void listen(const QString& uri);
    void stop();

private:
    QSqlDatabase m_db;
    bool m_listening = false;
};
