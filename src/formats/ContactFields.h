#pragma once

#include <QString>
#include <QStringList>

// The Telvarin fields a file's columns or properties can go to: every column of Contacts except the
// keys, in table order, with the pseudo-field "ContactType" (the contact type by its name) where the
// table has ContactTypeID. A key number from another file means nothing in this database, so neither
// ContactID nor ContactTypeID is importable; the type travels by name.
namespace ContactFields {

inline const QString ContactType = QStringLiteral("ContactType");
inline const QString Birthdate = QStringLiteral("Birthdate");
// A pseudo-field of table imports: a phone number whose field follows the type another column gives
// it ("Phone 1 - Type" = Mobile, Work, Home Fax …), as web address books write them. No column of
// Contacts and not in all().
inline const QString PhoneByType = QStringLiteral("PhoneByType");

// FirstName, LastName, Title, …, ContactType, …, ChildrenNames: 27 fields. The CSV export writes its
// header in this order.
const QStringList& all();
// The same without the pseudo-field: the Contacts columns an import writes.
const QStringList& columns();
bool isField(const QString& name);  // exact name
bool isDate(const QString& field);  // Birthdate
// Fields whose several source columns join as lines (Address, Notes) rather than with a space.
bool isMultiLine(const QString& field);

// The field the main window's caption slot `slot` (0..27, Label1(slot)) names; empty for captions
// that name no field (the full name, the "Phone Numbers" heading).
QString captionField(int slot);

}  // namespace ContactFields
