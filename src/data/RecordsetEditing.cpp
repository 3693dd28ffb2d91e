#include "Recordset.h"

#include "JetSql.h"
#include "RowStore.h"

#include <QCoreApplication>

// Editing: a new row or changed fields kept pending until update() stores them, with the optimistic
// update that finds another user's change in between; deleting the current row.

void Recordset::setField(const QString& name, const QVariant& value)
{
    setField(requireName(name), value);
}

void Recordset::setField(int position, const QVariant& value)
{
    requirePosition(position);
    requireCurrent();
    requireWritable();
    // Converted before anything changes: a value that does not fit leaves the row as it was.
    const QVariant ready = ToColumnValue(m_store->columns[size_t(position)].kind, value);
    if (!m_pending.active) {
        m_pending = Pending();
        m_pending.active = true;
        m_pending.index = m_current;
    }
    m_pending.values.insert(position, ready);
    emit m_store->notifier.rowChanged(m_current);
}

void Recordset::addNew()
{
    requireWritable();
    storePending();
    const int returnIndex = m_current;
    const int index = m_store->append(m_store->encodeEmpty());
    m_pending = Pending();
    m_pending.active = true;
    m_pending.adding = true;
    m_pending.index = index;
    m_pending.returnIndex = returnIndex;
    m_current = index;
    m_afterEnd = false;
}

void Recordset::update()
{
    requireOpen();
    if (!m_pending.active)
        return;
    if (m_pending.adding)
        insertPending();
    else
        updatePending();
}

QByteArray Recordset::readBack(qint64 rowid)
{
    Backend& backend = m_connection->backend();
    QStringList columns;
    for (const RowStore::Column& column : m_store->columns)
        columns.append(JetSql::quoteName(column.originColumn));
    const QString key = backend.keyExpression(m_store->baseTable);
    std::unique_ptr<RowCursor> cursor =
        backend.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                          .arg(key, columns.join(QStringLiteral(", ")), JetSql::quoteName(m_store->baseTable)),
                      {rowid});
    if (!cursor->next())
        return QByteArray();
    return m_store->encode(*cursor, 1, true);
}

void Recordset::insertPending()
{
    Backend& backend = m_connection->backend();
    QStringList names;
    QVariantList binds;
    for (auto it = m_pending.values.cbegin(); it != m_pending.values.cend(); ++it) {
        names.append(JetSql::quoteName(m_store->columns[size_t(it.key())].originColumn));
        binds.append(it.value());
    }
    // A server's key is reserved once for the row: when an earlier try's answer was lost, the row it
    // stored is found under that key instead of being stored a second time.
    const bool retried = m_pending.key.has_value();
    if (!retried)
        m_pending.key = backend.reserveKey(m_store->baseTable);
    qint64 rowid = 0;
    QByteArray row;
    if (retried)
        row = storedEarlier(*m_pending.key);
    if (!row.isEmpty()) {
        rowid = *m_pending.key;
    } else {
        if (m_pending.key) {
            names.append(backend.keyExpression(m_store->baseTable));
            binds.append(*m_pending.key);
        }
        try {
            rowid = backend.insertRow(JetSql::quoteName(m_store->baseTable), names, binds);
            row = readBack(rowid);
        } catch (const DataError&) {
            // Sent again on a new session after the answer was lost, the insert meets its own row.
            row = m_pending.key ? storedEarlier(*m_pending.key) : QByteArray();
            if (row.isEmpty())
                throw;  // a refusal keeps the new row and its values pending
            rowid = *m_pending.key;
        }
    }
    if (row.isEmpty()) {
        std::vector<QVariant> values(m_store->columns.size());
        for (auto it = m_pending.values.cbegin(); it != m_pending.values.cend(); ++it)
            values[size_t(it.key())] = it.value();
        row = m_store->encodeValues(rowid, values);
    }
    const int index = m_pending.index;
    m_pending = Pending();
    m_store->replace(index, std::move(row));
}

// The row stored under a reserved key by an earlier try of this insert: it holds the pending values.
// Empty when there is none (or the store cannot be asked now).
QByteArray Recordset::storedEarlier(qint64 key)
{
    QByteArray row;
    try {
        row = readBack(key);
    } catch (const DataError&) {
        return QByteArray();
    }
    if (row.isEmpty())
        return row;
    const QByteArray placeholder = m_store->encodeEmpty();
    m_store->replace(m_pending.index, row);
    for (auto it = m_pending.values.cbegin(); it != m_pending.values.cend(); ++it) {
        const QVariant stored = m_store->storedValue(m_pending.index, it.key());
        if (stored.isNull() != it.value().isNull() || stored.toString() != it.value().toString()) {
            m_store->replace(m_pending.index, placeholder);
            return QByteArray();
        }
    }
    return row;
}

