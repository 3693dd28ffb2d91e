#pragma once

#include "data/DataError.h"
#include "data/Recordset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMetaObject>
#include <functional>

// A table model over the rows of a record set, for the grid and the drop-down list. Rows are the
// record set's store rows (the same for every clone), columns its fields. The display role shows
// the value through the column's display format, the edit role gives the raw value; setData writes
// through the record set, so pending changes, edit mode and storing on move all stay the record
// set's business.
//
// With an add-new line, one empty row follows the data rows; typing into it asks the owner (through
// addNewRequested) to start a new row first.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);

    void setRecordset(RecordsetPtr recordset);  // forgets column captions and formats
    RecordsetPtr recordset() const { return m_recordset; }

    void setColumnCaption(int column, const QString& caption);
    QString columnCaption(int column) const;  // the field name unless a caption was set
    void setColumnFormat(int column, const QString& format);
    QString columnFormat(int column) const;

    void setAddNewLine(bool enabled);
    bool hasAddNewLine() const { return m_addNewLine; }
    bool isAddNewRow(int row) const { return m_addNewLine && row == m_rows; }
    int dataRowCount() const { return m_rows; }

    // Called when setData fails in the record set (a value that does not fit the column, a store
    // that refuses the row); the edit is dropped and the row keeps its values.
    std::function<void(const DataError&)> onError;
    // Called when the user types into the add-new line: the owner starts a new row (AddNew) and
    // fills its defaults; returns the store index of the new row, or -1 when none was made.
    std::function<int()> onAddNew;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void attach();
    void resetFromRecordset();

    RecordsetPtr m_recordset;
    QMetaObject::Connection m_connections[6];
    int m_rows = 0;
    int m_columns = 0;
    bool m_addNewLine = false;
    bool m_inserting = false;
    bool m_removing = false;
    QHash<int, QString> m_captions;
    QHash<int, QString> m_formats;
};
