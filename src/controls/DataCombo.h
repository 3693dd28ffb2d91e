#pragma once

#include <QComboBox>
#include <QPointer>

class RecordSource;

// A drop-down list over the rows of one record source (RowSource) showing ListField; choosing a row
// writes its BoundColumn into DataField of the current row of another record source (DataSource).
// A current row whose value matches no list row shows an empty choice.
class DataCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DataCombo(QWidget* parent = nullptr);

    void setRowSource(RecordSource* rowSource, const QString& listField, const QString& boundColumn);
    void setDataSource(RecordSource* dataSource, const QString& dataField);

    // The bound value of the chosen row as text; empty when nothing is chosen.
    QString BoundText() const;
    // Re-reads the list rows from the row source and shows the current row's value again.
    void ReFill();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void showCurrentValue();
    void choose(int row);
    int listColumn() const;
    int boundColumnIndex() const;

    QPointer<RecordSource> m_rowSource;
    QPointer<RecordSource> m_dataSource;
    QString m_listField;
    QString m_boundColumn;
    QString m_dataField;
    bool m_showing = false;
};
