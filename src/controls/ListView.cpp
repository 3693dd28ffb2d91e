/*
 * A report-style list whose rows come from a RecordsetListModel the view owns; the view adds
 * column widths in twips, single-row selection and the Click, DblClick and Chosen signals.
 * setRecordset, Clear and Relist each go through the model and then select the first row when none
 * is selected; setRecordset also applies the stored widths again, since the model's reset drops
 * them. Click is raised by a mouse click on a row and by a keyboard move to another row.
 */
#include "ListView.h"

#include "ui/WindowBehaviours.h"

#include <QHeaderView>
#include <QKeyEvent>

ListView::ListView(QWidget* parent) : QTreeView(parent), m_model(new RecordsetListModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // A click below the last row gives an invalid index and raises no Click.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit Click();
    });
}

void ListView::setColumns(const QStringList& headers, const QList<int>& widthsInTwips)
{
    m_model->setHeaders(headers);
    // The widths are kept so that restoreWidths can apply them after each new record set; a header
    // with no width keeps the default width.
    m_widths = widthsInTwips;
    for (int column = 0; column < widthsInTwips.size() && column < headers.size(); ++column)
        setColumnWidthTwips(column, widthsInTwips.at(column));
}

void ListView::setColumnWidthTwips(int column, int twips)
{
    const int pixels = twipsToPixels(twips, this);
    // A width under one pixel, such as 0 twips, hides the column; only shown columns get a width.
    setColumnHidden(column, pixels < 1);
    if (pixels >= 1)
        setColumnWidth(column, pixels);
}

int ListView::count() const
{
    return m_model->rowCount();
}

QString ListView::text(int row) const
{
    return subItem(row, 0);
}

QString ListView::subItem(int row, int subItem) const
{
    return m_model->cellText(row, subItem);
}

void ListView::Clear()
{
    // An empty field list together with no record set leaves the list without rows.
    setRecordset(nullptr, {});
}

void ListView::setRecordset(RecordsetPtr recordset, const QList<int>& fields)
{
    m_model->setRecordset(std::move(recordset), fields);
    restoreWidths();
    selectFirstIfNone();
}

void ListView::Relist()
{
    m_model->relist();
    selectFirstIfNone();
}

// A reset forgets hidden sections and widths.
void ListView::restoreWidths()
{
    for (int column = 0; column < m_widths.size(); ++column)
        setColumnWidthTwips(column, m_widths.at(column));
}

void ListView::selectFirstIfNone()
{
    // select does not raise Click, so this first-row selection informs no one.
    if (count() > 0 && selectedIndex() < 0)
        select(0);
}

int ListView::selectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::select(int row)
{
    if (row < 0 || row >= count()) {
        // Any row out of range, -1 included, clears the selection.
        selectionModel()->clearSelection();
        return;
    }
    // The current cell in a shown column: from the hidden key column the arrow keys would not move.
    int column = 0;
    // The first shown column, stopping at the last column even if that is hidden; with column 0
    // hidden at 0 twips and column 1 shown, the result is 1.
    while (column + 1 < m_model->columnCount() && isColumnHidden(column))
        ++column;
    const QModelIndex index = m_model->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

// A keyboard user moves through the list as a mouse user clicks through it.
void ListView::keyPressEvent(QKeyEvent* event)
{
    // The current row before and after Qt's own handling tells whether the key moved to another
    // row.
    const int before = currentIndex().row();
    QTreeView::keyPressEvent(event);
    const int after = currentIndex().row();
    if (after >= 0 && after != before) {
        emit Click();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter or Space on a selected row that did not move raises Click; Enter also raises Chosen.
    if ((enter || event->key() == Qt::Key_Space) && selectedIndex() >= 0) {
        emit Click();
        if (enter) {
            event->accept();  // taken here, not passed on to the window's default button
            emit Chosen();
        }
    }
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // DblClick only when the double click lands on a row, not on the empty area below.
    if (indexAt(event->position().toPoint()).isValid())
        emit DblClick();
}
