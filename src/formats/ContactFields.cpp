/*
 * Builds the ContactFields lists from Schema::ContactColumns() once, on first use, and answers
 * questions about single fields. all() and columns() differ only in whether the ContactType
 * pseudo-field stands where ContactTypeID is. captionField maps a caption slot of the main window
 * to the field it captions, through a fixed table.
 */
#include "ContactFields.h"

#include "database/Schema.h"

#include <array>

namespace {

// ContactID is always dropped; ContactTypeID becomes ContactType when withType is set and is
// dropped otherwise. Example: ContactID, FirstName, ContactTypeID, Notes give FirstName,
// ContactType, Notes, or FirstName, Notes without the type.
QStringList makeAll(bool withType)
{
    QStringList fields;
    for (const QString& column : Schema::ContactColumns()) {
        if (column == QLatin1String("ContactID"))
            continue;
        if (column == QLatin1String("ContactTypeID")) {
            if (withType)
                fields.append(ContactFields::ContactType);
            continue;
        }
        fields.append(column);
    }
    return fields;
}

// Label1(slot) of the main window beside the field it captions.
constexpr std::array<const char*, 28> kCaptionFields = {"FirstName",
                                                        "",
                                                        "Title",
                                                        "CompanyName",
                                                        "",
                                                        "WorkPhone",
                                                        "WorkExtension",
                                                        "HomePhone",
                                                        "MobilePhone",
                                                        "FaxNumber",
                                                        "LastName",
                                                        "EmailName",
                                                        "ContactType",
                                                        "Dear",
                                                        "Address",
                                                        "City",
                                                        "StateOrProvince",
                                                        "PostalCode",
                                                        "Country",
                                                        "ReferredBy",
                                                        "Hometown",
                                                        "Birthdate",
                                                        "ContactsInterests",
                                                        "SpousesInterests",
                                                        "ChildrenNames",
                                                        "MaritalStatus",
                                                        "SpouseName",
                                                        "Notes"};

}  // namespace

namespace ContactFields {

const QStringList& all()
{
    // Each function-local static is built on the first call and gives out a reference that stays
    // valid for the rest of the program.
    static const QStringList fields = makeAll(true);
    return fields;
}

const QStringList& columns()
{
    static const QStringList fields = makeAll(false);
    return fields;
}

bool isField(const QString& name)
{
    // The match is exact and case-sensitive: firstname is not a field, and neither is PhoneByType,
    // since all() does not hold it.
    return all().contains(name);
}

bool isDate(const QString& field)
{
    return field == Birthdate;
}

bool isMultiLine(const QString& field)
{
    return field == QLatin1String("Address") || field == QLatin1String("Notes");
}

QString captionField(int slot)
{
    // Any slot outside 0..27 gives an empty string, as does a slot whose table entry is empty.
    // Example: slot 5 gives WorkPhone, while slot 1 gives an empty string.
    if (slot < 0 || slot >= int(kCaptionFields.size()))
        return QString();
    return QString::fromLatin1(kCaptionFields[size_t(slot)]);
}

}  // namespace ContactFields
