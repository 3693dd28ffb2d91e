#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTreeView>
#include <vector>

// The rows of a ListView: plain texts, one list of cells per row, no widget item per row.
class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListViewModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setHeaders(const QStringList& headers);
    void clear();
    void append(QStringList cells);
    void beginBatch();
    void endBatch();
    const QStringList& row(int index) const { return m_rows[index]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
    int m_batch = 0;
};

// A list in report mode: column headers and rows of texts, a row's first cell being its own text
// (the item text) and the others its sub-items. Rows are numbered from 0, like every Qt view.
//
// Clicking a row, or moving to it with the keyboard, selects it and raises Click. Filling a list
// between BeginUpdate and EndUpdate costs one model reset, whatever the number of rows; after a
// fill that leaves no row selected the first row is selected, as a report list does by itself.
class ListView : public QTreeView {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // Headers and widths in twips; a width under one pixel hides the column from sight (it keeps
    // its texts).
    void setColumns(const QStringList& headers, const QList<int>& widthsInTwips);
    void setColumnWidthTwips(int column, int twips);

    int count() const;
    QString text(int row) const;                  // item text (first column)
    QString subItem(int row, int subItem) const;  // sub-item 1 is the second column
    void Clear();
    void Add(QStringList cells);  // cells beyond the headers are ignored, missing ones are empty
    void BeginUpdate();
    void EndUpdate();

    int selectedIndex() const;  // -1 when no row is selected
    void select(int row);       // selects and shows the row; -1 clears the selection; no Click

    ListViewModel* listModel() const { return m_model; }

signals:
    void Click();
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void selectFirstIfNone();

    ListViewModel* m_model;
    QList<int> m_widths;
};
