/*
 * Encodes and decodes the messages between the reader process and the program. Writer builds
 * frames of one kind byte, a four-byte little-endian length and a payload, and batches row values
 * until kRowsPerFrame bytes are waiting. Payload walks one frame's bytes with a cursor, and any
 * read past the end throws the damaged-file error. Each value is a one-byte tag followed by
 * fixed-size little-endian fields or a length-prefixed run of bytes or UTF-16 units. Decoding must
 * read the fields in the order the writer puts them.
 */
#include "JetStream.h"

#include "data/DataError.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QtEndian>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

namespace JetStream {

namespace {

// Rows are sent once this many bytes of them are waiting.
constexpr qsizetype kRowsPerFrame = 64 * 1024;

// Tags travel as single bytes whose values follow their order here, so both sides must share this
// list.
enum Tag : char {
    Null,
    Text,
    Integer,
    Real,
    False,
    True,
    Date,
    Time,
    LocalDateTime,
    UtcDateTime,
    Bytes,
};

// Numbers go out little-endian, so the frame layout does not depend on the host.
template <typename T>
void put(QByteArray& out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// The length counts UTF-16 units, and each unit takes two bytes, so "ab" takes 4 + 4 bytes.
void putText(QByteArray& out, const QString& text)
{
    put<quint32>(out, quint32(text.size()));
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Types not listed here, QByteArray among them, go out as Bytes through toByteArray.
void putValue(QByteArray& out, const QVariant& value)
{
    if (value.isNull()) {
        out.append(Null);
        return;
    }
    switch (value.typeId()) {
        case QMetaType::QString:
            out.append(Text);
            putText(out, value.toString());
            break;
        case QMetaType::LongLong:
            out.append(Integer);
            put<qint64>(out, value.toLongLong());
            break;
        case QMetaType::Double:
            out.append(Real);
            // Sending the bit pattern makes every double, including NaN and infinities, come back
            // exactly.
            put<quint64>(out, std::bit_cast<quint64>(value.toDouble()));
            break;
        case QMetaType::Bool:
            out.append(value.toBool() ? True : False);
            break;
        case QMetaType::QDate:
            out.append(Date);
            put<qint64>(out, value.toDate().toJulianDay());
            break;
        case QMetaType::QTime:
            out.append(Time);
            put<qint32>(out, value.toTime().msecsSinceStartOfDay());
            break;
        case QMetaType::QDateTime: {
            const QDateTime dateTime = value.toDateTime();
            // Only UTC is kept apart; any other time spec is sent as local time.
            out.append(dateTime.timeSpec() == Qt::UTC ? UtcDateTime : LocalDateTime);
            put<qint64>(out, dateTime.date().toJulianDay());
            put<qint32>(out, dateTime.time().msecsSinceStartOfDay());
            break;
        }
        default: {
            const QByteArray bytes = value.toByteArray();
            out.append(Bytes);
            put<quint32>(out, quint32(bytes.size()));
            out.append(bytes);
        }
    }
}

}  // namespace

void Writer::tables(const QString& formatName, const QList<TableEntry>& tables)
{
    QByteArray payload;
    putText(payload, formatName);
    put<quint32>(payload, quint32(tables.size()));
    for (const TableEntry& table : tables) {
        putText(payload, table.name);
        put<qint64>(payload, table.rows);
    }
    frame(Tables, payload);
}

void Writer::table(const TableHeader& header)
{
    QByteArray payload;
    putText(payload, header.name);
    put<qint64>(payload, header.rows);
    put<quint32>(payload, quint32(header.columns.size()));
    for (const JetColumn& column : header.columns) {
        putText(payload, column.name);
        put<qint64>(payload, qint64(column.kind));
        put<qint64>(payload, column.jetType);
        putText(payload, column.format);
        put<qint64>(payload, (column.longText ? 1 : 0) | (column.yesNo ? 2 : 0));
    }
    put<quint32>(payload, quint32(header.warnings.size()));
    for (const QString& warning : header.warnings)
        putText(payload, warning);
    frame(Table, payload);
}

// Values are appended with no count or separator, so the receiving side must know the column count
// from the Table frame to split them.
void Writer::row(const QVariantList& values)
{
    for (const QVariant& value : values)
        putValue(m_rows, value);
    // A frame may pass kRowsPerFrame by its last row, but it only ever holds whole rows.
    if (m_rows.size() >= kRowsPerFrame)
        flush();
}

void Writer::rowFailed(const QString& message)
{
    // Rows already waiting go out first, so the message follows the rows before it.
    flush();
    QByteArray payload;
    putText(payload, message);
    frame(RowFailed, payload);
}

void Writer::failed(int number, const QString& description)
{
    flush();
    QByteArray payload;
    put<qint64>(payload, number);
    putText(payload, description);
    frame(Failed, payload);
}

void Writer::end()
{
    flush();
    frame(End, {});
}

void Writer::flush()
{
    if (m_rows.isEmpty())
        return;
    // exchange leaves m_rows empty, and reserve gives it room for a full frame plus some
    // overshoot.
    const QByteArray rows = std::exchange(m_rows, {});
    frame(Rows, rows);
    m_rows.reserve(kRowsPerFrame + 4096);
}

void Writer::frame(Kind kind, const QByteArray& payload)
{
    QByteArray bytes;
    bytes.reserve(5 + payload.size());
    bytes.append(kind);
    put<quint32>(bytes, quint32(payload.size()));
    bytes.append(payload);
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    // The frame is written whole, looping over partial writes and retrying after EINTR.
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            _exit(4);  // the program has gone; nobody is left to tell
        at += written;
        left -= written;
    }
}

DataError Damaged(const QString& file, const QString& how)
{
    return DataError(
        DataErrors::NotADatabase,
        QCoreApplication::translate("JetStream", "'%1' seems to be damaged and cannot be read: %2.").arg(file, how));
}

DataError Nonsense(const QString& file)
{
    return Damaged(file, QCoreApplication::translate("JetStream", "its reader sent data that makes no sense"));
}

DataError Unexpected(const QString& file, char kind, Payload& payload)
{
    // A Failed payload carries the reader's own error number and description, which are passed on
    // unchanged.
    if (kind == Failed) {
        const int number = int(payload.integer());
        return DataError(number, payload.text());
    }
    return Nonsense(file);
}

const char* Payload::take(qsizetype size)
{
    // The comparison is made against what remains, so size plus m_at is never formed and cannot
    // overflow.
    if (size < 0 || size > m_bytes.size() - m_at)
        throw Nonsense(m_file);
    const char* at = m_bytes.constData() + m_at;
    m_at += size;
    return at;
}

template <typename T>
T Payload::read()
{
    T value;
    std::memcpy(&value, take(sizeof value), sizeof value);
    return qFromLittleEndian(value);
}

qint64 Payload::integer()
{
    return read<qint64>();
}

QString Payload::text()
{
    const quint32 size = read<quint32>();
    // The doubling is done in qsizetype, so a huge count cannot wrap before take rejects it.
    const char* bytes = take(qsizetype(size) * 2);
    QString text(qsizetype(size), Qt::Uninitialized);
    std::memcpy(text.data(), bytes, size_t(size) * 2);
    return text;
}

QVariant Payload::value()
{
    switch (*take(1)) {
        case Null:
            return QVariant();
        case Text:
            return text();
        case Integer:
            return integer();
        case Real:
            return std::bit_cast<double>(integer());
        case False:
            return false;
        case True:
            return true;
        case Date:
            return QDate::fromJulianDay(integer());
        case Time:
            return QTime::fromMSecsSinceStartOfDay(read<qint32>());
        case LocalDateTime:
        case UtcDateTime: {
            // The tag just consumed lies one byte back.
            const bool utc = m_bytes.at(m_at - 1) == UtcDateTime;
            const QDate date = QDate::fromJulianDay(integer());
            return QDateTime(date, QTime::fromMSecsSinceStartOfDay(read<qint32>()), utc ? Qt::UTC : Qt::LocalTime);
        }
        case Bytes: {
            const quint32 size = read<quint32>();
            return QByteArray(take(qsizetype(size)), qsizetype(size));
        }
        default:
            throw Nonsense(m_file);
    }
}

QList<TableEntry> Payload::tables(QString& formatName)
{
    formatName = text();
    const quint32 count = read<quint32>();
    QList<TableEntry> tables;
    for (quint32 i = 0; i < count; ++i) {
        TableEntry entry;
        entry.name = text();
        entry.rows = integer();
        tables.append(entry);
    }
    return tables;
}

TableHeader Payload::table()
{
    TableHeader header;
    header.name = text();
    header.rows = integer();
    const quint32 columns = read<quint32>();
    for (quint32 i = 0; i < columns; ++i) {
        JetColumn column;
        column.name = text();
        const qint64 kind = integer();
        // Only values from 0 through ColumnKind::Blob are accepted before the cast.
        if (kind < 0 || kind > qint64(ColumnKind::Blob))
            throw Nonsense(m_file);
        column.kind = ColumnKind(kind);
        column.jetType = int(integer());
        column.format = text();
        const qint64 flags = integer();
        column.longText = flags & 1;
        column.yesNo = flags & 2;
        header.columns.append(column);
    }
    const quint32 warnings = read<quint32>();
    for (quint32 i = 0; i < warnings; ++i)
        header.warnings.append(text());
    return header;
}

void Payload::row(QVariantList& row, qsizetype columns)
{
    // Reads exactly `columns` values, a count the payload itself does not carry.
    row.resize(columns);
    for (qsizetype i = 0; i < columns; ++i)
        row[i] = value();
}

}  // namespace JetStream
