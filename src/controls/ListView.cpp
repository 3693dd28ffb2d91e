#include "ListView.h"

#include "app/WindowBehaviours.h"

#include <QHeaderView>
#include <QKeyEvent>

void ListViewModel::setHeaders(const QStringList& headers)
{
    beginResetModel();
    m_headers = headers;
    endResetModel();
}

void ListViewModel::clear()
{
    if (m_batch > 0) {
        m_rows.clear();
        return;
    }
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ListViewModel::append(QStringList cells)
{
    while (cells.size() < m_headers.size())
        cells.append(QString());
    if (m_batch > 0) {
        m_rows.push_back(std::move(cells));
        return;
    }
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(std::move(cells));
    endInsertRows();
}

void ListViewModel::beginBatch()
{
    if (m_batch++ == 0)
        beginResetModel();
}

void ListViewModel::endBatch()
{
    if (m_batch > 0 && --m_batch == 0)
        endResetModel();
}

int ListViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_batch > 0 ? 0 : static_cast<int>(m_rows.size());
}

int ListViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QVariant();
    const QStringList& cells = m_rows[static_cast<size_t>(index.row())];
    return index.column() < cells.size() ? cells.at(index.column()) : QString();
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}

ListView::ListView(QWidget* parent) : QTreeView(parent), m_model(new ListViewModel(this))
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
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit Click();
    });
}

void ListView::setColumns(const QStringList& headers, const QList<int>& widthsInTwips)
{
    m_model->setHeaders(headers);
    m_widths = widthsInTwips;
    for (int column = 0; column < widthsInTwips.size() && column < headers.size(); ++column)
        setColumnWidthTwips(column, widthsInTwips.at(column));
}

void ListView::setColumnWidthTwips(int column, int twips)
{
    const int pixels = twipsToPixels(twips, this);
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
    if (row < 0 || row >= count())
        return QString();
    const QStringList& cells = m_model->row(row);
    return subItem >= 0 && subItem < cells.size() ? cells.at(subItem) : QString();
}

void ListView::Clear()
{
    m_model->clear();
}

void ListView::Add(QStringList cells)
{
    m_model->append(std::move(cells));
    selectFirstIfNone();
}

void ListView::BeginUpdate()
{
    m_model->beginBatch();
}

void ListView::EndUpdate()
{
    m_model->endBatch();
    // A reset forgets hidden sections and widths.
    for (int column = 0; column < m_widths.size(); ++column)
        setColumnWidthTwips(column, m_widths.at(column));
    selectFirstIfNone();
}

void ListView::selectFirstIfNone()
{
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
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

// A keyboard user moves through the list as a mouse user clicks through it.
void ListView::keyPressEvent(QKeyEvent* event)
{
    const int before = currentIndex().row();
    QTreeView::keyPressEvent(event);
    const int after = currentIndex().row();
    if (after >= 0 && after != before) {
        emit Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (selectedIndex() >= 0)
            emit Click();
    }
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        emit DblClick();
}
