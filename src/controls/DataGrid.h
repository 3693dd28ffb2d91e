#pragma once

#include "RecordSource.h"

#include <QPointer>
#include <QTableView>
#include <QVariant>

class DataGrid;
class RecordsetModel;

// One column of a DataGrid, addressed by position or caption. Width is in twips.
class DataGridColumn {
public:
    DataGridColumn(DataGrid* grid, int index) : m_grid(grid), m_index(index) {}

    int index() const { return m_index; }
    QString DataField() const;
    QString Caption() const;
    void setCaption(const QString& caption);
    QString NumberFormat() const;
    void setNumberFormat(const QString& format);
    int Width() const;
    void setWidth(int twips);
    bool Visible() const;
    void setVisible(bool visible);
    // The current row's value and its shown text; throw DataError when there is no current row.
    QVariant Value() const;
    void setValue(const QVariant& value);
    QString Text() const;

private:
    DataGrid* m_grid;
    int m_index;
};

// A grid bound to a record source: one row per record, in-place editing of the current row, the
// grid's selected row is the source's current row. With AllowAddNew a last empty line lets the user
// start a new row: typing into it adds the row, raises OnAddNew (where the owner fills its defaults)
// and then takes the typed value. The record set stores the row when the user moves to another one.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataSource(RecordSource* source);  // nullptr detaches the grid
    RecordSource* dataSource() const { return m_source; }
    void setAllowAddNew(bool allow);
    bool allowAddNew() const { return m_allowAddNew; }

    int ColumnCount() const;
    DataGridColumn Columns(int index);
    // By caption first, then by field name, letters in any case; throws DataError when none.
    DataGridColumn Columns(const QString& captionOrField);

    RecordsetModel* recordsetModel() const;

signals:
    void OnAddNew();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followSource();
    int addNewRow();

    QPointer<RecordSource> m_source;
    bool m_allowAddNew = false;
    bool m_following = false;
};
