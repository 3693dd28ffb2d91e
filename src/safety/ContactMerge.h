#pragma once

#include "UndoAction.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <vector>

class Connection;

// Several records of one person made into one: the kept contact gets the fields, every call of every
// merged contact moves to it (keys kept), and the others go to the trash, so that the merge can be
// taken back.
namespace ContactMerge {

// The contacts side by side, and the merged record as chosen so far.
struct Plan {
    QList<qint64> ids;                // the kept contact first
    std::vector<QVariantList> rows;   // each contact's columns (Schema::ContactColumns()), in `ids` order
    QVariantList merged;              // the kept contact's columns after the merge
    QList<int> differing;             // columns where two or more contacts hold different values
};

// Reads the contacts; `keep` (one of `ids`) is kept. The merged record takes a value where only one
// contact has one; where they differ it holds the kept contact's. Throws DataError for a key that is
// not there, or fewer than two contacts.
Plan Prepare(Connection& connection, const QList<qint64>& ids, qint64 keep);
// Which contact's value of a differing column to suggest: the longer notes, the address of the most
// recently made contact (the highest key), otherwise the kept contact's. An index into `rows`.
int Suggestion(const Plan& plan, int column);
// The command line's rule for differing values: the kept contact's stays, each other one is added to
// the Notes as "Caption: value", so nothing is lost.
void KeepKeptValues(Plan& plan);

// Stores the merge in one transaction; what takes it back.
UndoAction Apply(Connection& connection, const Plan& plan);

// Whether two values are the same for a merge (blank and empty are the same; letter case counts).
bool SameValue(const QVariant& a, const QVariant& b);

}  // namespace ContactMerge