void Recordset::updatePending()
{
    const int index = m_pending.index;
    const qint64 rowid = m_store->rowid(index);
    QStringList assignments;
    QVariantList binds;
    for (auto it = m_pending.values.cbegin(); it != m_pending.values.cend(); ++it) {
        assignments.append(JetSql::quoteName(m_store->columns[size_t(it.key())].originColumn) + QStringLiteral(" = ?"));
        binds.append(it.value());
    }
    // Optimistic: the row is written only while every column still holds what was read.
    Backend& backend = m_connection->backend();
    QStringList conditions{backend.keyExpression(m_store->baseTable) + QStringLiteral(" = ?")};
    binds.append(rowid);
    for (int column = 0; column < int(m_store->columns.size()); ++column) {
        conditions.append(backend.sameValueCondition(JetSql::quoteName(m_store->columns[size_t(column)].originColumn)));
        binds.append(m_store->storedValue(index, column));
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(JetSql::quoteName(m_store->baseTable), assignments.join(QStringLiteral(", ")),
                                 conditions.join(QStringLiteral(" AND ")));
    m_conflict.clear();
    if (backend.execute(sql, binds) == 0) {
        QByteArray current = readBack(rowid);
        if (current.isEmpty())
            throw DataError(
                DataErrors::WriteConflict,
                QCoreApplication::translate("RecordsetEditing",
                                            "The row was deleted by another user since you read it; your changes are "
                                            "kept but cannot be stored. Cancel them to go on."));
        std::vector<QVariant> read(m_store->columns.size());
        for (int column = 0; column < int(read.size()); ++column)
            read[size_t(column)] = m_store->storedValue(index, column);
        // From now on the row reads as stored: a second update writes the pending values over it.
        m_store->replace(index, std::move(current));
        const auto forProgram = [this](int column, const QVariant& value) {
            const ColumnKind kind = m_store->columns[size_t(column)].kind;
            return value.isNull() || (kind != ColumnKind::Date && kind != ColumnKind::Time)
                       ? value
                       : FromStoreText(kind, value.toString());
        };
        const auto same = [](const QVariant& a, const QVariant& b) {
            return a.isNull() == b.isNull() && a.toString() == b.toString();
        };
        for (int column = 0; column < int(read.size()); ++column) {
            const QVariant theirs = m_store->storedValue(index, column);
            const bool changedHere = m_pending.values.contains(column);
            const QVariant mine = changedHere ? m_pending.values.value(column) : read[size_t(column)];
            if (!same(mine, theirs))
                m_conflict.push_back({m_store->columns[size_t(column)].name, forProgram(column, mine),
                                      m_store->value(index, column), changedHere});
        }
        if (m_conflict.empty()) {
            // The row holds exactly this change: an earlier try stored it and its answer was lost.
            m_pending = Pending();
            emit m_store->notifier.rowChanged(index);
            return;
        }
        throw DataError(
            DataErrors::WriteConflict,
            QCoreApplication::translate("RecordsetEditing",
                                        "The row was changed by another user since you read it; your changes are "
                                        "kept. Press Save Contact again to store them over the other user's changes, "
                                        "or cancel them to see the stored row."));
    }
    QByteArray stored = readBack(rowid);
    m_pending = Pending();
    if (stored.isEmpty())
        emit m_store->notifier.rowChanged(index);
    else
        m_store->replace(index, std::move(stored));
}

void Recordset::cancelUpdate()
{
    requireOpen();
    if (!m_pending.active)
        return;
    const Pending pending = m_pending;
    m_pending = Pending();
    if (!pending.adding) {
        emit m_store->notifier.rowChanged(pending.index);
        return;
    }
    m_store->remove(pending.index);
    if (pending.returnIndex >= 0 && pending.returnIndex < m_store->size()) {
        m_current = pending.returnIndex;
    } else {
        m_current = -1;
        m_afterEnd = true;
    }
}

void Recordset::deleteCurrent()
{
    requireCurrent();
    requireWritable();
    const int index = m_current;
    if (!(m_pending.active && m_pending.adding)) {
        // Refused (a contact type still in use …): the row and any pending change stay.
        Backend& backend = m_connection->backend();
        backend.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                            .arg(JetSql::quoteName(m_store->baseTable), backend.keyExpression(m_store->baseTable)),
                        {m_store->rowid(index)});
    }
    m_pending = Pending();
    m_store->remove(index);
}

int Recordset::editMode() const
{
    if (!m_pending.active)
        return adEditNone;
    return m_pending.adding ? adEditAdd : adEditInProgress;
}

void Recordset::storePending()
{
    if (m_pending.active)
        update();
}

void Recordset::rowRemovedFromStore(int index)
{
    if (m_pending.active) {
        if (m_pending.index == index)
            m_pending = Pending();
        else if (m_pending.index > index)
            --m_pending.index;
        if (m_pending.returnIndex > index)
            --m_pending.returnIndex;
    }
    if (m_current > index) {
        --m_current;
    } else if (m_current == index && index >= m_store->size()) {
        // Standing on the removed row: the next row takes its place, or past the end.
        m_current = -1;
        m_afterEnd = true;
    }
}
