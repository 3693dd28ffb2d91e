/*
 * Keeps each softphone call open in m_calls from its first event, keyed by the event's id.
 * CALL_ESTABLISHED sets the call's answer time, and CALL_CLOSED moves the call into m_unwritten,
 * which flush writes front first. If a write is refused, flush stops and later calls wait behind
 * the failed one, so the order is kept. expectDial queues the calls the program starts, so a
 * matching outgoing call completes the dial's Calls row instead of adding one. Otherwise
 * PhoneIndex picks the contact, and a call with no contact becomes an UnknownCalls row. Every time
 * stamp comes from the injected m_clock.
 */
#include "CallLogger.h"

#include "PhoneNumbers.h"
#include "TelephonyText.h"

namespace {

// How long a dial waits for its call to show up at the softphone.
constexpr qint64 kDialWaitSeconds = 60;

}  // namespace

// An answer time alone makes a call Answered; without one, the direction separates a missed
// incoming call from an unanswered outgoing one.
CallLogger::Outcome CallLogger::Call::outcome() const
{
    if (answered)
        return Outcome::Answered;
    return direction == Direction::Incoming ? Outcome::Missed : Outcome::NotAnswered;
}

qint64 CallLogger::Call::seconds() const
{
    // An unanswered call counts 0 seconds, and a negative span between answer and end is clamped
    // to 0.
    return answered ? qMax<qint64>(0, answered->secsTo(ended)) : 0;
}

QString CallLogger::Call::subject() const
{
    QString subject;
    switch (outcome()) {
        case Outcome::Answered:
            subject =
                direction == Direction::Incoming ? QStringLiteral("Incoming call") : QStringLiteral("Outgoing call");
            break;
        case Outcome::Missed:
            subject = QStringLiteral("Missed call");
            break;
        case Outcome::NotAnswered:
            subject = QStringLiteral("Outgoing call, not answered");
            break;
    }
    // The mark is appended to any outcome, for example "Missed call (link to the softphone lost)".
    if (linkLost)
        subject += QStringLiteral(" (link to the softphone lost)");
    return subject;
}

QString CallLogger::Call::notes() const
{
    QStringList lines;
    // Falls back to the raw peer URI when numberOfUri gave nothing.
    lines.append(QStringLiteral("Number: %1").arg(number.isEmpty() ? peerUri : number));
    if (!peerName.isEmpty())
        lines.append(QStringLiteral("Name: %1").arg(peerName));
    lines.append(QStringLiteral("Duration %1").arg(TelephonyText::duration(seconds())));
    // For such a call, ended is the moment linkLost ran, so the time shown is when the link went
    // away.
    if (linkLost)
        lines.append(QStringLiteral("The link to the softphone was lost at %1; the call may have gone on after that.")
                         .arg(ended.time().toString(QStringLiteral("HH:mm:ss"))));
    return lines.join(QLatin1Char('\n'));
}

CallLogger::CallLogger(ConnectionPtr connection, const QString& region, std::function<QDateTime()> clock,
                       QObject* parent)
    : QObject(parent),
      m_connection(std::move(connection)),
      m_index(*m_connection, region),
      m_region(region),
      m_clock(std::move(clock))
{}

void CallLogger::expectDial(const QString& number, qint64 contactId, qint64 rowId)
{
    const QDateTime now = m_clock();
    // Stale dials are dropped only here, and only from the front: pruning stops at the first dial
    // within the wait. A dial at 10:00:00 is dropped by a new dial at 10:01:01 (61 s > 60) but
    // kept by one at 10:01:00.
    while (!m_dials.empty() && m_dials.front().at.secsTo(now) > kDialWaitSeconds)
        m_dials.pop_front();
    // The key is the E.164 form, so the dial matches the call however either number was written;
    // handleEvent never matches an empty form.
    m_dials.push_back(
        {PhoneNumbers::normalise(PhoneNumbers::numberOfUri(number), m_region).e164, contactId, rowId, now});
}

