/*
 * Presents a record set's store rows as a flat table for a report-mode list, reading each cell's
 * text from the record set only when the view asks. setRecordset resets the model, drops the old
 * notifier connections and subscribes to resets, removals and changes, so those show at once.
 * Insertions are not followed: relist() later appends whatever the store has gained. m_rows is the
 * list's own row count, changed only between the begin and end calls, and m_removing pairs each
 * announced removal with its completion.
 */
#include "RecordsetListModel.h"

RecordsetListModel::RecordsetListModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetListModel::setHeaders(const QStringList& headers)
{
    beginResetModel();
    m_headers = headers;
    endResetModel();
}

void RecordsetListModel::detach()
{
    // The connections are kept so that a replaced record set's notifier stops driving this model;
    // otherwise removals in the old record set would shift the rows of the new one.
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
}

int RecordsetListModel::storeRows() const
{
    return m_recordset ? m_recordset->rowCountInStore() : 0;
}

void RecordsetListModel::setRecordset(RecordsetPtr recordset, QList<int> fields)
{
    beginResetModel();
    detach();
    m_recordset = std::move(recordset);
    m_fields = std::move(fields);
    // Counted once here: rows appended to the store later stay outside the list until relist().
    m_rows = storeRows();
    m_removing = false;
    if (m_recordset) {
        RecordsetNotifier* notifier = m_recordset->notifier();
        m_connections << connect(notifier, &RecordsetNotifier::rowsReset, this, [this] {
            beginResetModel();
            m_rows = storeRows();
            endResetModel();
        });
        m_connections << connect(notifier, &RecordsetNotifier::rowAboutToBeRemoved, this, [this](int index) {
            // A store row beyond the listed ones was never shown, so its removal is not announced;
            // m_removing stays false and the matching rowRemoved does nothing.
            if (index < m_rows) {
                beginRemoveRows(QModelIndex(), index, index);
                m_removing = true;
            }
        });
        m_connections << connect(notifier, &RecordsetNotifier::rowRemoved, this, [this](int) {
            if (m_removing) {
                --m_rows;
                m_removing = false;
                endRemoveRows();
            }
        });
        m_connections << connect(notifier, &RecordsetNotifier::rowChanged, this, [this](int index) {
            if (index < m_rows)
                emit dataChanged(this->index(index, 0), this->index(index, int(m_fields.size()) - 1));
        });
    }
    endResetModel();
}

void RecordsetListModel::relist()
{
    const int rows = storeRows();
    // Example: with 10 rows listed and 13 in the store, rows 10 to 12 are inserted after the
    // listed ones.
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {  // the store lost rows without telling: list what it holds
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
}

QString RecordsetListModel::cellText(int row, int column) const
{
    if (!m_recordset || row < 0 || row >= m_rows || column < 0 || column >= m_fields.size())
        return QString();
    try {
        return m_recordset->textAt(row, m_fields.at(column));
    } catch (const DataError&) {
        return QString();  // a record set closed under the list: nothing to show
    }
}

int RecordsetListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows, and no item has children.
    return parent.isValid() ? 0 : m_rows;
}

int RecordsetListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RecordsetListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QVariant();
    return cellText(index.row(), index.column());
}

QVariant RecordsetListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}
