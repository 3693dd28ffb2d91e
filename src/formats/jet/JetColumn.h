#pragma once

#include "data/ValueConversion.h"

#include <QString>

// A column of a Jet table as the file describes it.
struct JetColumn {
    QString name;
    ColumnKind kind = ColumnKind::Other;  // what the data layer would make of it
    int jetType = 0;                      // the file's own type number
    QString format;                       // the column's display format ("Short Date"), often empty
    bool longText = false;                // Memo / Long Text
    bool yesNo = false;                   // Yes/No: values are bool
};
