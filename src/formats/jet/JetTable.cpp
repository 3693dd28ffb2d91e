/*
 * Reads one table's rows from a separate reader process, which start() launches with --rows, the
 * file and the requested name, and whose first frame must be a Table header. next() hands out the
 * rows of Rows frames one at a time. A RowFailed frame becomes one DataError and the reader keeps
 * going. Any other trouble drops the reader for good. rewind() just starts a fresh reader, which
 * also resets the header and its warnings.
 */
#include "JetTable.h"

#include "data/DataError.h"

#include <QCoreApplication>

JetTable::JetTable(const QString& path, const QString& table, const JetReaderLimits& limits)
    : m_path(path), m_requested(table), m_limits(limits)
{
    start();
}

JetTable::~JetTable() = default;

void JetTable::start()
{
    // The old reader and its unread rows are dropped before a new one starts, so rows from an
    // earlier run never mix into this one.
    m_process.reset();
    m_rows = JetStream::Payload();
    m_ended = false;
    m_broken = false;
    m_delivered = 0;
    try {
        m_process = std::make_unique<JetProcess>(m_path, QStringList{QStringLiteral("--rows"), m_path, m_requested},
                                                 m_limits);
        char kind = 0;
        JetStream::Payload payload = m_process->next(kind);
        if (kind != JetStream::Table)
            throw JetStream::Unexpected(m_path, kind, payload);
        m_header = payload.table();
    } catch (const DataError&) {
        // A failed start leaves no process and marks the table broken, so a later next() returns
        // false instead of using a missing process.
        m_process.reset();
        m_broken = true;
        throw;
    }
}

QStringList JetTable::columnNames() const
{
    QStringList names;
    for (const JetColumn& column : m_header.columns)
        names.append(column.name);
    return names;
}

bool JetTable::next(QVariantList& row)
{
    if (m_broken || m_ended)
        return false;
    // Anything but a row the reader reported as unreadable ends the table: the reader is gone or
    // cannot be believed any more.
    const auto broken = [this](auto&& step) {
        try {
            return step();
        } catch (const DataError&) {
            m_broken = true;
            m_process.reset();
            throw;
        }
    };
    while (m_rows.atEnd()) {
        char kind = 0;
        JetStream::Payload payload = broken([&] { return m_process->next(kind); });
        if (kind == JetStream::Rows) {
            m_rows = std::move(payload);
        } else if (kind == JetStream::RowFailed) {
            ++m_delivered;  // a row, if not a readable one
            // The error is thrown outside broken(), so the table stays readable and the next call
            // goes on with the following frame; only a message that cannot itself be read breaks
            // the table.
            throw DataError(DataErrors::NotADatabase, broken([&] { return payload.text(); }));
        } else if (kind == JetStream::End) {
            // Unreadable rows count as delivered. A header of 10 rows with one RowFailed and nine
            // rows read gives 10 and no warning; seven rows in all gives the shortfall warning.
            m_ended = true;
            m_process.reset();
            // A file cut short or with pages overwritten can end a table early without a word
            // from the library.
            if (m_delivered < m_header.rows)
                m_header.warnings.append(
                    QCoreApplication::translate("JetTable",
                                                "The table '%1' says it holds %2 rows, but only %3 could "
                                                "be read: the file may be damaged.")
                        .arg(m_header.name)
                        .arg(m_header.rows)
                        .arg(m_delivered));
            return false;
        } else {
            m_broken = true;
            m_process.reset();
            throw JetStream::Unexpected(m_path, kind, payload);
        }
    }
    // Reading the row inside broken() means a Rows frame that cannot be parsed breaks the table
    // rather than yielding a partial row.
    broken([&] {
        m_rows.row(row, m_header.columns.size());
        return 0;
    });
    ++m_delivered;
    return true;
}

void JetTable::rewind()
{
    start();
}
