#include "Recordset.h"

#include "JetSql.h"
#include "RowStore.h"

#include <QCoreApplication>

// Opening a record set: its statement run on the connection, its rows read into the row store, at
// once or in steps; reading again, and closing.

namespace {

struct Loaded {
    std::vector<RowStore::Column> columns;
    QString baseTable;
    bool hasRowid = false;
};

}  // namespace

namespace {
void requireOpenConnection(const ConnectionPtr& connection)
{
    if (!connection || !connection->isOpen())
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate(
                            "RecordsetLoading", "The connection is closed; a record set needs an open connection."));
}
}  // namespace

void Recordset::prepareOpen(const QString& source, ConnectionPtr connection, CursorType cursor, LockType lock)
{
    requireOpenConnection(connection);
    if (m_open)
        close();
    if (m_store->users.size() > 1)
        attach(std::make_shared<RowStore>());
    m_connection = std::move(connection);
    m_source = source;
    m_cursor = cursor;
    m_lock = lock;
    m_pending = Pending();
}

void Recordset::open(const QString& source, ConnectionPtr connection, CursorType cursor, LockType lock)
{
    prepareOpen(source, std::move(connection), cursor, lock);
    load(m_store);
    m_open = true;
    m_writable = m_lock != adLockReadOnly && !m_store->baseTable.isEmpty();
    m_current = m_store->size() > 0 ? 0 : -1;
    m_afterEnd = m_current < 0;
    emit m_store->notifier.rowsReset();
}

void Recordset::load(const std::shared_ptr<RowStore>& store)
{
    Backend& backend = m_connection->backend();
    const bool forWriting = m_lock != adLockReadOnly;
    Loaded loaded;
    QString sql;
    QString fallback;  // the same query without the injected key

    // Only the key's name can fail here (a table without one): such rows are read, read-only.
    const auto keyOf = [&backend](const QString& table) -> std::optional<QString> {
        try {
            return backend.keyExpression(table);
        } catch (const DataError&) {
            return std::nullopt;
        }
    };
    if (const auto table = JetSql::tableNameOf(m_source)) {
        const auto canonical = backend.realTable(*table);
        fallback = QStringLiteral("SELECT * FROM ") + JetSql::quoteName(canonical.value_or(*table));
        const auto key = canonical ? keyOf(*canonical) : std::nullopt;
        if (forWriting && key) {
            // In key order, as the file reads a table: a server keeps no order of its own.
            sql = QStringLiteral("SELECT %1, * FROM %2 ORDER BY %1").arg(*key, JetSql::quoteName(*canonical));
            loaded.baseTable = *canonical;
        }
    } else {
        fallback = backend.translate(m_source);
        if (forWriting) {
            if (const auto single = JetSql::singleTableOf(fallback)) {
                if (const auto canonical = backend.realTable(single->table)) {
                    if (const auto key = keyOf(*canonical)) {
                        sql = fallback.left(single->selectListStart) + u' ' + JetSql::quoteName(single->qualifier) +
                              u'.' + *key + u',' + fallback.mid(single->selectListStart);
                        loaded.baseTable = *canonical;
                    }
                }
            }
        }
    }

    std::unique_ptr<RowCursor> cursor;
    if (!sql.isEmpty()) {
        try {
            cursor = backend.query(sql);
            loaded.hasRowid = true;
        } catch (const DataError&) {
            // A table without rowid, an alias the rewrite did not foresee: read it, read-only.
            loaded.baseTable.clear();
        }
    }
    if (!cursor)
        cursor = backend.query(fallback);

    const int first = loaded.hasRowid ? 1 : 0;
    const int count = cursor->columnCount() - first;
    bool allWritable = loaded.hasRowid && count > 0;
    for (int i = 0; i < count; ++i) {
        const RowCursor::ColumnInfo info = cursor->columnInfo(first + i);
        RowStore::Column column;
        column.name = info.name;
        column.kind = info.kind;
        if (loaded.hasRowid && info.originTable.compare(loaded.baseTable, Qt::CaseInsensitive) == 0)
            column.originColumn = info.originColumn;
        if (column.originColumn.isEmpty())
            allWritable = false;  // an expression or another table's column: rows cannot be written back
        loaded.columns.push_back(std::move(column));
    }
    if (!allWritable)
        loaded.baseTable.clear();

    // Columns first: encoding a row needs to know them. Nothing is committed until every row is read.
    // The rows are packed as they are read, into a store of their own that the record set's store
    // takes whole at the end.
    RowStore reader;
    reader.setColumns(loaded.columns);
    reader.hasRowid = loaded.hasRowid;
    while (cursor->next())
        reader.appendRead(*cursor, first, loaded.hasRowid);

    store->setColumns(std::move(loaded.columns));
    store->baseTable = loaded.baseTable;
    store->hasRowid = loaded.hasRowid;
    store->takeRows(reader);
}

