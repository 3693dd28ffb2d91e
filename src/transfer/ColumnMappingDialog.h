#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The columns of a table file (CSV …) before an import: a preview of the first rows and, for every
// column, the Telvarin field it goes to or none. The guesses come pre-chosen; each can be changed.
class ColumnMappingDialog : public QDialog {
    Q_OBJECT
public:
    // A Telvarin field as offered in the lists: its column name and the text shown for it.
    using Field = QPair<QString, QString>;

    // guessed: per column, a field name out of `fields` or empty for none.
    ColumnMappingDialog(const QString& fileName, const QStringList& headers, const QList<QStringList>& preview,
                        const QList<Field>& fields, const QStringList& guessed, QWidget* parent = nullptr);

    // Per column: the field chosen, empty for none.
    QStringList chosenFields() const;
    bool importDuplicates() const;

    QTableView* Preview = nullptr;
    QList<QComboBox*> cboField;
    QList<QLabel*> lblSample;  // a value of each column, beside its drop-down
    QCheckBox* chkDuplicates = nullptr;
    QLabel* lblProblem = nullptr;
    QPushButton* cmdImport = nullptr;

private:
    void checkChoices();

    QList<Field> m_fields;
    QStandardItemModel* m_preview = nullptr;
};
