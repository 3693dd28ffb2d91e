#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// One contact as read from a file, before it is stored.
//  - `line`: the line of the file where its row or card begins (for warnings and errors);
//  - `values`: Telvarin column (one of ContactFields::columns()) → value; texts as QString,
//    Birthdate as a valid QDate; a column that is absent or null stays empty;
//  - `contactType`: the contact type by name (empty: none); the importer finds the type with that
//    name, letter case ignored, or creates it;
//  - `uid`: the identity the file gave the contact (a vCard's UID), kept with it; empty: none.
struct ContactRecord {
    int line = 0;
    QHash<QString, QVariant> values;
    QString contactType;
    QString uid;

    QString text(const QString& column) const { return values.value(column).toString(); }
};
