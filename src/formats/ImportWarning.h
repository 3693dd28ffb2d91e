#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

// Something of a row or card that could not be taken as it stood (a birthday without a year, a date
// that is not a date): the rest of the contact is imported. `line` is the line of the file where the
// row or card begins.
struct ImportWarning {
    int line = 0;
    QString text;

    // "Line 12: …" for the summary; a warning of no line (a column of the file) as it stands.
    QString describe() const
    {
        return line > 0 ? QCoreApplication::translate("ImportWarning", "Line %1: %2").arg(line).arg(text) : text;
    }
    bool operator==(const ImportWarning&) const = default;
};

using ImportWarnings = QList<ImportWarning>;
