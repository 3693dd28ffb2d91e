/*
 * Keeps a drop-down in step with two record sources: the row source supplies the list rows through
 * its model, and the data source supplies the value to show and receives the value chosen.
 * setRowSource and setDataSource each drop the old source's connections and hook the signals that
 * lead to showCurrentValue. showCurrentValue searches the list rows for the one whose bound column
 * equals the current row's field. A user's choice arrives through activated and is written to the
 * data source's current row; a refused write is reported and the stored value is shown again.
 */
#include "DataCombo.h"

#include "RecordSource.h"
#include "RecordsetModel.h"

#include <QWheelEvent>

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    // activated is raised for the user's choices only, not for the setCurrentIndex calls in
    // showCurrentValue, so showing a value never writes it back.
    connect(this, &QComboBox::activated, this, &DataCombo::choose);
}

void DataCombo::setRowSource(RecordSource* rowSource, const QString& listField, const QString& boundColumn)
{
    if (m_rowSource)
        disconnect(m_rowSource, nullptr, this, nullptr);
    m_rowSource = rowSource;
    m_listField = listField;
    m_boundColumn = boundColumn;
    // choose and showCurrentValue take a row number of this model as a store row index of the row
    // source's record set.
    setModel(rowSource->model());
    connect(rowSource, &RecordSource::recordsetChanged, this, &DataCombo::ReFill);
    // After a reset the list rows may be other ones, so the matching row is looked up again.
    connect(rowSource->model(), &QAbstractItemModel::modelReset, this, &DataCombo::showCurrentValue);
    ReFill();
}

void DataCombo::setDataSource(RecordSource* dataSource, const QString& dataField)
{
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    m_dataField = dataField;
    // Both a move to another row and a change of values on the same row show the value again.
    connect(dataSource, &RecordSource::currentChanged, this, &DataCombo::showCurrentValue);
    connect(dataSource, &RecordSource::currentValuesChanged, this, &DataCombo::showCurrentValue);
    showCurrentValue();
}

int DataCombo::listColumn() const
{
    const RecordsetPtr rows = m_rowSource ? m_rowSource->recordset() : RecordsetPtr();
    return rows ? rows->fieldIndex(m_listField) : -1;
}

int DataCombo::boundColumnIndex() const
{
    const RecordsetPtr rows = m_rowSource ? m_rowSource->recordset() : RecordsetPtr();
    return rows ? rows->fieldIndex(m_boundColumn) : -1;
}

void DataCombo::ReFill()
{
    const int column = listColumn();
    // When the list field is not found, the shown column stays as it was.
    if (column >= 0)
        setModelColumn(column);
    showCurrentValue();
}

void DataCombo::showCurrentValue()
{
    // A guard against re-entry while the current index is being set.
    if (m_showing)
        return;
    m_showing = true;
    int found = -1;
    const RecordsetPtr rows = m_rowSource ? m_rowSource->recordset() : RecordsetPtr();
    const int bound = boundColumnIndex();
    if (m_dataSource && m_dataSource->hasCurrentRow() && rows && bound >= 0) {
        const QVariant value = m_dataSource->recordset()->field(m_dataField);
        // A null field shows no choice, rather than matching a list row whose value is also empty
        // text.
        if (!value.isNull()) {
            const QString wanted = value.toString();
            const int count = model()->rowCount();
            // Values are compared as text, so a number 3 matches a list value "3"; with duplicates
            // the first list row wins.
            for (int row = 0; row < count && row < rows->rowCountInStore(); ++row) {
                if (rows->valueAt(row, bound).toString() == wanted) {
                    found = row;
                    break;
                }
            }
        }
    }
    // found stays -1 when nothing matches, which shows an empty choice.
    setCurrentIndex(found);
    setEnabled(m_dataSource && m_dataSource->hasCurrentRow());
    m_showing = false;
}

void DataCombo::choose(int row)
{
    const RecordsetPtr rows = m_rowSource ? m_rowSource->recordset() : RecordsetPtr();
    const int bound = boundColumnIndex();
    if (!rows || bound < 0 || row < 0 || row >= rows->rowCountInStore() || !m_dataSource ||
        !m_dataSource->hasCurrentRow())
        return;
    try {
        m_dataSource->recordset()->setField(m_dataField, rows->valueAt(row, bound));
    } catch (const DataError& error) {
        m_dataSource->reportError(error.description());
        showCurrentValue();
    }
}

QString DataCombo::BoundText() const
{
    const RecordsetPtr rows = m_rowSource ? m_rowSource->recordset() : RecordsetPtr();
    const int bound = boundColumnIndex();
    const int row = currentIndex();
    if (!rows || bound < 0 || row < 0 || row >= rows->rowCountInStore())
        return QString();
    return rows->valueAt(row, bound).toString();
}

// A turn of the wheel while passing over the list would change the contact's type unnoticed.
void DataCombo::wheelEvent(QWheelEvent* event)
{
    // Ignoring the event passes it to the parent, so a scrolling window under the cursor scrolls
    // instead.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
