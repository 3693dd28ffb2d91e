/*
 * Decides which contact field each table column feeds, and turns table rows into ContactRecords.
 * guess() builds a table from normalised header to field and rank (field names 0, the user's
 * captions 1, aliases their own rank) and gives each field only to the columns with its best rank.
 * It then pairs each "Phone N - Value" column with its "Phone N - Type" column. record() converts
 * one row: it parses dates, reduces category lists to one type name and joins repeated fields, and
 * it collects typed phone numbers and places them last through placePhones. records() rewinds a
 * source and maps every row into one shared warning list.
 */
#include "FieldMapping.h"

#include "ContactFields.h"
#include "FormatError.h"
#include "data/ValueConversion.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Letters and digits only, lower case: "E-mail Address:" and "email address" are the same header.
QString normalise(const QString& header)
{
    // isLetterOrNumber is Unicode-aware, so accented and non-Latin letters stay; a header of
    // punctuation only becomes empty, and guess() ignores it.
    QString key;
    key.reserve(header.size());
    for (QChar c : header)
        if (c.isLetterOrNumber())
            key.append(c.toLower());
    return key;
}

// Ranks compete with field names (0) and captions (1) per field in guess(); a negative rank beats
// even an exact field name.
struct Alias {
    const char* header;  // normalised
    const char* field;
    int rank;  // lower wins; 2: business or general, 3: home or less certain
};

// The headers address books and spreadsheets write, and the main window's default captions.
constexpr Alias kAliases[] = {
    {"jobtitle", "Title", -1},  // beats a "Title" column, which such files use for "Mr." or "Dr."
    {"firstname", "FirstName", 2},
    {"givenname", "FirstName", 2},
    {"forename", "FirstName", 2},
    {"first", "FirstName", 3},
    {"lastname", "LastName", 2},
    {"surname", "LastName", 2},
    {"familyname", "LastName", 2},
    {"last", "LastName", 3},
    {"organization1title", "Title", 2},
    {"position", "Title", 3},
    {"company", "CompanyName", 2},
    {"organization", "CompanyName", 2},
    {"organisation", "CompanyName", 2},
    {"organization1name", "CompanyName", 2},
    {"employer", "CompanyName", 3},
    {"salutation", "Dear", 2},
    {"email", "EmailName", 2},
    {"emailaddress", "EmailName", 2},
    {"email1value", "EmailName", 2},
    {"email1", "EmailName", 2},
    {"primaryemail", "EmailName", 2},
    {"emailaddress1", "EmailName", 2},
    {"mail", "EmailName", 3},
    {"businessphone", "WorkPhone", 2},
    {"workphone", "WorkPhone", 2},
    {"officephone", "WorkPhone", 2},
    {"phonework", "WorkPhone", 2},
    {"companymainphone", "WorkPhone", 3},
    {"phone", "WorkPhone", 3},
    {"telephone", "WorkPhone", 3},
    {"phonenumber", "WorkPhone", 3},
    {"phone1value", "WorkPhone", 3},
    {"extension", "WorkExtension", 2},
    {"workextension", "WorkExtension", 2},
    {"businessphoneextension", "WorkExtension", 2},
    {"ext", "WorkExtension", 3},
    {"homephone", "HomePhone", 2},
    {"phonehome", "HomePhone", 2},
    {"privatephone", "HomePhone", 2},
    {"mobilephone", "MobilePhone", 2},
    {"mobile", "MobilePhone", 2},
    {"cellphone", "MobilePhone", 2},
    {"cell", "MobilePhone", 2},
    {"mobilenumber", "MobilePhone", 2},
    {"phonemobile", "MobilePhone", 2},
    {"businessfax", "FaxNumber", 2},
    {"fax", "FaxNumber", 2},
    {"faxnumber", "FaxNumber", 2},
    {"workfax", "FaxNumber", 2},
    {"homefax", "FaxNumber", 3},
    {"businessstreet", "Address", 2},
    {"businessstreet2", "Address", 2},
    {"businessstreet3", "Address", 2},
    {"workstreet", "Address", 2},
    {"street", "Address", 2},
    {"streetaddress", "Address", 2},
    {"address1", "Address", 2},
    {"address2", "Address", 2},
    {"addressline1", "Address", 2},
    {"addressline2", "Address", 2},
    {"homestreet", "Address", 3},
    {"homestreet2", "Address", 3},
    {"homestreet3", "Address", 3},
    {"businesscity", "City", 2},
    {"workcity", "City", 2},
    {"town", "City", 2},
    {"homecity", "City", 3},
    {"businessstate", "StateOrProvince", 2},
    {"workstate", "StateOrProvince", 2},
    {"state", "StateOrProvince", 2},
    {"province", "StateOrProvince", 2},
    {"stateprovince", "StateOrProvince", 2},
    {"homestate", "StateOrProvince", 3},
    {"businesspostalcode", "PostalCode", 2},
    {"workpostalcode", "PostalCode", 2},
    {"postcode", "PostalCode", 2},
    {"zip", "PostalCode", 2},
    {"zipcode", "PostalCode", 2},
    {"homepostalcode", "PostalCode", 3},
    {"businesscountryregion", "Country", 2},
    {"businesscountry", "Country", 2},
    {"workcountry", "Country", 2},
    {"countryregion", "Country", 2},
    {"homecountryregion", "Country", 3},
    {"homecountry", "Country", 3},
    // A web address book's first address; its second and later ones are left for the user.
    {"address1street", "Address", 2},
    {"address1pobox", "Address", 2},
    {"address1extendedaddress", "Address", 2},
    {"address1city", "City", 2},
    {"address1region", "StateOrProvince", 2},
    {"address1postalcode", "PostalCode", 2},
    {"address1country", "Country", 2},
    {"birthday", "Birthdate", 2},
    {"dateofbirth", "Birthdate", 2},
    {"dob", "Birthdate", 2},
    {"bday", "Birthdate", 2},
    {"note", "Notes", 2},
    {"comments", "Notes", 2},
    {"comment", "Notes", 2},
    {"categories", "ContactType", 2},
    {"category", "ContactType", 2},
    {"groupmembership", "ContactType", 2},
    {"group", "ContactType", 3},
    {"spouse", "SpouseName", 2},
    {"partner", "SpouseName", 3},
    {"children", "ChildrenNames", 2},
    {"referral", "ReferredBy", 3},
    {"interests", "ContactsInterests", 3},
    {"hobbies", "ContactsInterests", 3},
    // The main window's captions as it comes; captions renamed by the user arrive through `captions`.
    {"fullname", "", 9},
    {"postcode", "PostalCode", 2},
    {"phonenumbers", "", 9},
};

