/*
 * Turns a JetTable into a source of numbered rows: the reader serves only to learn the format name
 * and open the table, and rows are numbered from 1 in the order read, with rewind restarting the
 * count.
 */
#include "JetTableSource.h"

#include "FormatError.h"
#include "JetReader.h"
#include "data/DataError.h"

JetTableSource::JetTableSource(const QString& path, const QString& table)
{
    const JetReader reader(path);
    m_formatName = reader.formatName();
    m_table = reader.table(table);
}

QStringList JetTableSource::columnNames() const
{
    return m_table->columnNames();
}

bool JetTableSource::next(QVariantList& row, int& line)
{
    try {
        if (!m_table->next(row))
            return false;
    } catch (const DataError& error) {
        // A failing read is reported under the number the row would have had.
        throw FormatError(m_row + 1, error.description());
    }
    line = ++m_row;
    return true;
}

void JetTableSource::rewind()
{
    m_table->rewind();
    m_row = 0;
}

QStringList JetTableSource::notes() const
{
    return {QStringLiteral("Table '%1' of a %2 file.").arg(m_table->name(), m_formatName)};
}

qint64 JetTableSource::progressTotal() const
{
    return qMax<qint64>(0, m_table->rowCount());
}
