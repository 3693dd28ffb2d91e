#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class Connection;

// The last change that Edit > Undo can take back whole: a delete (its contacts come back from the
// trash with their calls and keys), an import (its contacts and the contact types it made go again,
// for good) or a merge (the merged-away contacts come back with their calls, the kept one gets its
// fields back).
class UndoAction {
public:
    enum class Kind { None, Delete, Import, Merge };

    UndoAction() = default;
    static UndoAction deletion(const QList<qint64>& trashIds);
    static UndoAction import(const QList<qint64>& contactIds, const QList<qint64>& contactTypeIds);
    // `keptBefore`: the kept contact's columns (Schema::ContactColumns()) before the merge.
    static UndoAction merge(qint64 keptId, const QVariantList& keptBefore, const QList<qint64>& trashIds);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::None; }
    // "Undo Delete", "Undo Import", "Undo Merge", or "Undo" with nothing to take back.
    QString text() const;

    // Takes the change back in one transaction; the key of the contact to show afterwards (0: none).
    // Throws DataError with nothing changed.
    qint64 undo(Connection& connection) const;

private:
    Kind m_kind = Kind::None;
    QList<qint64> m_trashIds;
    QList<qint64> m_contactIds;
    QList<qint64> m_typeIds;
    qint64 m_keptId = 0;
    QVariantList m_keptBefore;
};
