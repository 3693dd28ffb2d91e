/*
 * Rows copies a backend cursor into plain QVariant rows. Value and Execute build on Rows and on
 * executeNative. Transaction brackets a series of these calls with BEGIN and then COMMIT or
 * ROLLBACK.
 */
#include "SafetySql.h"

#include "data/Backend.h"

namespace SafetySql {

std::vector<QVariantList> Rows(Connection& connection, const QString& sql, const QVariantList& binds)
{
    std::vector<QVariantList> rows;
    std::unique_ptr<RowCursor> cursor = connection.backend().query(sql, binds);
    const int columns = cursor->columnCount();
    while (cursor->next()) {
        QVariantList row;
        row.reserve(columns);
        cursor->beginRow();
        for (int i = 0; i < columns; ++i) {
            RowCursor::CellType type;
            const QByteArrayView bytes = cursor->cell(i, &type);
            // Only null and integer cells keep their type. Every other cell, a real number
            // included, comes back as UTF-8 text.
            if (type == RowCursor::CellType::Null)
                row.append(QVariant());
            else if (type == RowCursor::CellType::Integer)
                row.append(cursor->integer(i));
            else
                row.append(QString::fromUtf8(bytes));
        }
        cursor->endRow();
        rows.push_back(std::move(row));
    }
    return rows;
}

QVariant Value(Connection& connection, const QString& sql, const QVariantList& binds)
{
    const std::vector<QVariantList> rows = Rows(connection, sql, binds);
    // No rows, or a first row with no cells, gives a null QVariant.
    return rows.empty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
}

int Execute(Connection& connection, const QString& sql, const QVariantList& binds)
{
    return connection.executeNative(sql, binds);
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    // On the file, BEGIN IMMEDIATE takes the write lock now rather than at the first write.
    connection.executeNative(connection.isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    // A destructor must not throw, so a failed rollback is dropped.
    try {
        m_connection.executeNative(QStringLiteral("ROLLBACK"));
    } catch (const DataError&) {
    }
}

void Transaction::commit()
{
    m_connection.executeNative(QStringLiteral("COMMIT"));
    // Cleared only after COMMIT returns, so a failed commit still rolls back when the object goes.
    m_open = false;
}

}  // namespace SafetySql
