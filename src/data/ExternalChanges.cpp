/*
 * Hands out one ExternalChanges object, made on first call, never deleted.
 */
#include "ExternalChanges.h"

ExternalChanges* ExternalChanges::instance()
{
    static auto* changes = new ExternalChanges;
    return changes;
}