// Fields whose value lists several entries: "Business;Friends" gives its first; a web address
// book's "* myContacts ::: Customers" its last real group (the ones marked * are the book's own).
// Telvarin's own ContactType column holds one name and is kept whole.
QString firstCategory(const QString& value)
{
    // Example: "* myContacts ::: Customers ::: Friends" gives "Friends"; when every group is
    // starred the result is empty, and a later ContactType column may still fill the type.
    if (value.contains(QLatin1String(":::"))) {
        QString last;
        for (const QString& piece : value.split(QStringLiteral(":::"), Qt::SkipEmptyParts)) {
            const QString name = piece.trimmed();
            if (!name.isEmpty() && !name.startsWith(u'*'))
                last = name;
        }
        return last;
    }
    // Example: " ;Business;Friends" gives "Business"; text without ';' comes back trimmed and
    // whole.
    for (const QString& piece : value.split(u';', Qt::SkipEmptyParts)) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

// The field a phone goes to by the type written beside it; empty for a type that names none.
QString fieldOfPhoneType(const QString& type)
{
    // The order of the tests decides mixed types: "Home Fax" goes to FaxNumber, "Work Mobile" to
    // MobilePhone.
    const QString key = type.toLower();
    if (key.contains(QLatin1String("fax")))
        return QStringLiteral("FaxNumber");
    if (key.contains(QLatin1String("mobile")) || key.contains(QLatin1String("cell")))
        return QStringLiteral("MobilePhone");
    if (key.contains(QLatin1String("home")))
        return QStringLiteral("HomePhone");
    if (key.contains(QLatin1String("work")) || key.contains(QLatin1String("business")))
        return QStringLiteral("WorkPhone");
    return QString();
}

// Years of three or four digits pass unchanged. A two-digit year joins the current century unless
// that would lie in the future; then it takes the previous century. Example: if the current year
// ends in 30, 25 stays in this century and 45 goes to the previous one.
int twoDigitYear(int year)
{
    if (year >= 100)
        return year;
    const int century = QDate::currentDate().year() / 100 * 100;
    return year + century > QDate::currentDate().year() ? year + century - 100 : year + century;
}

// A date from a value as files hold it; `empty` tells a value that means "no date" from one that
// is no date.
QDate parseDate(const QVariant& value, bool& empty)
{
    empty = false;
    // Typed cells from spreadsheet sources need no parsing.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    QString text = value.toString().trimmed();
    // A time after the date ("2001-02-03T10:00", "3/2/2001 0:00:00") says nothing of the day.
    text = text.section(u'T', 0, 0).section(u' ', 0, 0);
    // "0000-00-00", "00.00.0000" and "0" are placeholders for no date, so `empty` is set and no
    // warning follows.
    static const QRegularExpression zeros(QStringLiteral("^[0./-]*$"));
    if (text.isEmpty() || zeros.match(text).hasMatch()) {
        empty = true;
        return QDate();
    }
    // Eight digits such as "20010203" are read as year, month, day; if that is no valid date, the
    // pattern below cannot match either, and the result is invalid.
    if (text.size() == 8 && text.front().isDigit()) {
        const QDate compact = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (compact.isValid())
            return compact;
    }
    // The optional trailing point accepts "3.2.2001.".
    static const QRegularExpression parts(QStringLiteral("^(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,4})\\.?$"));
    const QRegularExpressionMatch match = parts.match(text);
    if (!match.hasMatch())
        return QDate();
    const int a = match.captured(1).toInt();
    const int b = match.captured(2).toInt();
    const int c = match.captured(3).toInt();
    // A four-digit first part means year-month-day; an impossible date yields an invalid QDate,
    // which record() reports.
    if (match.captured(1).size() == 4)
        return QDate(a, b, c);
    // Day first, as the program shows dates, unless only month first makes a date.
    if (a <= 12 && b > 12)
        return QDate(twoDigitYear(c), a, b);
    return QDate(twoDigitYear(c), b, a);
}

// Dates become ISO text, doubles go through NumberText, and everything else uses QVariant's own
// conversion.
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::Double)
        return NumberText(value.toDouble());
    return value.toString();
}

}  // namespace

