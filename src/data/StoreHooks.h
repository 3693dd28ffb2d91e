#pragma once

#include "Backend.h"

#include <functional>
#include <optional>

// What the database kept in a store adds to the engine. The engine reads and writes any tables; the
// code that knows the contacts database (src/database) fills these in once, before the first store
// opens, and the backends call them at their moments. Empty hooks do nothing.
namespace StoreHooks {

enum class StoreKind { File, Server };

struct Hooks {
    // After a store opened on a session of its own, and after a restore: brings a database an
    // earlier version made up to date. Throws DataError when the store cannot be used then.
    std::function<void(Backend& store, StoreKind kind)> opened;
    // Backend::shapeCursors of a file: cursors giving the rows of a shape read in steps, cheaper than
    // running its two statements; nothing to run them as written.
    std::function<std::optional<Backend::ShapeCursors>(Backend& file, const QString& parentSql,
                                                       const QString& childSql)>
        fileShape;
};

void Install(Hooks hooks);
const Hooks& Installed();

// The opened hook, when one is installed.
void Opened(Backend& store, StoreKind kind);

}  // namespace StoreHooks
