#pragma once

#include "ImportWarning.h"

#include <QStringList>

// The outcome of one import, for the summary a user is shown.
struct ImportSummary {
    int imported = 0;           // contacts stored (0 when cancelled)
    int skippedDuplicates = 0;  // contacts already in the database, not stored again
    ImportWarnings warnings;    // each with the line of the file it concerns
    bool cancelled = false;     // the progress callback asked to stop: nothing was stored
    QList<qint64> contactIds;      // the keys of the contacts stored, so that the import can be taken back
    QList<qint64> contactTypeIds;  // and of the contact types it created
    QStringList notes;          // about the file as a whole ("read as Windows-1252", "created contact type …")
};
