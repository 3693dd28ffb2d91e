/*
 * Lists the contacts in the trash, puts the selected ones back, or empties the trash after a
 * warning. fill() reads Trash::List and runs again after each action. Each row keeps the entry's
 * trash id in user data, which Restore_Click passes to Trash::Restore. m_restored holds the value
 * returned by the last restore, which the caller reads through restoredContact().
 */
#include "TrashDialog.h"

#include "ui/ErrorTrap.h"
#include "ui/Services.h"
#include "safety/Trash.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TrashDialog::TrashDialog(Services& services, ConnectionPtr connection, QWidget* parent)
    : QDialog(parent), m_services(services), m_connection(std::move(connection))
{
    setObjectName(QStringLiteral("TrashDialog"));
    setWindowTitle(QStringLiteral("Trash"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("&Deleted contacts:"), this);
    layout->addWidget(caption);
    TrashList = new QTreeWidget(this);
    TrashList->setObjectName(QStringLiteral("TrashList"));
    TrashList->setAccessibleName(QStringLiteral("Deleted contacts"));
    TrashList->setAccessibleDescription(QStringLiteral("TrashList"));
    TrashList->setRootIsDecorated(false);
    TrashList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Company"), QStringLiteral("Deleted"),
                                QStringLiteral("Calls"), QStringLiteral("Key")});
    // Several entries can be selected and restored in one go.
    TrashList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    caption->setBuddy(TrashList);
    layout->addWidget(TrashList);

    auto* buttons = new QHBoxLayout;
    RestoreButton = new QPushButton(QStringLiteral("&Restore"), this);
    RestoreButton->setObjectName(QStringLiteral("RestoreButton"));
    EmptyButton = new QPushButton(QStringLiteral("&Empty Trash…"), this);
    EmptyButton->setObjectName(QStringLiteral("EmptyButton"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(RestoreButton);
    buttons->addWidget(EmptyButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    RestoreButton->setDefault(true);
    connect(RestoreButton, &QPushButton::clicked, this, &TrashDialog::Restore_Click);
    connect(EmptyButton, &QPushButton::clicked, this, &TrashDialog::Empty_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row (double-click or Enter) restores the selection.
    connect(TrashList, &QTreeWidget::itemActivated, this, &TrashDialog::Restore_Click);
    setTabOrder(TrashList, RestoreButton);
    setTabOrder(RestoreButton, EmptyButton);
    setTabOrder(EmptyButton, CloseButton);
    resize(640, 360);
    fill();
}

void TrashDialog::fill()
{
    TrashList->clear();
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.TrashDialog.fill "));
    QList<Trash::Entry> entries;
    // If listing fails, entries stays empty and both buttons are disabled.
    trap(100, [&] { entries = Trash::List(*m_connection); });
    for (const Trash::Entry& entry : entries) {
        const QString when = QLocale().toString(entry.deletedAt.toLocalTime(), QLocale::ShortFormat);
        auto* item = new QTreeWidgetItem(
            TrashList, {entry.name, entry.company,
                        entry.mergedInto ? QStringLiteral("%1 (merged into %2)").arg(when).arg(entry.mergedInto) : when,
                        QString::number(entry.calls), QString::number(entry.contactId)});
        // The Key column shows the contact id, but the trash entry's own id is what Restore needs.
        item->setData(0, Qt::UserRole, entry.trashId);
    }
    if (TrashList->topLevelItemCount() > 0)
        TrashList->setCurrentItem(TrashList->topLevelItem(0));
    RestoreButton->setEnabled(!entries.isEmpty());
    EmptyButton->setEnabled(!entries.isEmpty());
}

void TrashDialog::Restore_Click()
{
    // This works on the whole selection, not just the current row; with nothing selected it does
    // nothing.
    const QList<QTreeWidgetItem*> chosen = TrashList->selectedItems();
    if (chosen.isEmpty())
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.TrashDialog.Restore_Click "));
    // There is one trap per entry, so one failure does not stop the rest. m_restored ends with the
    // last successful restore's value. The items stay valid because fill() runs only after the
    // loop.
    for (QTreeWidgetItem* item : chosen) {
        const qint64 entry = item->data(0, Qt::UserRole).toLongLong();
        trap(100, [&] { m_restored = Trash::Restore(*m_connection, entry); });
    }
    fill();
}

void TrashDialog::Empty_Click()
{
    // The count in the question is the number of rows the list shows.
    const int count = TrashList->topLevelItemCount();
    MessageRequest question = MessageRequest::Question(
        QStringLiteral("Delete the %1 contact(s) in the trash and their calls for good?\r\nThis cannot be undone.")
            .arg(count));
    // A Warning icon replaces the question's default, since emptying the trash cannot be undone.
    question.icon = QMessageBox::Warning;
    if (m_services.message(this, question) != QMessageBox::Yes)
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.TrashDialog.Empty_Click "));
    trap(100, [&] { Trash::Empty(*m_connection); });
    fill();
}
