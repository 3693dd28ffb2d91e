#pragma once

#include "data/Connection.h"
#include "safety/DuplicateFinder.h"
#include "safety/UndoAction.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
struct Services;

// Tools > Find Duplicates…: every group of contacts that are likely one person, with why they
// matched; Merge… opens the merge of the chosen group.
class DuplicatesDialog : public QDialog {
    Q_OBJECT
public:
    DuplicatesDialog(Services& services, ConnectionPtr connection, QWidget* parent = nullptr);

    // The merge stored last (empty: none), and the contact it kept.
    const UndoAction& lastMerge() const { return m_undo; }
    qint64 keptContact() const { return m_kept; }

    // Shows the merge window; tests put a recorder in its place.
    std::function<int(QDialog&)> showModal;

    QLabel* Summary = nullptr;
    QTreeWidget* GroupList = nullptr;
    QPushButton* MergeButton = nullptr;
    QPushButton* CloseButton = nullptr;

    void Scan();
    void Merge_Click();

private:
    Services& m_services;
    ConnectionPtr m_connection;
    QList<DuplicateFinder::Group> m_groups;
    UndoAction m_undo;
    qint64 m_kept = 0;
};
