/*
 * Keeps one function-local set of hooks, replaced whole by Install; Opened calls the opened hook
 * only when one is set.
 */
#include "StoreHooks.h"

namespace StoreHooks {

namespace {

Hooks& hooks()
{
    static Hooks installed;
    return installed;
}

}  // namespace

void Install(Hooks installed)
{
    hooks() = std::move(installed);
}

const Hooks& Installed()
{
    return hooks();
}

void Opened(Backend& store, StoreKind kind)
{
    if (hooks().opened)
        hooks().opened(store, kind);
}

}  // namespace StoreHooks
