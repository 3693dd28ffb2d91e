#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <vector>

// Turns the byte stream of a control connection into its messages: netstrings ("LEN:payload,")
// whose payload is one JSON object. Bytes arrive in any slices: a message split over several reads
// waits for its rest, several joined in one read all come out, in order.
//
// A stream that breaks the framing (a length that is no number, too long, or a payload not followed
// by its comma) cannot be resynchronised: the reader says so once and takes nothing more until
// reset(), and the caller drops the connection and opens a new one. A well-framed payload that is no
// JSON object is skipped and counted; the stream goes on.
class NetstringReader {
public:
    // The longest payload accepted; a peer announcing more is broken, not busy.
    static constexpr qsizetype MaxLength = 1 << 20;

    // Adds bytes; the messages they complete, in order.
    std::vector<QJsonObject> feed(QByteArrayView bytes);

    bool broken() const { return !m_error.isEmpty(); }
    // Why the stream broke, in words; empty while it is sound.
    const QString& error() const { return m_error; }
    // Well-framed payloads that were not a JSON object.
    int skipped() const { return m_skipped; }
    // Bytes held for a message still incomplete.
    qsizetype pending() const { return m_buffer.size(); }
    void reset();

    // One message framed for sending.
    static QByteArray frame(const QJsonObject& message);

private:
    QByteArray m_buffer;
    QString m_error;
    int m_skipped = 0;
};
