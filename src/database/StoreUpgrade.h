#pragma once

#include "data/StoreHooks.h"

// Brings a contacts database an earlier version made up to date when a store opens it: what it lacks
// (UIDs, the softphone link's and the sync's tables, the trash) is added, each once, in a transaction
// of its own; a server's report views still as an earlier version wrote them are replaced.
namespace StoreUpgrade {

// The file throws DataError when an addition fails (it is the user's own file: something is wrong
// with it). A server user without the right to add them works on without: exports then carry no UID,
// callers are not recognised, sync cannot run and deletes stay final.
void Run(Backend& store, StoreHooks::StoreKind kind);

}  // namespace StoreUpgrade
