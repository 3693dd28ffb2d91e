/*
 * Parses netstrings from m_buffer, which holds the bytes not yet consumed between feeds. Each
 * complete frame's payload is parsed, and JSON objects are returned in order. A framing error sets
 * m_error and clears the buffer; every later feed then returns nothing until reset.
 */
#include "NetstringReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Digits in the longest length accepted: anything longer is broken whatever follows.
constexpr int kMaxDigits = 7;

}  // namespace

std::vector<QJsonObject> NetstringReader::feed(QByteArrayView bytes)
{
    std::vector<QJsonObject> messages;
    if (broken())
        return messages;
    m_buffer.append(bytes);
    qsizetype start = 0;
    while (start < m_buffer.size()) {
        qsizetype colon = -1;
        // At most kMaxDigits + 1 characters are scanned for the colon, and any non-digit before it
        // breaks the stream.
        for (qsizetype i = start; i < m_buffer.size() && i - start <= kMaxDigits; ++i) {
            const char c = m_buffer.at(i);
            if (c == ':') {
                colon = i;
                break;
            }
            if (c < '0' || c > '9') {
                m_error = QStringLiteral("the softphone sent a message whose length is not a number");
                break;
            }
        }
        if (broken())
            break;
        // With no colon yet, more than kMaxDigits waiting bytes can be no valid length: "12345678"
        // breaks, while "1234" waits.
        if (colon < 0) {
            if (m_buffer.size() - start > kMaxDigits)
                m_error = QStringLiteral("the softphone announced a message longer than %1 bytes").arg(MaxLength);
            break;  // the length is still arriving
        }
        if (colon == start) {
            m_error = QStringLiteral("the softphone sent a message without a length");
            break;
        }
        const qsizetype length = QByteArrayView(m_buffer).sliced(start, colon - start).toLongLong();
        if (length > MaxLength) {
            m_error = QStringLiteral("the softphone announced a message longer than %1 bytes").arg(MaxLength);
            break;
        }
        // For "5:hello," at start 0, colon is 1, length is 5 and end is 7, the comma's index. end
        // equal to the buffer size means the comma has not arrived yet.
        const qsizetype end = colon + 1 + length;  // where the comma must stand
        if (end >= m_buffer.size())
            break;  // the rest is still arriving
        if (m_buffer.at(end) != ',') {
            m_error = QStringLiteral("a message from the softphone was not as long as it said");
            break;
        }
        QJsonParseError parseError{};
        // fromRawData points into m_buffer without copying; m_buffer is not changed until the loop
        // ends.
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(m_buffer.constData() + colon + 1, length), &parseError);
        // A payload that is not a JSON object is only counted; its frame is still consumed.
        if (parseError.error == QJsonParseError::NoError && document.isObject())
            messages.push_back(document.object());
        else
            ++m_skipped;
        start = end + 1;
    }
    // Consumed frames are removed once, after the loop, so the indices stay valid while it runs.
    if (broken())
        m_buffer.clear();
    else
        m_buffer.remove(0, start);
    return messages;
}

void NetstringReader::reset()
{
    m_buffer.clear();
    m_error.clear();
    m_skipped = 0;
}

QByteArray NetstringReader::frame(const QJsonObject& message)
{
    const QByteArray payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
    // The prefix is the byte length of the compact JSON, so an empty object becomes "2:{},".
    return QByteArray::number(payload.size()) + ':' + payload + ',';
}