void CallLogger::handleEvent(const QJsonObject& event)
{
    // Events of any other class, and call events without an id, are ignored.
    if (event.value(QLatin1String("class")).toString() != QLatin1String("call"))
        return;
    const QString id = event.value(QLatin1String("id")).toString();
    if (id.isEmpty())
        return;
    const QString type = event.value(QLatin1String("type")).toString();
    const QDateTime now = m_clock();
    auto found = m_calls.find(id);
    if (found == m_calls.end()) {
        // A close of a call never seen opening is one from before the link: nothing is known of it.
        if (type == QLatin1String("CALL_CLOSED"))
            return;
        Call call;
        call.id = id;
        // Anything but "outgoing", a missing field included, counts as incoming.
        call.direction = event.value(QLatin1String("direction")).toString() == QLatin1String("outgoing")
                             ? Direction::Outgoing
                             : Direction::Incoming;
        call.peerUri = event.value(QLatin1String("peeruri")).toString();
        call.peerName = event.value(QLatin1String("peerdisplayname")).toString();
        call.number = PhoneNumbers::numberOfUri(call.peerUri);
        call.started = now;
        std::optional<PhoneIndex::Caller> caller;
        const QString e164 = PhoneNumbers::normalise(call.number, m_region).e164;
        // Only outgoing calls claim a dial. The first queued dial with the same E.164 form is
        // taken and removed, so two dials to one number are matched by successive calls in order.
        if (call.direction == Direction::Outgoing && !e164.isEmpty()) {
            for (auto dial = m_dials.begin(); dial != m_dials.end(); ++dial) {
                if (dial->e164 == e164) {
                    call.contactId = dial->contactId;
                    call.dialledRow = dial->rowId;
                    m_dials.erase(dial);
                    break;
                }
            }
        }
        // The index is asked only when no dial supplied the contact. A failed lookup is reported,
        // but the call is still tracked and ends among the unknown calls.
        if (!call.contactId) {
            try {
                caller = m_index.find(call.number);
            } catch (const DataError& error) {
                emit writeFailed(error.description());
            }
            if (caller)
                call.contactId = caller->contactId;
        }
        // The id is new here, so emplace inserts. incoming fires once, at the call's first event,
        // with whatever caller was found.
        found = m_calls.emplace(id, call).first;
        if (call.direction == Direction::Incoming)
            emit incoming(call, caller);
    }
    Call& call = found->second;
    // This runs for the opening event too, so a call first seen at CALL_ESTABLISHED is answered at
    // once; repeats keep the first answer time.
    if (type == QLatin1String("CALL_ESTABLISHED") && !call.answered) {
        call.answered = now;
    } else if (type == QLatin1String("CALL_CLOSED")) {
        call.ended = now;
        // Copied out before erase, since erasing invalidates the reference.
        Call done = call;
        m_calls.erase(found);
        finish(std::move(done));
    }
}

void CallLogger::linkLost()
{
    const QDateTime now = m_clock();
    std::map<QString, Call> open;
    // Swapping empties m_calls before any call is finished, and every open call gets the same end
    // time.
    open.swap(m_calls);
    for (auto& [id, call] : open) {
        call.ended = now;
        call.linkLost = true;
        finish(std::move(call));
    }
}

void CallLogger::finish(Call call)
{
    // Queued behind calls not yet written, so a failed earlier write still keeps the order.
    m_unwritten.push_back(std::move(call));
    flush();
}

bool CallLogger::flush()
{
    while (!m_unwritten.empty()) {
        try {
            // Written before it is popped: if write throws, the call stays at the front and the
            // loop stops, leaving it and every later call for the next flush.
            const Logged where = write(m_unwritten.front());
            // Copied before pop_front, which would leave the front reference dangling.
            const Call call = m_unwritten.front();
            m_unwritten.pop_front();
            emit logged(call, where);
        } catch (const DataError& error) {
            emit writeFailed(error.description());
            return false;
        }
    }
    return true;
}

CallLogger::Logged CallLogger::write(const Call& call)
{
    Connection& c = *m_connection;
    // Date and time are those of the call's start, not of its end.
    const QString date = call.started.date().toString(Qt::ISODate);
    const QString time = call.started.time().toString(QStringLiteral("HH:mm:ss"));
    Logged where;
    // Three destinations are tried in turn: the dial's own row, a new Calls row for a contact that
    // still exists, then UnknownCalls. contactId is always set alongside dialledRow, since both
    // come from the same dial.
    if (call.dialledRow) {
        // The row the dial started: its subject is brought up to date unless someone typed another,
        // and the call's number and length are added to whatever notes it has by now.
        int rows = 0;
        TelephonyText::inTransaction(c, [&] {
            // An empty or NULL Notes gets the notes alone; otherwise a newline and the notes are
            // appended. rows tells whether the CallID still exists.
            rows = c.executeNative(
                QStringLiteral("UPDATE \"Calls\" SET \"Notes\" = CASE WHEN coalesce(\"Notes\", '') = '' THEN ? ELSE "
                               "\"Notes\" || ? END WHERE \"CallID\" = ?"),
                {call.notes(), QStringLiteral("\n") + call.notes(), *call.dialledRow});
            if (rows > 0)
                c.executeNative(QStringLiteral("UPDATE \"Calls\" SET \"Subject\" = ? WHERE \"CallID\" = ? AND "
                                               "(\"Subject\" IS NULL OR \"Subject\" = '' OR \"Subject\" = ?)"),
                                {call.subject(), *call.dialledRow, QStringLiteral("Outgoing call")});
        });
        if (rows > 0)
            return {*call.contactId, *call.dialledRow, true};
        // The row was deleted meanwhile: the call gets a row of its own.
    }
    // The contact is checked again because it may have been deleted since the lookup; in that case
    // the call goes to UnknownCalls rather than to a missing ContactID.
    if (call.contactId) {
        const bool contactThere = [&] {
            auto rows = c.backend().query(QStringLiteral("SELECT 1 FROM \"Contacts\" WHERE \"ContactID\" = ?"),
                                          {*call.contactId});
            return rows->next();
        }();
        if (contactThere) {
            where.contactId = *call.contactId;
            where.rowId = TelephonyText::insertCall(c, *call.contactId, date, time, call.subject(), call.notes());
            return where;
        }
    }
    where.rowId = c.backend().insertRow(
        QStringLiteral("\"UnknownCalls\""),
        {QStringLiteral("\"CallDate\""), QStringLiteral("\"CallTime\""), QStringLiteral("\"Subject\""),
         QStringLiteral("\"Notes\""), QStringLiteral("\"CallerNumber\""), QStringLiteral("\"CallerName\"")},
        {date, time, call.subject(), call.notes(), call.number, call.peerName});
    return where;
}
