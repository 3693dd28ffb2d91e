/*
 * Navigation and field reading over rows held in a RowStore that a record set shares with its
 * clones. Each record set adds itself to the store's users list on construction or attach, and
 * removes itself on detach, while keeping its own position. The position is m_current, an index
 * into the store, or -1 with m_afterEnd telling EOF (true) from BOF (false). Every move first
 * stores a pending change through storePending, so an edit is written before the position leaves
 * its row. Field reads go through pendingOrStored, which lays a pending value over the stored one.
 */
#include "Recordset.h"

#include "JetSql.h"
#include "RowStore.h"

#include <QCoreApplication>

// A record set's rows and its navigation; RecordsetLoading.cpp reads the rows, RecordsetFind.cpp
// finds a row by a criterion, RecordsetEditing.cpp adds, changes and deletes rows.

namespace {

DataError closedError()
{
    return DataError(DataErrors::NotOpen, QCoreApplication::translate("Recordset", "The record set is closed."));
}

}  // namespace

// A new record set starts on an empty store of its own, as that store's only user, until open or
// clone attaches it elsewhere.
Recordset::Recordset() : m_store(std::make_shared<RowStore>())
{
    m_store->users.push_back(this);
}

Recordset::~Recordset()
{
    m_stepping.reset();
    // Released with a pending change: the change is dropped, as the closing prompt's "No" expects.
    // A row added and never stored leaves the rows the clones still show.
    if (m_pending.active && m_pending.adding && m_pending.index < m_store->size() && m_store->users.size() > 1) {
        // This runs only while other users share the store; otherwise no one else would see the
        // unstored row. The pending state is cleared before the removal, so the row no longer
        // counts as this record set's addition.
        const int index = m_pending.index;
        m_pending = Pending();
        m_store->remove(index);
    }
    // This only leaves the users list; the store itself lives on while any shared_ptr still holds
    // it.
    detach();
}

void Recordset::attach(const std::shared_ptr<RowStore>& store)
{
    // Leaving the old store first keeps this record set in one users list at a time.
    detach();
    m_store = store;
    m_store->users.push_back(this);
}

void Recordset::detach()
{
    if (!m_store)
        return;
    auto& users = m_store->users;
    users.erase(std::remove(users.begin(), users.end(), this), users.end());
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw closedError();
    if (!m_connection || !m_connection->isOpen())
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate("Recordset", "The connection of the record set is closed."));
}

void Recordset::requireCurrent() const
{
    requireOpen();
    // Both -1 (BOF or EOF) and an index left beyond the end after rows were removed count as no
    // current record.
    if (m_current < 0 || m_current >= m_store->size())
        throw DataError(
            DataErrors::NoCurrentRecord,
            QCoreApplication::translate("Recordset",
                                        "There is no current record: the record set stands before its first or "
                                        "after its last row, or the row was deleted."));
}

void Recordset::requireWritable() const
{
    requireOpen();
    if (!m_writable)
        throw DataError(
            DataErrors::NotUpdatable,
            QCoreApplication::translate("Recordset",
                                        "The record set is read-only: it was opened for reading, or its source is "
                                        "not a single table whose rows can be written."));
}

int Recordset::requirePosition(int position) const
{
    if (!m_open)
        throw closedError();
    if (position < 0 || position >= int(m_store->columns.size()))
        throw DataError(DataErrors::UnknownField,
                        QCoreApplication::translate("Recordset",
                                                    "There is no field at position %1; the record set "
                                                    "has %2 fields.")
                            .arg(position)
                            .arg(m_store->columns.size()));
    return position;
}

int Recordset::requireName(const QString& name) const
{
    if (!m_open)
        throw closedError();
    const int position = fieldIndex(name);
    if (position < 0)
        throw DataError(
            DataErrors::UnknownField,
            QCoreApplication::translate("Recordset", "There is no field named '%1' in this record set.").arg(name));
    return position;
}

int Recordset::state() const
{
    return m_open ? adStateOpen : adStateClosed;
}

std::shared_ptr<Recordset> Recordset::clone() const
{
    if (!m_open)
        throw closedError();
    // The copy shares the rows but takes no pending change and no stepping cursor, so its
    // isFetchComplete() is true.
    auto copy = std::make_shared<Recordset>();
    copy->attach(m_store);
    copy->m_connection = m_connection;
    copy->m_source = m_source;
    copy->m_location = m_location;
    copy->m_cursor = m_cursor;
    copy->m_lock = m_lock;
    copy->m_open = true;
    copy->m_writable = m_writable;
    // With 3 rows the copy stands on index 0, whatever the source's position. With none it gets -1
    // and m_afterEnd true, so both eof() and bof() hold.
    copy->m_current = m_store->size() > 0 ? 0 : -1;
    copy->m_afterEnd = copy->m_current < 0;
    return copy;
}

int Recordset::recordCount() const
{
    if (!m_open)
        throw closedError();
    return m_store->size();
}

bool Recordset::eof() const
{
    // An empty store reads as both EOF and BOF; otherwise only -1 counts, with m_afterEnd choosing
    // which one.
    return !m_open || m_store->size() == 0 || (m_current < 0 && m_afterEnd);
}

bool Recordset::bof() const
{
    return !m_open || m_store->size() == 0 || (m_current < 0 && !m_afterEnd);
}

void Recordset::moveFirst()
{
    requireOpen();
    // storePending may throw, for instance WriteConflict from update(); the position then stays on
    // the edited row.
    storePending();
    m_current = m_store->size() > 0 ? 0 : -1;
    m_afterEnd = m_current < 0;
}

void Recordset::moveLast()
{
    requireOpen();
    storePending();
    // On an empty store this gives -1 with m_afterEnd true, the same EOF that moveFirst gives.
    m_current = m_store->size() - 1;
    m_afterEnd = m_current < 0;
}