// Without names, unimportedColumns() falls back to "Column N"; every column starts unpaired (-1).
FieldMapping::FieldMapping(int columnCount) : m_fields(columnCount), m_typeColumns(columnCount, -1) {}

FieldMapping::FieldMapping(const QStringList& columnNames)
    : m_fields(columnNames.size()), m_columnNames(columnNames), m_typeColumns(columnNames.size(), -1)
{}

FieldMapping FieldMapping::guess(const QStringList& columnNames, const QStringList& captions)
{
    QHash<QString, std::pair<QString, int>> known;  // normalised header → field, rank
    // Keeps the lowest rank for each key; on equal rank the first offer stays, so field names come
    // before captions and captions before aliases.
    auto offer = [&known](const QString& header, const QString& field, int rank) {
        const QString key = normalise(header);
        if (key.isEmpty())
            return;
        auto found = known.find(key);
        if (found == known.end() || found->second > rank)
            known.insert(key, {field, rank});
    };
    for (const QString& field : ContactFields::all())
        offer(field, field, 0);
    // Each caption slot stands for the field ContactFields::captionField gives for it.
    for (int slot = 0; slot < captions.size(); ++slot)
        offer(captions[slot], ContactFields::captionField(slot), 1);
    // Rank-9 aliases with an empty field leave such a column unmapped, unless a field name or
    // caption with the same key claims it first.
    for (const Alias& alias : kAliases)
        offer(QString::fromLatin1(alias.header), QString::fromLatin1(alias.field), alias.rank);

    FieldMapping mapping(columnNames);
    QHash<QString, int> bestRank;
    QList<std::pair<QString, int>> proposals;  // per column
    // Each column gets one proposal (possibly empty), and bestRank records the lowest rank any
    // column offers for each field.
    for (const QString& name : columnNames) {
        const auto found = known.constFind(normalise(name));
        const std::pair<QString, int> proposal = found == known.constEnd() ? std::pair<QString, int>{} : *found;
        proposals.append(proposal);
        if (!proposal.first.isEmpty() &&
            (!bestRank.contains(proposal.first) || bestRank[proposal.first] > proposal.second))
            bestRank.insert(proposal.first, proposal.second);
    }
    QSet<QString> taken;
    for (int column = 0; column < proposals.size(); ++column) {
        const auto& [field, rank] = proposals[column];
        // Only columns at a field's best rank qualify. Example: with "Job Title" (-1) and "Title"
        // (0) both proposing Title, only "Job Title" gets it; "Business Street" (2) beats "Home
        // Street" (3) for Address.
        if (field.isEmpty() || bestRank.value(field) != rank)
            continue;
        // The street lines of one address all go to Address; every other field takes one column.
        if (taken.contains(field) && !ContactFields::isMultiLine(field))
            continue;
        // The first qualifying column keeps the field; others are skipped unless isMultiLine holds
        // for it, as for several address lines of equal rank.
        taken.insert(field);
        mapping.m_fields[column] = field;
    }
    // "Phone 1 - Value" beside its "Phone 1 - Type": the field follows the type, row by row.
    static const QRegularExpression phoneValue(QStringLiteral("^phone(\\d+)value$"));
    QHash<QString, int> byName;
    // A duplicate normalised header keeps the last column of that name.
    for (int column = 0; column < columnNames.size(); ++column)
        byName.insert(normalise(columnNames[column]), column);
    for (int column = 0; column < columnNames.size(); ++column) {
        const QRegularExpressionMatch match = phoneValue.match(normalise(columnNames[column]));
        // Example: "Phone 1 - Value" normalises to "phone1value" and looks for "phone1type"; with
        // no such column the alias mapping from above stays.
        const int typeColumn =
            match.hasMatch() ? byName.value(QStringLiteral("phone%1type").arg(match.captured(1)), -1) : -1;
        if (typeColumn < 0)
            continue;
        // This overrides whatever the value column got above; the type column keeps its own
        // mapping, usually none.
        mapping.m_fields[column] = ContactFields::PhoneByType;
        mapping.m_typeColumns[column] = typeColumn;
    }
    return mapping;
}

