/*
 * Binds a table view to a record source through the source's RecordsetModel, and gives
 * DataGridColumn handles for reading and changing one column's properties. The view's current row
 * and the source's current row follow each other: followSource moves the view when the source
 * moves, currentChanged moves the source when the user picks another row, and m_following keeps
 * the first from setting off the second. The model's onAddNew hook calls addNewRow when the user
 * types on the new-row line; it adds a record, lets the owner fill it through OnAddNew and returns
 * the row that receives the typed value. Errors from the record set go to the source's
 * reportError.
 */
#include "DataGrid.h"

#include "RecordSource.h"
#include "RecordsetModel.h"
#include "data/DataError.h"
#include "ui/DisplayFormat.h"
#include "ui/WindowBehaviours.h"

#include <QCoreApplication>
#include <QHeaderView>

namespace {
// Value, setValue and addNewRow all go through here, so a grid without a source or record set
// throws NotOpen instead of dereferencing nothing.
RecordsetPtr requireRecordset(const DataGrid* grid)
{
    if (!grid->dataSource() || !grid->dataSource()->recordset())
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate("DataGrid", "Operation is not allowed when the object is closed."));
    return grid->dataSource()->recordset();
}
}  // namespace

// A column holds only the grid and its index; each property is read from the model or view when
// asked, so the handle sees later changes to that position.
QString DataGridColumn::DataField() const
{
    const RecordsetModel* model = m_grid->recordsetModel();
    return model && model->recordset() ? model->recordset()->fieldName(m_index) : QString();
}

QString DataGridColumn::Caption() const
{
    const RecordsetModel* model = m_grid->recordsetModel();
    return model ? model->columnCaption(m_index) : QString();
}

void DataGridColumn::setCaption(const QString& caption)
{
    if (RecordsetModel* model = m_grid->recordsetModel())
        model->setColumnCaption(m_index, caption);
}

QString DataGridColumn::NumberFormat() const
{
    const RecordsetModel* model = m_grid->recordsetModel();
    return model ? model->columnFormat(m_index) : QString();
}

void DataGridColumn::setNumberFormat(const QString& format)
{
    if (RecordsetModel* model = m_grid->recordsetModel())
        model->setColumnFormat(m_index, format);
}

int DataGridColumn::Width() const
{
    // Twips are converted with the grid as reference, so the result depends on the screen the grid
    // is on.
    return pixelsToTwips(m_grid->columnWidth(m_index), m_grid);
}

void DataGridColumn::setWidth(int twips)
{
    m_grid->setColumnWidth(m_index, twipsToPixels(twips, m_grid));
}

bool DataGridColumn::Visible() const
{
    return !m_grid->isColumnHidden(m_index);
}

void DataGridColumn::setVisible(bool visible)
{
    m_grid->setColumnHidden(m_index, !visible);
}

QVariant DataGridColumn::Value() const
{
    // The column index is used as the field position of the record set's current row.
    return requireRecordset(m_grid)->field(m_index);
}

void DataGridColumn::setValue(const QVariant& value)
{
    requireRecordset(m_grid)->setField(m_index, value);
}

QString DataGridColumn::Text() const
{
    return DisplayFormat::Apply(Value(), NumberFormat());
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an edit, which is how typing on the new-row line reaches the
    // model's onAddNew.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Tab moves the focus out of the grid instead of from cell to cell.
    setTabKeyNavigation(false);
    // Row height is the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

RecordsetModel* DataGrid::recordsetModel() const
{
    return qobject_cast<RecordsetModel*>(model());
}

void DataGrid::setDataSource(RecordSource* source)
{
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
        // The old model's hook calls back into this grid, so it is cleared before the grid lets go
        // of that source.
        if (m_source->model()->onAddNew)
            m_source->model()->onAddNew = nullptr;
    }
    m_source = source;
    if (!source) {
        setModel(nullptr);
        return;
    }
    RecordsetModel* model = source->model();
    // The model is the source's single model, so the grid's AllowAddNew setting is passed on to it
    // here.
    model->setAddNewLine(m_allowAddNew);
    model->onAddNew = [this] { return addNewRow(); };
    setModel(model);
    connect(source, &RecordSource::currentChanged, this, &DataGrid::followSource);
    // Shows the source's current row at once, without waiting for its next move.
    followSource();
}

