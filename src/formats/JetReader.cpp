/*
 * Reads the file's format name and user-table names once, through a JetHandle that lasts only for
 * the constructor; each table handed out later opens the file anew from the stored path, so none
 * depends on the reader.
 */
#include "JetReader.h"

#include "JetHandle.h"

JetReader::JetReader(const QString& path) : m_path(path)
{
    const JetHandle handle(path);
    m_formatName = handle.formatName();
    for (const MdbCatalogEntry* entry : handle.userTables())
        m_tables.append(QString::fromUtf8(entry->object_name));
}

bool JetReader::IsJetFile(const QString& path)
{
    return JetHandle::HasJetHeader(path);
}

QStringList JetReader::tableNames() const
{
    return m_tables;
}

std::unique_ptr<TableCursor> JetReader::openTable(const QString& name) const
{
    return table(name);
}

std::unique_ptr<JetTable> JetReader::table(const QString& name) const
{
    return std::make_unique<JetTable>(m_path, name);
}