QString FieldMapping::field(int column) const
{
    // An out-of-range column yields an empty field, meaning not imported.
    return m_fields.value(column);
}

void FieldMapping::setField(int column, const QString& field)
{
    if (column < 0 || column >= m_fields.size())
        throw std::invalid_argument("column out of range");
    // Empty clears the column; PhoneByType is accepted even though it is no stored field.
    if (!field.isEmpty() && !ContactFields::isField(field) && field != ContactFields::PhoneByType)
        throw std::invalid_argument(("no such field: " + field).toStdString());
    m_fields[column] = field;
}

int FieldMapping::typeColumn(int column) const
{
    // -1 both for an unpaired column and for one out of range.
    return m_typeColumns.value(column, -1);
}

void FieldMapping::setTypeColumn(int column, int typeColumn)
{
    // -1 and other negative values pass this check, and -1 unpairs the column.
    if (column < 0 || column >= m_fields.size() || typeColumn >= m_fields.size())
        throw std::invalid_argument("column out of range");
    // Keeps the type list as long as the field list before writing into it.
    while (m_typeColumns.size() < m_fields.size())
        m_typeColumns.append(-1);
    m_typeColumns[column] = typeColumn;
}

QStringList FieldMapping::unimportedColumns() const
{
    QSet<int> typeColumns;
    for (int column = 0; column < m_fields.size(); ++column)
        if (m_fields[column] == ContactFields::PhoneByType && typeColumn(column) >= 0)
            typeColumns.insert(typeColumn(column));
    QStringList names;
    for (int column = 0; column < m_fields.size(); ++column)
        if (m_fields[column].isEmpty() && !typeColumns.contains(column))
            names.append(
                m_columnNames.value(column, QCoreApplication::translate("FieldMapping", "Column %1").arg(column + 1)));
    return names;
}