void DataGrid::setAllowAddNew(bool allow)
{
    m_allowAddNew = allow;
    if (RecordsetModel* model = recordsetModel())
        model->setAddNewLine(allow);
}

int DataGrid::ColumnCount() const
{
    return model() ? model()->columnCount() : 0;
}

DataGridColumn DataGrid::Columns(int index)
{
    if (index < 0 || index >= ColumnCount())
        throw DataError(DataErrors::UnknownField,
                        QCoreApplication::translate("DataGrid", "Column %1 not found.").arg(index));
    return DataGridColumn(this, index);
}

DataGridColumn DataGrid::Columns(const QString& captionOrField)
{
    const RecordsetModel* model = recordsetModel();
    const int count = ColumnCount();
    // Captions are searched before field names, each in column order, so a caption equal to
    // another column's field name wins.
    for (int i = 0; i < count; ++i)
        if (model->columnCaption(i).compare(captionOrField, Qt::CaseInsensitive) == 0)
            return DataGridColumn(this, i);
    for (int i = 0; i < count; ++i)
        if (model->recordset()->fieldName(i).compare(captionOrField, Qt::CaseInsensitive) == 0)
            return DataGridColumn(this, i);
    throw DataError(DataErrors::UnknownField,
                    QCoreApplication::translate("DataGrid", "Column '%1' not found.").arg(captionOrField));
}

// The grid shows the source's current row as its own.
void DataGrid::followSource()
{
    if (!m_source || !model())
        return;
    const RecordsetPtr recordset = m_source->recordset();
    const int row = recordset ? recordset->currentIndex() : -1;
    if (currentIndex().isValid() && currentIndex().row() == row)
        return;
    // Clearing here would throw the user off the line they are typing on.
    if (row < 0 && currentIndex().isValid() && recordsetModel()->isAddNewRow(currentIndex().row()))
        return;  // on the new-row line, which stands on no record
    // Set while the view is moved, so currentChanged does not move the source back.
    m_following = true;
    if (row >= 0 && row < model()->rowCount()) {
        // The cell keeps its column when only the row changes.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex target = model()->index(row, column);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
    } else {
        // No current record (before the first or past the last): the grid shows no row selected.
        selectionModel()->clearSelection();
    }
    m_following = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moves within one row and moves made by followSource leave the source alone.
    if (m_following || !m_source || !current.isValid() || current.row() == previous.row())
        return;
    const RecordsetModel* model = recordsetModel();
    if (!model)
        return;
    try {
        // The new-row line stands on no record yet: the source leaves its row, so that nothing bound
        // to it (a notes box, a delete command) acts on a call the grid no longer shows as selected.
        if (model->isAddNewRow(current.row()))
            m_source->movePastEnd();
        else
            m_source->moveTo(current.row());
    } catch (const DataError& error) {
        // The source refused to leave its row: the user is told, and the grid is put back on the
        // row that stayed current.
        m_source->reportError(error.description());
        m_source->SyncCurrent();
        followSource();
    }
}

int DataGrid::addNewRow()
{
    // Returns the store index of the new row, or -1 when there is none.
    const RecordsetPtr recordset = requireRecordset(this);
    recordset->addNew();
    // The source announces the new row before OnAddNew, so controls bound to it show that row
    // while the owner fills it.
    m_source->SyncCurrent();
    emit OnAddNew();
    // The owner may have dropped the new row; then the typed value has no row to go to.
    if (recordset->editMode() != Recordset::adEditAdd)
        return -1;
    return recordset->currentIndex();
}