void Recordset::moveNext()
{
    requireOpen();
    if (eof())
        throw DataError(DataErrors::NoCurrentRecord,
                        QCoreApplication::translate(
                            "Recordset", "The record set is already past its last row; it cannot move further."));
    storePending();
    const int next = m_current < 0 ? 0 : m_current + 1;  // from BOF to the first row
    // With 3 rows at index 2, next is 3, which is at least the size, so the record set goes to EOF
    // (-1, m_afterEnd true).
    if (next >= m_store->size()) {
        m_current = -1;
        m_afterEnd = true;
    } else {
        m_current = next;
    }
}

void Recordset::movePrevious()
{
    requireOpen();
    if (bof())
        throw DataError(DataErrors::NoCurrentRecord,
                        QCoreApplication::translate(
                            "Recordset", "The record set is already before its first row; it cannot move further."));
    storePending();
    const int previous = m_current < 0 ? m_store->size() - 1 : m_current - 1;  // from EOF to the last row
    m_current = previous;
    // At index 0, previous is -1, and clearing m_afterEnd makes that BOF rather than EOF.
    if (previous < 0)
        m_afterEnd = false;
}

int Recordset::absolutePosition() const
{
    // Store index 4 reads as position 5; BOF, EOF or a closed record set read as 0.
    return m_open && m_current >= 0 ? m_current + 1 : 0;
}

void Recordset::setAbsolutePosition(int position)
{
    // A position of 0 or less becomes index -1, which setCurrentIndex treats as BOF (or EOF when
    // there are no rows).
    setCurrentIndex(position - 1);
}

int Recordset::fieldCount() const
{
    return m_open ? int(m_store->columns.size()) : 0;
}

QString Recordset::fieldName(int position) const
{
    return m_store->columns[size_t(requirePosition(position))].name;
}

int Recordset::fieldIndex(const QString& name) const
{
    QString key = name.trimmed();
    // For example, " [Contact Types] " is trimmed and unbracketed, then looked up as "contact
    // types". positionOf is therefore keyed by lower-cased names.
    if (key.size() >= 2 && ((key.front() == u'[' && key.back() == u']') || (key.front() == u'`' && key.back() == u'`')))
        key = key.mid(1, key.size() - 2);
    return m_store->positionOf.value(key.toLower(), -1);
}

QStringList Recordset::fieldNames() const
{
    QStringList names;
    if (m_open)
        for (const RowStore::Column& column : m_store->columns)
            names.append(column.name);
    return names;
}

QVariant Recordset::pendingOrStored(int index, int column) const
{
    // Pending values apply only to the row being edited. Date and time values pending as store
    // text are turned back into QDate or QTime, so they read the same as stored ones.
    if (m_pending.active && m_pending.index == index) {
        const auto it = m_pending.values.constFind(column);
        if (it != m_pending.values.constEnd()) {
            const ColumnKind kind = m_store->columns[size_t(column)].kind;
            if (it->typeId() == QMetaType::QString && (kind == ColumnKind::Date || kind == ColumnKind::Time))
                return FromStoreText(kind, it->toString());
            return *it;
        }
    }
    return m_store->value(index, column);
}

QVariant Recordset::field(const QString& name) const
{
    // The name is checked before the current row, so an unknown name reports UnknownField even
    // when there is no current row.
    const int column = requireName(name);
    requireCurrent();
    return pendingOrStored(m_current, column);
}

QVariant Recordset::field(int position) const
{
    requirePosition(position);
    requireCurrent();
    return pendingOrStored(m_current, position);
}

int Recordset::rowCountInStore() const
{
    return m_open ? m_store->size() : 0;
}

int Recordset::currentIndex() const
{
    return m_open ? m_current : -1;
}

void Recordset::setCurrentIndex(int index)
{
    requireOpen();
    // Setting the same row again returns without storing the pending change, so an edit can go on
    // through valueAt and setValueAt.
    if (index == m_current && index >= 0)
        return;
    storePending();
    if (index < 0) {
        m_current = -1;
        // A negative index means BOF, except on an empty store, where -1 has to read as EOF as
        // well.
        m_afterEnd = m_store->size() == 0;
    } else if (index >= m_store->size()) {
        m_current = -1;
        m_afterEnd = true;
    } else {
        m_current = index;
    }
}

QVariant Recordset::valueAt(int index, int column) const
{
    // Unlike field(), this checks only that the record set is open, not its connection, so models
    // can still read rows after the connection is closed.
    requirePosition(column);
    if (index < 0 || index >= m_store->size())
        throw DataError(DataErrors::NoCurrentRecord,
                        QCoreApplication::translate("Recordset", "There is no row %1 in the record set.").arg(index));
    return pendingOrStored(index, column);
}

void Recordset::setValueAt(int index, int column, const QVariant& value)
{
    // Moving first stores any pending change on another row. An index out of range leaves the
    // record set at EOF, and setField then throws NoCurrentRecord.
    setCurrentIndex(index);
    setField(column, value);
}

RecordsetNotifier* Recordset::notifier() const
{
    // The notifier belongs to the store, so all clones share it and see each other's signals.
    return &m_store->notifier;
}

QString Recordset::textAt(int index, int column) const
{
    requirePosition(column);
    if (index < 0 || index >= m_store->size())
        throw DataError(DataErrors::NoCurrentRecord,
                        QCoreApplication::translate("Recordset", "There is no row %1 in the record set.").arg(index));
    // This reads the store directly and ignores pending values, unlike valueAt.
    return m_store->text(index, column);
}

qint64 Recordset::memoryUsage() const
{
    return m_store->memoryUsage();
}

bool Recordset::isUpdatable() const
{
    return m_open && m_writable;
}
