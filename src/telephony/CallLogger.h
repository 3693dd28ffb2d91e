#pragma once

#include "PhoneIndex.h"
#include "data/Connection.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <optional>

// Turns the softphone's call events into rows of the call log. A call's entry starts with the first
// event of its id (with automatic answering no CALL_INCOMING comes), is answered at
// CALL_ESTABLISHED and ends at CALL_CLOSED; a call of a contact becomes a row of Calls, one of a
// number no contact has a row of UnknownCalls. When the link goes away during calls, each is ended
// at that moment and marked so: no call is ever left out.
//
// Rows are written through a connection of the logger's own; a write the store refuses (locked,
// a server away) is kept and written again later, in order.
class CallLogger : public QObject {
    Q_OBJECT
public:
    enum class Direction { Incoming, Outgoing };
    enum class Outcome { Answered, Missed, NotAnswered };

    // One call as it is known so far.
    struct Call {
        QString id;
        Direction direction = Direction::Incoming;
        QString peerUri;
        QString peerName;
        QString number;  // as the softphone gave it
        QDateTime started;
        std::optional<QDateTime> answered;
        QDateTime ended;
        bool linkLost = false;
        std::optional<qint64> contactId;
        std::optional<qint64> dialledRow;  // the Calls row the dial started, when it was ours
        Outcome outcome() const;
        qint64 seconds() const;  // talking time: from answering to the end
        QString subject() const;
        QString notes() const;
    };

    // Where a call went.
    struct Logged {
        qint64 contactId = 0;      // 0: kept among the unknown calls
        qint64 rowId = 0;          // CallID in Calls or UnknownCalls
        bool updatedDial = false;  // the row the dial made was completed
    };

    CallLogger(ConnectionPtr connection, const QString& region, std::function<QDateTime()> clock,
               QObject* parent = nullptr);

    void handleEvent(const QJsonObject& event);
    // The link went away: every call still open ends now, marked so.
    void linkLost();
    // The program dialled `number` for `contactId` and started its log entry `rowId`: the next
    // outgoing call to that number completes this row instead of adding one.
    void expectDial(const QString& number, qint64 contactId, qint64 rowId);
    // Writes what is still waiting; true when nothing is left.
    bool flush();

    int openCalls() const { return int(m_calls.size()); }
    int waitingWrites() const { return int(m_unwritten.size()); }
    PhoneIndex& index() { return m_index; }

signals:
    // A call came in (at its first event): who it is, when the number is a contact's.
    void incoming(const CallLogger::Call& call, const std::optional<PhoneIndex::Caller>& caller);
    void logged(const CallLogger::Call& call, const CallLogger::Logged& where);
    // A write failed and will be tried again.
    void writeFailed(const QString& why);

private:
    Logged write(const Call& call);
    void finish(Call call);

    ConnectionPtr m_connection;
    PhoneIndex m_index;
    QString m_region;
    std::function<QDateTime()> m_clock;
    std::map<QString, Call> m_calls;
    struct Dial {
        QString e164;
        qint64 contactId;
        qint64 rowId;
        QDateTime at;
    };
    std::deque<Dial> m_dials;
    std::deque<Call> m_unwritten;
};
