#pragma once

#include "data/Connection.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
struct Services;

// Tools > Backups…: the database's backups (when, why, how large), a backup taken now, and one put in
// the database's place after the database as it is has been backed up.
class BackupsDialog : public QDialog {
    Q_OBJECT
public:
    BackupsDialog(Services& services, ConnectionPtr connection, QWidget* parent = nullptr);

    // Whether a backup was restored: the windows read the database again.
    bool restored() const { return m_restored; }

    QTreeWidget* BackupList = nullptr;
    QLabel* FolderLabel = nullptr;
    QPushButton* BackUpButton = nullptr;
    QPushButton* RestoreButton = nullptr;
    QPushButton* FolderButton = nullptr;
    QPushButton* CloseButton = nullptr;

    void BackUp_Click();
    void Restore_Click();
    void Folder_Click();

private:
    void fill();

    Services& m_services;
    ConnectionPtr m_connection;
    QString m_folder;
    bool m_restored = false;
};
