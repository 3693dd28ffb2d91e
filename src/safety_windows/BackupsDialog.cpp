/*
 * Lists the backup files in a folder, takes a manual backup, puts a chosen backup in the
 * database's place, or moves the backups to another folder. The folder comes from SafetySettings
 * for the connection's database path and is held in m_folder. fill() rebuilds the list from
 * Backups::List(m_folder) and runs again after every action, so the list always matches the
 * folder. Each row keeps the backup's full path in column 0's user data, which Restore_Click reads
 * back. A successful restore sets m_restored, which the caller reads through restored() once the
 * dialog closes.
 */
#include "BackupsDialog.h"

#include "BackgroundWork.h"
#include "ui/ErrorTrap.h"
#include "ui/Services.h"
#include "database/Access1.h"
#include "safety/Backups.h"
#include "safety/SafetySettings.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

BackupsDialog::BackupsDialog(Services& services, ConnectionPtr connection, QWidget* parent)
    : QDialog(parent), m_services(services), m_connection(std::move(connection))
{
    setObjectName(QStringLiteral("BackupsDialog"));
    setWindowTitle(QStringLiteral("Backups"));
    auto* layout = new QVBoxLayout(this);
    FolderLabel = new QLabel(this);
    FolderLabel->setObjectName(QStringLiteral("FolderLabel"));
    FolderLabel->setAccessibleDescription(QStringLiteral("FolderLabel"));
    FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FolderLabel);
    auto* caption = new QLabel(QStringLiteral("B&ackups:"), this);
    layout->addWidget(caption);
    BackupList = new QTreeWidget(this);
    BackupList->setObjectName(QStringLiteral("BackupList"));
    BackupList->setAccessibleName(QStringLiteral("Backups"));
    BackupList->setAccessibleDescription(QStringLiteral("BackupList"));
    BackupList->setRootIsDecorated(false);
    BackupList->setHeaderLabels({QStringLiteral("Taken"), QStringLiteral("Why"), QStringLiteral("Size"),
                                 QStringLiteral("File")});
    // The buddy lets the Alt+A mnemonic in the caption move focus to the list.
    caption->setBuddy(BackupList);
    layout->addWidget(BackupList);

    auto* buttons = new QHBoxLayout;
    // Buttons appear left to right in the order this is called. Close comes after the stretch, so
    // it sits at the far right.
    const auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    BackUpButton = button(QStringLiteral("&Back Up Now"), QStringLiteral("BackUpButton"));
    RestoreButton = button(QStringLiteral("&Restore…"), QStringLiteral("RestoreButton"));
    FolderButton = button(QStringLiteral("Change &Folder…"), QStringLiteral("FolderButton"));
    buttons->addStretch();
    CloseButton = button(QStringLiteral("Close"), QStringLiteral("CloseButton"));
    layout->addLayout(buttons);
    connect(BackUpButton, &QPushButton::clicked, this, &BackupsDialog::BackUp_Click);
    connect(RestoreButton, &QPushButton::clicked, this, &BackupsDialog::Restore_Click);
    connect(FolderButton, &QPushButton::clicked, this, &BackupsDialog::Folder_Click);
    // Close only rejects, so the dialog's result says nothing about a restore; callers read
    // restored() instead.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(BackupList, BackUpButton);
    setTabOrder(BackUpButton, RestoreButton);
    setTabOrder(RestoreButton, FolderButton);
    setTabOrder(FolderButton, CloseButton);
    resize(720, 380);
    // The folder is resolved only after every widget exists, because fill() writes to FolderLabel
    // and RestoreButton. A null connection passes an empty path to BackupFolder.
    m_folder = SafetySettings::BackupFolder(m_connection ? m_connection->databasePath() : QString());
    fill();
}

void BackupsDialog::fill()
{
    FolderLabel->setText(QStringLiteral("Folder: ") + QDir::toNativeSeparators(m_folder));
    // Clearing first keeps repeated fills from stacking duplicate rows; clear() also deletes the
    // old items.
    BackupList->clear();
    for (const Backups::Backup& backup : Backups::List(m_folder)) {
        auto* item = new QTreeWidgetItem(BackupList, {QLocale().toString(backup.taken.toLocalTime(), QLocale::ShortFormat),
                                                      backup.reason, QLocale().formattedDataSize(backup.size),
                                                      QFileInfo(backup.path).fileName()});
        // The File column shows only the file name, so the full path is kept here for
        // Restore_Click.
        item->setData(0, Qt::UserRole, backup.path);
    }
    // The first row is made current so Restore works without a click first. On an empty folder,
    // Restore is disabled.
    if (BackupList->topLevelItemCount() > 0)
        BackupList->setCurrentItem(BackupList->topLevelItem(0));
    RestoreButton->setEnabled(BackupList->topLevelItemCount() > 0);
}

void BackupsDialog::BackUp_Click()
{
    // The connection string and the time stamp are read once, before the work starts, and handed
    // to Backups::Take.
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.BackupsDialog.BackUp_Click "));
    const QString text = Access1::BuildConnectionString();
    const QDateTime now = m_services.now();
    trap(100, [&] {
        RunInBackground(this, QStringLiteral("Backing up the contacts…"),
                        [&] { Backups::Take(text, m_folder, QStringLiteral("manual"), now); });
    });
    // Runs whether or not the backup succeeded, since the trap's result is ignored; a failed
    // backup just leaves the list as the folder now holds it.
    fill();
}

void BackupsDialog::Restore_Click()
{
    // With no current row there is nothing to restore.
    QTreeWidgetItem* item = BackupList->currentItem();
    if (!item)
        return;
    const QString file = item->data(0, Qt::UserRole).toString();
    MessageRequest question = MessageRequest::Question(
        QStringLiteral("Put the backup of %1 in the place of the contacts as they are now?\r\n"
                       "The contacts as they are now are backed up first.")
            .arg(item->text(0)));
    // Any answer other than Yes, including closing the box, cancels the restore.
    if (m_services.message(this, question) != QMessageBox::Yes)
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.BackupsDialog.Restore_Click "));
    const QString text = Access1::BuildConnectionString();
    const QDateTime now = m_services.now();
    // Only when the trapped restore reports success is m_restored set and the confirmation shown.
    // The message reads item->text(0), so it must come before fill(), whose clear() deletes the
    // item.
    if (trap(100, [&] {
            RunInBackground(this, QStringLiteral("Restoring the backup…"),
                            [&] { Backups::Restore(text, m_folder, file, now); });
        })) {
        m_restored = true;
        m_services.message(this, MessageRequest::Information(
                                     QStringLiteral("The backup of %1 is restored.").arg(item->text(0))));
    }
    fill();
}

void BackupsDialog::Folder_Click()
{
    // A cancelled folder dialog returns an empty string, and the current folder is kept.
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Backup Folder"), m_folder);
    if (chosen.isEmpty())
        return;
    // The setting is saved as chosen, but m_folder holds the cleaned form. For example,
    // "C:/data/../backups/" becomes "C:/backups".
    SafetySettings::SetBackupFolder(chosen);
    m_folder = QDir::cleanPath(chosen);
    fill();
}
