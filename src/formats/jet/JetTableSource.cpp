#include "JetTableSource.h"

#include "JetReader.h"
#include "data/DataError.h"
#include "formats/FormatError.h"

#include <QCoreApplication>

JetTableSource::JetTableSource(const QString& path, const QString& table, const JetReaderLimits& limits)
{
    const JetReader reader(path, limits);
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
        // A reader that died ends the whole import, whatever rows it had sent: nothing of a
        // damaged file is stored. A row it could not read counts as passed, so that an import of
        // the readable rows goes on after it.
        throw FormatError(m_table->broken() ? 0 : ++m_row, error.description());
    }
    line = ++m_row;
    return true;
}

void JetTableSource::rewind()
{
    try {
        m_table->rewind();
    } catch (const DataError& error) {
        throw FormatError(0, error.description());
    }
    m_row = 0;
}

QStringList JetTableSource::notes() const
{
    return {
        QCoreApplication::translate("JetTableSource", "Table '%1' of a %2 file.").arg(m_table->name(), m_formatName)};
}

QStringList JetTableSource::warnings() const
{
    return m_table->warnings();
}

qint64 JetTableSource::progressTotal() const
{
    return qMax<qint64>(0, m_table->rowCount());
}
