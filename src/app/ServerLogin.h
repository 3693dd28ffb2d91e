#pragma once

#include "ui/Services.h"

// Start-up's choice of database: the settings' server when one is named, else Contacts.mdb beside the
// program. With a server, one connection is tried before any window: a server that asks for a
// password none of libpq's own ways gives gets it asked for (masked, kept in memory only; three tries
// at most). The settings' limits of the server's waits are set here for every connection.
// Throws DataError (unreachable server, refused login, no schema, no password given) for start-up to
// report, as it reports a missing file.
void ChooseDatabase(const Services& services);
