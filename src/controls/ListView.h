#pragma once

#include "RecordsetListModel.h"

#include <QStringList>
#include <QTreeView>

// A list in report mode: column headers and rows, a row's first cell being its own text (the item
// text) and the others its sub-items. Rows are numbered from 0, like every Qt view. The rows are
// a record set's, shown through a RecordsetListModel: filling the list copies nothing.
//
// Clicking a row, or moving to it with the keyboard, selects it and raises Click. After a fill that
// leaves no row selected the first row is selected, as a report list does by itself.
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
    // Shows the record set's rows; list column i shows field position fields[i].
    void setRecordset(RecordsetPtr recordset, const QList<int>& fields);
    // Lists the rows the record set gained since it was shown (see RecordsetListModel).
    void Relist();

    int selectedIndex() const;  // -1 when no row is selected
    void select(int row);       // selects and shows the row; -1 clears the selection; no Click

    RecordsetListModel* listModel() const { return m_model; }

signals:
    void Click();
    void DblClick();
    // Enter on a selected row: the keyboard's double click.
    void Chosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void selectFirstIfNone();
    void restoreWidths();

    RecordsetListModel* m_model;
    QList<int> m_widths;
};
