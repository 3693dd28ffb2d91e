/*
 * Opens a Jet or ACE file by running the reader once with --tables, keeping the format name and
 * table list it sends. Later queries answer from that list. Opening a table passes the path, table
 * name and limits to JetTable. The header check reads the file directly and needs no reader.
 */
#include "JetReader.h"

#include "data/DataError.h"

#include <QFile>

JetReader::JetReader(const QString& path, const JetReaderLimits& limits) : m_path(path), m_limits(limits)
{
    // The run must send exactly a Tables frame and then End. A Failed frame becomes the reader's
    // own error through Unexpected, and any other frame reports the file as damaged. A throw
    // before End leaves process to its destructor, which ends the reader.
    JetProcess process(path, {QStringLiteral("--tables"), path}, limits);
    char kind = 0;
    JetStream::Payload payload = process.next(kind);
    if (kind != JetStream::Tables)
        throw JetStream::Unexpected(path, kind, payload);
    m_tables = payload.tables(m_formatName);
    // The list counts only once the reader has ended well.
    if (payload = process.next(kind); kind != JetStream::End)
        throw JetStream::Unexpected(path, kind, payload);
}

bool JetReader::IsJetFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && HasJetHeader(file.read(kHeaderSize));
}

// For example, 00 01 00 00 followed by "Standard ACE DB" and a zero byte passes. A header only
// 0x14 bytes long fails even with the right start.
bool JetReader::HasJetHeader(const QByteArray& header)
{
    // The first page begins with 00 01 00 00, the engine's name and the version byte at 0x14.
    if (header.size() < kHeaderSize || !header.startsWith(QByteArray("\x00\x01\x00\x00", 4)))
        return false;
    const QByteArray engine = header.mid(4, 16);
    return engine == QByteArray("Standard Jet DB\0", 16) || engine == QByteArray("Standard ACE DB\0", 16);
}

QStringList JetReader::tableNames() const
{
    QStringList names;
    for (const JetStream::TableEntry& table : m_tables)
        names.append(table.name);
    return names;
}

qint64 JetReader::rowCount(const QString& table) const
{
    // This is a linear search, and with duplicate names the first entry wins.
    for (const JetStream::TableEntry& entry : m_tables)
        if (entry.name == table)
            return entry.rows;
    return -1;
}

std::unique_ptr<TableCursor> JetReader::openTable(const QString& name) const
{
    return table(name);
}

std::unique_ptr<JetTable> JetReader::table(const QString& name) const
{
    return std::make_unique<JetTable>(m_path, name, m_limits);
}
