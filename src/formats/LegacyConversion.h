#pragma once

#include "TableDatabase.h"

#include <QString>
#include <QStringList>
#include <functional>

// How far a conversion has come: the table being copied, its rows done and in all, and the rows of
// the three tables done and in all (totals as the source states them; 0 when unknown).
struct LegacyConversionProgress {
    QString table;
    qint64 tableDone = 0;
    qint64 tableTotal = 0;
    qint64 done = 0;
    qint64 total = 0;
};

// What a conversion did, for the summary a user is shown.
struct LegacyConversionSummary {
    qint64 contactTypes = 0;
    qint64 contacts = 0;
    qint64 calls = 0;
    QStringList skippedColumns;      // "Contacts.Photo": columns of the old file Telvarin has no place for
    QStringList missingColumns;      // "Contacts.Hometown": Telvarin's columns the old file lacks, left empty
    QStringList unreadableColumns;   // the reader's line for each column it left out, or rows it could not read
    qint64 orphanCalls = 0;          // calls whose contact no longer exists: listed, not converted
    qint64 contactsWithoutType = 0;  // contacts whose type no longer exists: kept with no type
    qint64 emptiedValues = 0;        // values that fit no column of Telvarin's (a date that is no date)
    QStringList details;             // one line per orphan call, contact without type, emptied value (the first ones)

    // The whole summary as lines of text.
    QStringList text() const;
};

// Brings the earlier version's database (tables Contacts, Calls and Contact Types, names in any
// letter case) over into a new Telvarin database: every row with its key, columns matched by name
// regardless of letter case. The source is only read.
class LegacyConversion {
public:
    // Called every few hundred rows; returning false cancels the conversion.
    using Progress = std::function<bool(const LegacyConversionProgress&)>;
    // The error number of a conversion cancelled through the progress callback.
    static constexpr int Cancelled = 3059;

    // The database holds the three tables of the earlier version.
    static bool IsEarlierVersion(const TableDatabase& source);

    // Removes what conversions that were interrupted left in `folder` (their hidden work files);
    // a conversion still running keeps its own.
    static void RemoveStaleWork(const QString& folder);

    // Creates `newPath` (which must not exist) holding the converted data. The database is built
    // under a temporary name beside it and renamed into place when complete: on any failure, or when
    // cancelled, nothing is left behind. Throws DataError.
    static LegacyConversionSummary Convert(const TableDatabase& source, const QString& newPath,
                                           const Progress& progress = {});
};
