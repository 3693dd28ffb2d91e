#pragma once

#include "Connection.h"
#include "Recordset.h"

#include <QString>
#include <functional>
#include <vector>

// A hierarchical command:
//   SHAPE {parent sql}  AS name APPEND ({child sql}  AS childName RELATE 'a' TO 'b') AS childName
// Both queries run through the data layer; every parent row gets the child rows whose column b
// equals its column a, in the child query's order. Parents keep their own order.
struct ShapedRows {
    QString parentName;  // "cm1"
    QString childName;   // "cm1B"
    RecordsetPtr parent;
    RecordsetPtr child;
    // childrenOf[p] = store indices of the child rows of parent store row p, in child order
    std::vector<std::vector<int>> childrenOf;

    // Rows read in steps (ExecuteShapeInSteps); both empty when every row was read at once.
    // fetchMore reads about `count` more child rows into child and childrenOf; true once all are read.
    std::function<bool(ShapedRows& rows, int count)> fetchMore;
    // Whether every child of parent p has been read: the children come in their parents' order, and
    // one of a later parent has come (or all have).
    std::function<bool(int parent)> hasAllChildrenOf;
    // False once a child came for an earlier parent than the one before it: a layout made while the
    // rows came must then be made again from all of them.
    std::function<bool()> childrenInOrder;
};

// Throws DataError (SyntaxError for a malformed shape text; the store's error for a missing
// query; UnknownField for a missing relation column).
ShapedRows ExecuteShape(const ConnectionPtr& connection, const QString& shapeText);
// The same rows, the children read in steps of `step` rows as the caller asks (a report lays out its
// first pages from the first calls). Children that do not come in their parents' order are all
// read before any parent counts as complete.
ShapedRows ExecuteShapeInSteps(const ConnectionPtr& connection, const QString& shapeText, int step);
