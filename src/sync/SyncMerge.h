#pragma once

#include "SyncCard.h"

#include <QMap>
#include <QPair>
#include <optional>

// The three-way merge of one contact against the last version both sides agreed on: a field
// changed on one side only takes that side; changed alike on both, that value; changed differently
// on both, a conflict that keeps the local value in `local` and the server's in `remote` until the
// person chooses. Without a base (a contact met on both sides for the first time) a field empty on
// one side takes the other's, and two different values are a conflict.
struct SyncMerge {
    SyncFields local;   // what this book holds after the merge
    SyncFields remote;  // what the server is to hold after the merge (conflicts: its own values)
    QMap<QString, QPair<QString, QString>> conflicts;  // field → (local value, server value)

    static SyncMerge merge(const std::optional<SyncFields>& base, const SyncFields& local, const SyncFields& remote,
                           const QStringList& pendingConflicts = {});
};
