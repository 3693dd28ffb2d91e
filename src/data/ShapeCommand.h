#pragma once

#include "Connection.h"
#include "Recordset.h"

#include <QString>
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
};

// Throws DataError (SyntaxError for a malformed shape text; the store's error for a missing
// query; UnknownField for a missing relation column).
ShapedRows ExecuteShape(const ConnectionPtr& connection, const QString& shapeText);
