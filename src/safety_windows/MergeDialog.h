#pragma once

#include "data/Connection.h"
#include "safety/ContactMerge.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QPushButton;
class QTableWidget;
struct Services;

// The merge of one group of contacts: every field side by side, one column per contact, and the
// merged record in the last column. A field only one contact has is taken; where they differ a list
// asks which value to keep (the longer notes, the newest address are offered first). Merge backs the
// database up, then stores the merge: every call moves to the kept contact, the others go to the trash.
class MergeDialog : public QDialog {
    Q_OBJECT
public:
    MergeDialog(Services& services, ConnectionPtr connection, const QList<qint64>& ids, QWidget* parent = nullptr);

    // What takes the stored merge back (empty when nothing was merged), and the contact kept.
    const UndoAction& undoAction() const { return m_undo; }
    qint64 keptContact() const { return m_plan.ids.isEmpty() ? 0 : m_plan.ids.front(); }

    QComboBox* KeepList = nullptr;
    QTableWidget* FieldGrid = nullptr;
    QPushButton* MergeButton = nullptr;
    QPushButton* CancelButton = nullptr;
    // The choice list of each differing column of the contact (index into Schema::ContactColumns()).
    QHash<int, QComboBox*> choices;

    void Merge_Click();

private:
    void prepare(qint64 keep);

    Services& m_services;
    ConnectionPtr m_connection;
    QList<qint64> m_ids;
    ContactMerge::Plan m_plan;
    UndoAction m_undo;
};
