#pragma once

#include "data/Connection.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
struct Services;

// Tools > Trash…: the deleted contacts (newest first) with when they went and how many calls went
// with them; Restore puts the chosen one back with its calls and its key, Empty Trash deletes them
// all for good after asking.
class TrashDialog : public QDialog {
    Q_OBJECT
public:
    TrashDialog(Services& services, ConnectionPtr connection, QWidget* parent = nullptr);

    // The key of the contact restored last (0: none), for the main window to show.
    qint64 restoredContact() const { return m_restored; }

    QTreeWidget* TrashList = nullptr;
    QPushButton* RestoreButton = nullptr;
    QPushButton* EmptyButton = nullptr;
    QPushButton* CloseButton = nullptr;

    void Restore_Click();
    void Empty_Click();

private:
    void fill();

    Services& m_services;
    ConnectionPtr m_connection;
    qint64 m_restored = 0;
};
