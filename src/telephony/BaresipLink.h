#pragma once

#include "NetstringReader.h"

#include <QJsonObject>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class QTcpSocket;

// The control connection to a baresip softphone's ctrl_tcp module. It connects, reconnects when the
// softphone restarts (after 1, 2, 4, 8 and then every 15 seconds; never a busy loop), passes the
// softphone's events and replies on as JSON objects, and sends commands. Everything is
// asynchronous: nothing here waits.
//
// baresip serves one control connection at a time and a new one silently replaces the old, so the
// link first takes a lock for that address in the user's runtime folder: a second Telvarin of the
// same user leaves the softphone to the first ("held by another Telvarin") and tries again later.
class BaresipLink : public QObject {
    Q_OBJECT
public:
    enum class State {
        Off,      // no link set up
        Refused,  // the address is not allowed or not understood (see stateText)
        Held,     // another Telvarin of this user holds the softphone
        Waiting,  // no softphone answered; the next try is scheduled
        Connecting,
        Linked,
    };
    Q_ENUM(State)

    struct Address {
        QString host;
        quint16 port = 0;
    };
    // "host:port" ("[::1]:4444" for IPv6). A host that is no loopback address is refused unless
    // `allowRemote`: baresip's control port has no authentication, so anyone who reaches it can
    // place calls. `why` says what is wrong.
    static std::optional<Address> parseAddress(const QString& text, bool allowRemote, QString* why);

    // The waits between tries, in milliseconds, for the n-th failure in a row (from 0).
    static int retryDelay(int failures);

    explicit BaresipLink(QObject* parent = nullptr);
    ~BaresipLink() override;

    // Starts linking to `link` ("host:port"; empty: no link). `lockFolder` empty: the runtime folder.
    void start(const QString& link, bool allowRemote, const QString& lockFolder = {});
    void stop();

    State state() const { return m_state; }
    QString stateText() const { return m_stateText; }
    bool isLinked() const { return m_state == State::Linked; }

    // Sends a command ({"command","params","token"}); false when not linked.
    bool send(const QString& command, const QString& params, const QString& token);

    // Folds the retry waits for tests.
    void setRetryScale(double scale) { m_retryScale = scale; }

signals:
    void stateChanged(BaresipLink::State state, const QString& text);
    void eventReceived(const QJsonObject& event);
    void responseReceived(const QJsonObject& response);
    // The link to the softphone went away (it was linked before).
    void lost();

private:
    void tryConnect();
    void scheduleRetry(const QString& why);
    void setState(State state, const QString& text);
    void readReady();
    void dropped(const QString& why);

    std::optional<Address> m_address;
    QString m_lockFolder;
    std::unique_ptr<QLockFile> m_lock;
    QTcpSocket* m_socket = nullptr;
    QTimer m_retry;
    int m_failures = 0;
    double m_retryScale = 1.0;
    NetstringReader m_reader;
    State m_state = State::Off;
    QString m_stateText;
};