ContactRecord FieldMapping::record(const QVariantList& row, int line, ImportWarnings& warnings) const
{
    ContactRecord record;
    record.line = line;
    QList<std::pair<QString, QString>> phones;  // number, type
    // Cells past the mapping's columns are ignored, and a short row simply maps fewer columns.
    const int columns = int(qMin(row.size(), m_fields.size()));
    for (int column = 0; column < columns; ++column) {
        const QString& field = m_fields[column];
        const QVariant& value = row[column];
        if (field.isEmpty() || value.isNull())
            continue;
        if (ContactFields::isDate(field)) {
            // The first column that holds a date for a field wins; later ones are skipped without
            // a warning.
            if (record.values.contains(field))
                continue;
            // Placeholder zero dates are dropped silently; other text that is no date warns,
            // naming the column by name or else by its 1-based number.
            bool empty = false;
            const QDate date = parseDate(value, empty);
            if (date.isValid())
                record.values.insert(field, date);
            else if (!empty)
                warnings.append(
                    {line, QCoreApplication::translate("FieldMapping",
                                                       "\"%1\" in the column \"%2\" is not a date; the %3 was left "
                                                       "empty.")
                               .arg(textOf(value), m_columnNames.value(column, QString::number(column + 1)),
                                    field.toLower())});
            continue;
        }
        const QString text = textOf(value);
        if (text.isEmpty())
            continue;
        if (field == ContactFields::PhoneByType) {
            // An unpaired column reads row.value(-1), a null QVariant, so its numbers carry an
            // empty type.
            const QString type = textOf(row.value(typeColumn(column))).trimmed();
            // A web address book puts several numbers of one type in one cell: "555 ::: 666".
            for (const QString& number : text.split(QStringLiteral(":::"), Qt::SkipEmptyParts))
                if (!number.trimmed().isEmpty())
                    phones.append({number.trimmed(), type});
            continue;
        }
        if (field == ContactFields::ContactType) {
            // The first non-empty type wins. A column whose header normalises to "contacttype" is
            // kept whole; category lists are reduced by firstCategory.
            if (record.contactType.isEmpty())
                record.contactType = normalise(m_columnNames.value(column)) == QLatin1String("contacttype")
                                         ? text.trimmed()
                                         : firstCategory(text);
            continue;
        }
        auto existing = record.values.find(field);
        // Fields filled by several columns are joined: multi-line fields with a line break ("12
        // Main St" and "Flat 3" on two lines), others with a blank ("Ann" and "Marie" give "Ann
        // Marie").
        if (existing == record.values.end())
            record.values.insert(field, text);
        else
            *existing = existing->toString() + (ContactFields::isMultiLine(field) ? u'\n' : u' ') + text;
    }
    // Runs after all columns, so directly mapped phone columns are filled first and typed numbers
    // only take fields still empty.
    placePhones(record, phones, warnings);
    return record;
}

// Typed numbers to their fields first, the others to the phone fields still empty; what finds no
// field goes into Notes, with a warning, never nowhere.
void FieldMapping::placePhones(ContactRecord& record, const QList<std::pair<QString, QString>>& phones,
                               ImportWarnings& warnings)
{
    if (phones.isEmpty())
        return;
    QList<bool> placed(phones.size(), false);
    // First of each type wins its field. Example: two "Mobile" numbers put the first in
    // MobilePhone; the second is not moved to another field but goes to Notes below, even when
    // WorkPhone is empty.
    for (qsizetype i = 0; i < phones.size(); ++i) {
        const QString field = fieldOfPhoneType(phones[i].second);
        if (!field.isEmpty() && !record.values.contains(field)) {
            record.values.insert(field, phones[i].first);
            placed[i] = true;
        }
    }
    QStringList extras;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        if (placed[i])
            continue;
        // Only numbers whose type names no field try the Work, Home, Mobile fields, in that order.
        if (fieldOfPhoneType(phones[i].second).isEmpty()) {
            for (const char* field : {"WorkPhone", "HomePhone", "MobilePhone"}) {
                if (!record.values.contains(QLatin1String(field))) {
                    record.values.insert(QLatin1String(field), phones[i].first);
                    placed[i] = true;
                    break;
                }
            }
        }
        if (placed[i])
            continue;
        // The label keeps the file's type text, so the user sees what each extra number was.
        const QString label = phones[i].second.isEmpty()
                                  ? QCoreApplication::translate("FieldMapping", "Phone")
                                  : QCoreApplication::translate("FieldMapping", "Phone (%1)").arg(phones[i].second);
        extras.append(label + QStringLiteral(": ") + phones[i].first);
        warnings.append({record.line, QCoreApplication::translate(
                                          "FieldMapping", "%1 \"%2\" has no field of its own; it was put in Notes.")
                                          .arg(label, phones[i].first)});
    }
    if (extras.isEmpty())
        return;
    const QString block =
        QCoreApplication::translate("FieldMapping", "Also in the imported row:\n") + extras.join(u'\n');
    const QString notes = record.values.value(QStringLiteral("Notes")).toString();
    // Existing notes come first, then a blank line, then the block.
    record.values.insert(QStringLiteral("Notes"), notes.isEmpty() ? block : notes + QStringLiteral("\n\n") + block);
}

QList<ContactRecord> FieldMapping::records(TableSource& source, const FieldMapping& mapping, ImportWarnings& warnings)
{
    QList<ContactRecord> records;
    // Rewound first, so every body row is read even after the source has been read before. A
    // FormatError from next() propagates and the records gathered so far are lost.
    source.rewind();
    QVariantList row;
    int line = 0;
    while (source.next(row, line))
        records.append(mapping.record(row, line, warnings));
    return records;
}
