/*
 * Records the last delete, import or merge through three factories, each filling only the fields
 * its kind uses. undo replays the record in one SafetySql::Transaction, calling Trash::Restore
 * with inTransaction set so all the restores join that one transaction. Any throw leaves the
 * transaction uncommitted, so its destructor rolls the whole undo back.
 */
#include "UndoAction.h"

#include "SafetySql.h"
#include "Trash.h"
#include "data/JetSql.h"
#include "database/Schema.h"

using SafetySql::Execute;

UndoAction UndoAction::deletion(const QList<qint64>& trashIds)
{
    UndoAction action;
    action.m_kind = Kind::Delete;
    action.m_trashIds = trashIds;
    return action;
}

UndoAction UndoAction::import(const QList<qint64>& contactIds, const QList<qint64>& contactTypeIds)
{
    UndoAction action;
    action.m_kind = Kind::Import;
    action.m_contactIds = contactIds;
    action.m_typeIds = contactTypeIds;
    return action;
}

UndoAction UndoAction::merge(qint64 keptId, const QVariantList& keptBefore, const QList<qint64>& trashIds)
{
    UndoAction action;
    action.m_kind = Kind::Merge;
    action.m_keptId = keptId;
    action.m_keptBefore = keptBefore;
    action.m_trashIds = trashIds;
    return action;
}

QString UndoAction::text() const
{
    switch (m_kind) {
        case Kind::Delete:
            return QStringLiteral("Undo Delete");
        case Kind::Import:
            return QStringLiteral("Undo Import");
        case Kind::Merge:
            return QStringLiteral("Undo Merge");
        case Kind::None:
            break;
    }
    return QStringLiteral("Undo");
}

qint64 UndoAction::undo(Connection& connection) const
{
    qint64 shown = 0;
    // Kind::None still opens and commits an empty transaction and returns 0.
    SafetySql::Transaction transaction(connection);
    switch (m_kind) {
        case Kind::None:
            break;
        case Kind::Delete:
            for (const qint64 id : m_trashIds)
                shown = Trash::Restore(connection, id, true);
            break;
        case Kind::Import: {
            // The contacts go (the trigger keeps them in the trash on the way), then so do their
            // trash entries: an import taken back leaves nothing behind.
            for (const qint64 id : m_contactIds) {
                Execute(connection, QStringLiteral("DELETE FROM \"Contacts\" WHERE \"ContactID\" = ?"), {id});
                // The newest entry for the key is taken as the one this delete just made.
                if (const auto entry = Trash::LatestEntry(connection, id))
                    Trash::Forget(connection, {*entry});
            }
            // A type is removed only if no contact still uses it; the id is bound once for each ?.
            for (const qint64 id : m_typeIds)
                Execute(connection,
                        QStringLiteral("DELETE FROM \"Contact Types\" WHERE \"ContactTypeID\" = ? AND NOT EXISTS "
                                       "(SELECT 1 FROM \"Contacts\" WHERE \"ContactTypeID\" = ?)"),
                        {id, id});
            break;
        }
        case Kind::Merge: {
            QStringList assignments;
            for (const QString& column : Schema::ContactColumns())
                if (column != QLatin1String("ContactID"))
                    assignments.append(JetSql::quoteName(column) + QStringLiteral(" = ?"));
            // mid(1) drops the first value of keptBefore, pairing the rest with the columns after
            // ContactID. This lines up only if ContactID comes first in Schema::ContactColumns().
            // The last bind fills the WHERE.
            QVariantList binds = m_keptBefore.mid(1);
            binds.append(m_keptId);
            Execute(connection,
                    QStringLiteral("UPDATE \"Contacts\" SET %1 WHERE \"ContactID\" = ?")
                        .arg(assignments.join(QStringLiteral(", "))),
                    binds);
            // The fields are restored first. Trash::Restore then moves each merged-away contact's
            // calls back from the kept contact.
            for (const qint64 id : m_trashIds)
                Trash::Restore(connection, id, true);
            shown = m_keptId;
            break;
        }
    }
    transaction.commit();
    return shown;
}
