#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

// Keeps the program going while the database server is away (a restart, a network): a step that
// lost the server reports it here instead of ending the program; the windows show it, and the
// server is tried again at growing intervals (1, 2, 4, 8, then every 15 seconds). When it answers
// again the windows are told, so that what waited (a save) is done; a server that stays away past
// the settings' limit ("Database/ReconnectLimit", seconds, default 300) ends the program after the
// windows have kept what they could.
class ServerWatch : public QObject {
    Q_OBJECT
public:
    static ServerWatch& instance();

    // A step failed with ServerUnreachable: the description says why.
    void lost(const QString& description);
    bool isLost() const { return m_lost; }
    // Seconds the server may stay away before the program gives up.
    static int limitSeconds();
    // The pauses between tries, in milliseconds (tests make them short); the last repeats.
    void setPauses(std::vector<int> milliseconds);
    // Back to the state of a program that never lost its server (tests).
    void reset();

signals:
    // The server was lost (`text` says so for the status bar), or answers again (`text` empty).
    void changed(bool lost, const QString& text);
    void restored();
    // The server stayed away past the limit: the program is to end.
    void givenUp(const QString& text);

private:
    ServerWatch();
    void scheduleTry();
    void tryServer();
    void answered(bool answers);

    bool m_lost = false;
    bool m_trying = false;
    int m_tries = 0;
    QString m_reason;
    QElapsedTimer m_since;
    QTimer m_timer;
    std::vector<int> m_pauses{1000, 2000, 4000, 8000, 15000};
};
