#pragma once

#include "data/Recordset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMetaObject>
#include <QStringList>

// The rows of a record set as a report-mode list shows them: list column i shows field fields[i],
// read from the shared row store when the view paints it. No cell is copied and no row has an object
// of its own, so the list costs nothing per row beyond the rows themselves.
//
// A list shows the rows it was last filled with: rows added to the record set afterwards appear at
// the next relist(), while rows deleted and rows changed show at once (the removed row goes, the
// changed row repaints).
class RecordsetListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetListModel(QObject* parent = nullptr);

    void setHeaders(const QStringList& headers);
    // Lists every row of the record set; an empty pointer empties the list.
    void setRecordset(RecordsetPtr recordset, QList<int> fields);
    RecordsetPtr recordset() const { return m_recordset; }
    // Lists the rows added since the last fill, after the listed ones.
    void relist();
    // The store row a list row shows (the same index: the list shows the store's order).
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void detach();
    int storeRows() const;

    RecordsetPtr m_recordset;
    QList<int> m_fields;
    QStringList m_headers;
    int m_rows = 0;
    bool m_removing = false;
    QList<QMetaObject::Connection> m_connections;
};
