/*
 * Three-way merges one contact field by field. Every field named on either side or in the base is
 * decided on its own. The result is either one value written to both sides, or a conflict that
 * leaves each side its own value and records the pair.
 */
#include "SyncMerge.h"

#include <QSet>

namespace {

// An empty value removes the field, so no side ever holds an empty string for a field.
void put(SyncFields& fields, const QString& field, const QString& value)
{
    if (value.isEmpty())
        fields.remove(field);
    else
        fields.insert(field, value);
}

}  // namespace

SyncMerge SyncMerge::merge(const std::optional<SyncFields>& base, const SyncFields& local, const SyncFields& remote,
                           const QStringList& pendingConflicts)
{
    QSet<QString> fields;
    for (const SyncFields* side : {&local, &remote})
        for (auto it = side->cbegin(); it != side->cend(); ++it)
            fields.insert(it.key());
    if (base)
        for (auto it = base->cbegin(); it != base->cend(); ++it)
            fields.insert(it.key());

    SyncMerge result;
    for (const QString& field : fields) {
        const QString mine = local.value(field);
        const QString theirs = remote.value(field);
        QString value;
        bool conflict = false;
        // Equal values win even when a conflict was pending, which ends that conflict.
        if (mine == theirs) {
            value = mine;
        } else if (pendingConflicts.contains(field)) {
            conflict = true;  // still waiting for the person: a newer server value replaces the older one
        } else if (base) {
            // With base "Ann", here "Ann" and server "Anna", only the server changed, so both
            // sides take "Anna".
            const QString was = base->value(field);
            if (mine == was)
                value = theirs;
            else if (theirs == was)
                value = mine;
            else
                conflict = true;
        } else if (mine.isEmpty()) {
            value = theirs;
        } else if (theirs.isEmpty()) {
            value = mine;
        } else {
            conflict = true;
        }
        if (conflict) {
            put(result.local, field, mine);
            put(result.remote, field, theirs);
            result.conflicts.insert(field, {mine, theirs});
        } else {
            put(result.local, field, value);
            put(result.remote, field, value);
        }
    }
    return result;
}
