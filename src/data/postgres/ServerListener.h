#pragma once

#include <QSqlDatabase>
#include <QString>

class QTimer;

// The connection that waits for other users' changes of contacts: one per process, idle but for
// LISTEN, so that no notification is swallowed by the record sets' statements. What it hears from
// other programs' sessions reaches the windows through ExternalChanges.
//
// A session the server ends (a restart, an administrator) or one that could not be opened is opened
// again at a later check, less often while the server stays away; once it listens again the windows
// are told to read again, since changes made meanwhile went unheard.
class ServerListener {
public:
    static ServerListener& instance();
    // Starts listening on the first server the program connects to; later calls do nothing.
    void listen(const QString& uri);
    void stop();
    // How often the session is checked, in milliseconds (5 s unless a test sets another).
    static void setCheckInterval(int milliseconds);

private:
    bool openSession();  // true when listening
    void closeSession();
    void check();

    QSqlDatabase m_db;
    QString m_uri;
    bool m_listening = false;
    int m_failures = 0;  // checks in a row that found no session and could not open one
    QTimer* m_timer = nullptr;
};
