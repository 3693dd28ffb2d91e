/*
 * Adapts a record set to Qt's table model: store rows become rows, fields become columns, and an
 * optional add-new line adds one empty row after them. setRecordset resets everything, and
 * attach() subscribes to the record set's notifier, turning its reset, insert, change and remove
 * notices into the model's matching signals. Reads go through valueAt, using the column's display
 * format for the display role. Writes go through setValueAt, and typing into the add-new line
 * first asks onAddNew for a new row. Failures of the record set reach onError and leave the cell
 * unchanged.
 */
#include "RecordsetModel.h"

#include "ui/DisplayFormat.h"

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(RecordsetPtr recordset)
{
    beginResetModel();
    // All six slots are disconnected, including ones never set, so the old record set's notices
    // stop reaching this model before the new one is attached.
    for (QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_recordset = std::move(recordset);
    m_captions.clear();
    m_formats.clear();
    resetFromRecordset();
    attach();
    endResetModel();
}

void RecordsetModel::resetFromRecordset()
{
    // A record set that is absent or not open gives zero rows and zero columns.
    const bool open = m_recordset && m_recordset->state() == Recordset::adStateOpen;
    m_rows = open ? m_recordset->rowCountInStore() : 0;
    m_columns = open ? m_recordset->fieldCount() : 0;
}

// The model keeps its own row count, changed between the begin and end calls, so that the views see
// a consistent picture throughout.
void RecordsetModel::attach()
{
    if (!m_recordset)
        return;
    RecordsetNotifier* notifier = m_recordset->notifier();
    m_connections[0] = connect(notifier, &RecordsetNotifier::rowsReset, this, [this] {
        beginResetModel();
        resetFromRecordset();
        endResetModel();
    });
    m_connections[1] = connect(notifier, &RecordsetNotifier::rowAboutToBeInserted, this, [this](int index) {
        beginInsertRows(QModelIndex(), index, index);
        m_inserting = true;
    });
    m_connections[2] = connect(notifier, &RecordsetNotifier::rowInserted, this, [this](int) {
        // Only an insert announced by rowAboutToBeInserted is counted, which keeps every begin and
        // end call paired.
        if (!m_inserting)
            return;
        m_inserting = false;
        ++m_rows;
        // When the model had no columns, the field count is read again with the first inserted
        // row, so that row does not stay zero columns wide.
        if (m_columns == 0)
            m_columns = m_recordset->fieldCount();
        endInsertRows();
    });
    m_connections[3] = connect(notifier, &RecordsetNotifier::rowChanged, this, [this](int index) {
        // qMax keeps the last column at 0 when there are no columns, so the range never goes
        // negative.
        if (index >= 0 && index < m_rows)
            emit dataChanged(this->index(index, 0), this->index(index, qMax(0, m_columns - 1)));
    });
    m_connections[4] = connect(notifier, &RecordsetNotifier::rowAboutToBeRemoved, this, [this](int index) {
        // An index outside the shown rows is ignored; m_removing stays false, and the matching
        // rowRemoved then does nothing.
        if (index < 0 || index >= m_rows)
            return;
        beginRemoveRows(QModelIndex(), index, index);
        m_removing = true;
    });
    m_connections[5] = connect(notifier, &RecordsetNotifier::rowRemoved, this, [this](int) {
        if (!m_removing)
            return;
        m_removing = false;
        --m_rows;
        endRemoveRows();
    });
}

void RecordsetModel::setColumnCaption(int column, const QString& caption)
{
    m_captions.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString RecordsetModel::columnCaption(int column) const
{
    if (m_captions.contains(column))
        return m_captions.value(column);
    if (m_recordset && column >= 0 && column < m_columns)
        return m_recordset->fieldName(column);
    return QString();
}

void RecordsetModel::setColumnFormat(int column, const QString& format)
{
    m_formats.insert(column, format);
    // Only the display role is named because a format changes only the display text; with no rows
    // there is nothing to repaint.
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::DisplayRole});
}

QString RecordsetModel::columnFormat(int column) const
{
    return m_formats.value(column);
}

void RecordsetModel::setAddNewLine(bool enabled)
{
    if (enabled == m_addNewLine)
        return;
    if (enabled) {
        // The add-new line sits at index m_rows, right after the data rows. Example: with 5 data
        // rows it is row 5, which isAddNewRow recognises.
        beginInsertRows(QModelIndex(), m_rows, m_rows);
        m_addNewLine = true;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), m_rows, m_rows);
        m_addNewLine = false;
        endRemoveRows();
    }
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The add-new line is counted only when there are columns to type into.
    return m_rows + (m_addNewLine && m_columns > 0 ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    // Both the model's count and the store's are checked, so a row the store has already dropped
    // before its removal notice ends gives no value; the add-new row (index m_rows) gives none
    // either.
    if (!index.isValid() || !m_recordset || index.row() >= m_rows || index.row() >= m_recordset->rowCountInStore())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)
        return QVariant();
    const QVariant value = m_recordset->valueAt(index.row(), index.column());
    if (role == Qt::EditRole)
        return value;
    return DisplayFormat::Apply(value, m_formats.value(index.column()));
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_recordset)
        return false;
    int row = index.row();
    try {
        if (isAddNewRow(row)) {
            if (!onAddNew)
                return false;
            // The add-new row is mapped to the store index that onAddNew returns, so the typed
            // value goes into the new row; -1 or a missing handler drops the edit.
            row = onAddNew();
            if (row < 0)
                return false;
        }
        if (row >= m_recordset->rowCountInStore())
            return false;
        // An unchanged value reports success without any write reaching the record set.
        if (m_recordset->valueAt(row, index.column()) == value)
            return true;
        m_recordset->setValueAt(row, index.column(), value);
    } catch (const DataError& error) {
        if (onError)
            onError(error);
        return false;
    }
    return true;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return columnCaption(section);
    // Row headers count from 1, and the add-new line is marked with an asterisk.
    return isAddNewRow(section) ? QStringLiteral("*") : QString::number(section + 1);
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Cells are editable only while the record set accepts updates.
    if (m_recordset && m_recordset->isUpdatable())
        flags |= Qt::ItemIsEditable;
    return flags;
}
