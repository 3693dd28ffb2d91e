/*
 * Builds a dialog that asks the user to pick one table from a list of names with optional row
 * counts, and reports which table was picked. The constructor fills a list widget. Each item shows
 * the name plus a row-count suffix and stores the bare name as user data. chosenTable and choose
 * work only through that user data, so the suffix never reaches a caller. OK, Enter and a double
 * click on an item all end in accept.
 */
#include "JetTableDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

JetTableDialog::JetTableDialog(const QString& fileName, const QList<Table>& tables, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("JetTableDialog"));
    setWindowTitle(tr("Import %1").arg(fileName));
    setAccessibleName(tr("Choose a table to import"));
    setAccessibleDescription(objectName());

    // The file name's ampersands are doubled so that a name like "A&B.mdb" shows literally. The
    // single & before "Table" stays the mnemonic, and setBuddy turns it into focus on the list.
    auto* caption = new QLabel(
        tr("&Table to import from %1:").arg(QString(fileName).replace(QLatin1Char('&'), QStringLiteral("&&"))), this);
    caption->setObjectName(QStringLiteral("lblTables"));

    TableList = new QListWidget(this);
    TableList->setObjectName(QStringLiteral("TableList"));
    TableList->setAccessibleName(tr("Tables"));
    TableList->setAccessibleDescription(QStringLiteral("TableList"));
    caption->setBuddy(TableList);
    for (const Table& table : tables) {
        // A negative count shows no suffix and 1 gives " (1 row)". Any other count, 0 included,
        // takes the plural form with locale digit grouping through %Ln.
        const QString rows = table.rows < 0    ? QString()
                             : table.rows == 1 ? tr(" (1 row)")
                                               : tr(" (%Ln rows)", nullptr, table.rows);
        auto* item = new QListWidgetItem(table.name + rows, TableList);
        item->setData(Qt::UserRole, table.name);
    }
    // With no tables there is no row 0, so nothing is current and chosenTable returns an empty
    // string.
    TableList->setCurrentRow(0);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    Buttons->button(QDialogButtonBox::Ok)->setText(tr("&Next…"));
    Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    // With no tables OK is disabled, and there are no items to double-click, so the dialog can
    // only be cancelled.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(!tables.isEmpty());
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(TableList, &QListWidget::itemActivated, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(TableList);
    layout->addWidget(Buttons);
    TableList->setFocus();
}

QString JetTableDialog::chosenTable() const
{
    const QListWidgetItem* item = TableList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void JetTableDialog::choose(const QString& name)
{
    // The loop does not stop at a match, so with duplicate names the last matching row becomes
    // current. An unknown name leaves the current row as it was.
    for (int row = 0; row < TableList->count(); ++row)
        if (TableList->item(row)->data(Qt::UserRole).toString() == name)
            TableList->setCurrentRow(row);
}
