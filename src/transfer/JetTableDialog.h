#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QDialogButtonBox;
class QListWidget;

// Which table of an Access database (.mdb, .accdb) to import: the tables listed with their row
// counts, the first one chosen; Enter or a double click takes the chosen one.
class JetTableDialog : public QDialog {
    Q_OBJECT
public:
    struct Table {
        QString name;
        qint64 rows = -1;  // -1: unknown
    };

    JetTableDialog(const QString& fileName, const QList<Table>& tables, QWidget* parent = nullptr);

    QString chosenTable() const;
    // Chooses the table of that name (tests, and whoever knows the name).
    void choose(const QString& name);

    QListWidget* TableList = nullptr;
    QDialogButtonBox* Buttons = nullptr;
};
