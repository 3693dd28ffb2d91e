/*
 * Finds groups of likely duplicate contacts, lists them, and opens a merge for the chosen group.
 * Scan() runs DuplicateFinder on a connection of its own, then fills one spanned top row per group
 * with its match reasons, plus one child row per contact read through m_connection. Every row, top
 * or child, carries its group's index in user data, so Merge_Click works from either. After a
 * merge that stored an undo action, the dialog keeps that action and the kept contact, then scans
 * again.
 */
#include "DuplicatesDialog.h"

#include "BackgroundWork.h"
#include "MergeDialog.h"
#include "ui/ErrorTrap.h"
#include "ui/Services.h"
#include "database/Access1.h"
#include "safety/SafetySql.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

DuplicatesDialog::DuplicatesDialog(Services& services, ConnectionPtr connection, QWidget* parent)
    : QDialog(parent), m_services(services), m_connection(std::move(connection))
{
    setObjectName(QStringLiteral("DuplicatesDialog"));
    setWindowTitle(QStringLiteral("Find Duplicates"));
    // The default shows the merge window modally. Because showModal is a public member, it can be
    // replaced after construction.
    showModal = [](QDialog& dialog) { return dialog.exec(); };
    auto* layout = new QVBoxLayout(this);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setAccessibleDescription(QStringLiteral("Summary"));
    layout->addWidget(Summary);
    auto* caption = new QLabel(QStringLiteral("&Likely duplicates:"), this);
    layout->addWidget(caption);
    GroupList = new QTreeWidget(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupList->setAccessibleName(QStringLiteral("Likely duplicates"));
    GroupList->setAccessibleDescription(QStringLiteral("GroupList"));
    GroupList->setHeaderLabels({QStringLiteral("Contact"), QStringLiteral("Company"), QStringLiteral("E-mail"),
                                QStringLiteral("Phone"), QStringLiteral("Key")});
    caption->setBuddy(GroupList);
    layout->addWidget(GroupList, 1);
    auto* buttons = new QHBoxLayout;
    MergeButton = new QPushButton(QStringLiteral("&Merge…"), this);
    MergeButton->setObjectName(QStringLiteral("MergeButton"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(MergeButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    MergeButton->setDefault(true);
    connect(MergeButton, &QPushButton::clicked, this, &DuplicatesDialog::Merge_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row (double-click or Enter) does the same as the Merge button.
    connect(GroupList, &QTreeWidget::itemActivated, this, &DuplicatesDialog::Merge_Click);
    setTabOrder(GroupList, MergeButton);
    setTabOrder(MergeButton, CloseButton);
    resize(820, 480);
    // Scanning in the constructor means the dialog opens already filled.
    Scan();
}

void DuplicatesDialog::Scan()
{
    GroupList->clear();
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.DuplicatesDialog.Scan "));
    const QString text = Access1::BuildConnectionString();
    trap(100, [&] {
        // The finder runs on a Connection opened here from the connection string, not on
        // m_connection. If the search fails, m_groups keeps its earlier contents.
        RunInBackground(this, QStringLiteral("Looking for duplicates…"), [&] {
            Connection own;
            own.open(text);
            m_groups = DuplicateFinder::Find(own);
        });
    });
    for (int g = 0; g < m_groups.size(); ++g) {
        const DuplicateFinder::Group& group = m_groups[g];
        // The top row's text joins the reasons with "; ". For example, reasons "same e-mail" and
        // "same phone" read "same e-mail; same phone".
        auto* top = new QTreeWidgetItem(GroupList, {group.reasons.join(QStringLiteral("; "))});
        top->setData(0, Qt::UserRole, g);
        top->setFirstColumnSpanned(true);
        // There is one trap per group, so a failed lookup stops only that group's remaining
        // contacts; later groups are still listed.
        trap(102, [&] {
            for (const qint64 id : group.ids) {
                // coalesce shows the first non-null of the work, mobile and home phones, in that
                // order.
                const auto rows =
                    SafetySql::Rows(*m_connection,
                                    QStringLiteral("SELECT \"FirstName\", \"LastName\", \"CompanyName\", \"EmailName\", "
                                                   "coalesce(\"WorkPhone\", \"MobilePhone\", \"HomePhone\") FROM "
                                                   "\"Contacts\" WHERE \"ContactID\" = ?"),
                                    {id});
                // A contact with no row gives an empty list; value() then yields empty strings, so
                // the row still shows its key.
                const QVariantList row = rows.empty() ? QVariantList() : rows.front();
                auto* item = new QTreeWidgetItem(
                    top, {(row.value(0).toString() + u' ' + row.value(1).toString()).trimmed(), row.value(2).toString(),
                          row.value(3).toString(), row.value(4).toString(), QString::number(id)});
                item->setData(0, Qt::UserRole, g);
            }
        });
        top->setExpanded(true);
    }
    Summary->setText(m_groups.isEmpty() ? QStringLiteral("No likely duplicates.")
                                        : QStringLiteral("%1 group(s) of likely duplicates.").arg(m_groups.size()));
    // Selecting the first group lets Merge act at once. With no groups, Merge is disabled.
    if (GroupList->topLevelItemCount() > 0)
        GroupList->setCurrentItem(GroupList->topLevelItem(0));
    MergeButton->setEnabled(!m_groups.isEmpty());
}

void DuplicatesDialog::Merge_Click()
{
    QTreeWidgetItem* item = GroupList->currentItem();
    if (!item)
        return;
    // Data missing from a row reads as 0, so the index is bounds-checked against m_groups before
    // use.
    const int g = item->data(0, Qt::UserRole).toInt();
    if (g < 0 || g >= m_groups.size())
        return;
    MergeDialog merge(m_services, m_connection, m_groups[g].ids, this);
    showModal(merge);
    // An empty undo action means nothing was stored (cancelled or failed), and the dialog is left
    // as it was.
    if (merge.undoAction().isEmpty())
        return;
    m_undo = merge.undoAction();
    m_kept = merge.keptContact();
    // A merge changes the contacts, so the groups are found again.
    Scan();
}