void Recordset::requery()
{
    requireOpen();
    m_stepping.reset();
    const std::vector<Recordset*> users = m_store->users;
    for (Recordset* user : users)
        user->storePending();
    std::vector<qint64> positions;
    for (Recordset* user : users)
        positions.push_back(user->m_current >= 0 && m_store->hasRowid ? m_store->rowid(user->m_current) : -1);

    load(m_store);

    QHash<qint64, int> indexOf;
    if (m_store->hasRowid)
        for (int i = 0; i < m_store->size(); ++i)
            indexOf.insert(m_store->rowid(i), i);
    for (size_t i = 0; i < users.size(); ++i) {
        Recordset* user = users[i];
        user->m_pending = Pending();
        // This record set starts again at its first row; its clones keep their row where it still exists.
        int index = m_store->size() > 0 ? 0 : -1;
        if (user != this && positions[i] >= 0)
            index = indexOf.value(positions[i], index);
        user->m_current = index;
        user->m_afterEnd = index < 0;
    }
    emit m_store->notifier.rowsReset();
}

void Recordset::close()
{
    m_stepping.reset();
    if (!m_open)
        return;
    storePending();
    m_open = false;
    m_writable = false;
    m_pending = Pending();
    m_current = -1;
    m_afterEnd = true;
    if (m_store->users.size() == 1) {
        m_store->clear();
        emit m_store->notifier.rowsReset();
    } else {
        attach(std::make_shared<RowStore>());
    }
}

void Recordset::openInSteps(const QString& source, ConnectionPtr connection, int rows)
{
    requireOpenConnection(connection);
    Backend& backend = connection->backend();
    const auto table = JetSql::tableNameOf(source);
    std::unique_ptr<RowCursor> statement = backend.queryInSteps(
        table ? QStringLiteral("SELECT * FROM ") + JetSql::quoteName(backend.realTable(*table).value_or(*table))
              : backend.translate(source));
    openInSteps(source, std::move(connection), std::move(statement), rows);
}

void Recordset::openInSteps(const QString& source, ConnectionPtr connection, std::unique_ptr<RowCursor> statement,
                            int rows)
{
    prepareOpen(source, std::move(connection), adOpenStatic, adLockReadOnly);
    std::vector<RowStore::Column> columns;
    for (int i = 0; i < statement->columnCount(); ++i) {
        const RowCursor::ColumnInfo info = statement->columnInfo(i);
        RowStore::Column column;
        column.name = info.name;
        column.kind = info.kind;
        columns.push_back(std::move(column));
    }
    m_store->setColumns(std::move(columns));
    m_store->baseTable.clear();
    m_store->hasRowid = false;
    m_store->setRows({});
    m_stepping = std::move(statement);
    m_open = true;
    m_writable = false;
    fetchMore(rows);
    m_current = m_store->size() > 0 ? 0 : -1;
    m_afterEnd = m_current < 0;
    emit m_store->notifier.rowsReset();
}

bool Recordset::fetchMore(int rows)
{
    if (!m_stepping)
        return true;
    for (int i = 0; i < rows; ++i) {
        if (!m_stepping->next()) {
            m_stepping.reset();
            return true;
        }
        m_store->appendRead(*m_stepping, 0, false);
    }
    return false;
}
