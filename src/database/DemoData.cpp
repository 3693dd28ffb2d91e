/*
 * Builds a reproducible demo database. One seeded generator drives every choice, first for the
 * contact types, then for one contact per entry of kPeople, then for the calls. Each contact's
 * fields are drawn into a map keyed by column name and then bound in Schema's column order. Calls
 * point at contacts by key 1 to the number of people, so they rely on the contacts being inserted
 * first and numbered from 1. The first failing insert throws DataError.
 */
#include "DemoData.h"

#include "Schema.h"
#include "data/DataError.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// An entry with a null last name is a one-name entry. It is always a business contact and gets no
// Dear line, birthdate or marital status.
struct Person {
    const char* first;
    const char* last;
};

// Invented people; a few names outside ASCII and one with an apostrophe, because real lists have them.
const Person kPeople[] = {
    {"Anna", "Ångström"},    {"Zoë", "Whitfield"},   {"Patrick", "O'Brien"}, {"Marta", "Kowalczyk"},
    {"Henrik", "Lindqvist"}, {"Chloé", "Durand"},    {"Samuel", "Okafor"},   {"Priya", "Raman"},
    {"Tomás", "Herrera"},    {"Ingrid", "Solberg"},  {"Lucas", "Bergmann"},  {"Emily", "Carter"},
    {"Mateo", "Rossi"},      {"Yuki", "Tanaka"},     {"Fatima", "Haddad"},   {"Oliver", "Grant"},
    {"Søren", "Møller"},     {"Élodie", "Marchand"}, {"Ravi", "Menon"},      {"Grace", "Whitaker"},
    {"Daniel", "Abernathy"}, {"Sofia", "Núñez"},     {"Kwame", "Mensah"},    {"Hannah", "Becker"},
    {"George", "Pembroke"},  {"Aisha", "Karimi"},    {"Liam", "Doyle"},      {"Nora", "Lindgren"},
    {"Ethan", "Brooks"},     {"Maya", "Feldman"},    {"Jonas", "Vogel"},     {"Isabel", "Ortega"},
    {"Reception", nullptr},  {"Benjamin", "Hale"},   {"Clara", "Schmidt"},   {"Oscar", "Nyström"},
    {"Leila", "Farouk"},     {"Arthur", "Quinn"},    {"Vera", "Ilić"},       {"Ned", "Underwood"},
};

struct Place {
    const char* city;
    const char* state;
    const char* region;
    const char* country;
    const char* postcode;
    // A null prefix makes phone() always fall back to plainDigits().
    const char* dialling;  // how a typed number of that country starts
};

const Place kPlaces[] = {
    {"London", nullptr, "Greater London", "United Kingdom", "EC1A 1BB", "+44 20 7946 0"},
    {"Aberdeen", nullptr, "Scotland", "United Kingdom", "AB10 1XG", "+44 1224 496 0"},
    {"Stockholm", nullptr, nullptr, "Sweden", "111 52", "+46 8 555 0"},
    {"Lyon", nullptr, "Auvergne-Rhône-Alpes", "France", "69002", "+33 4 55 55 0"},
    {"Springfield", "IL", nullptr, "USA", "62701", nullptr},
    {"Portland", "OR", nullptr, "USA", "97204", nullptr},
    {"Toronto", "ON", nullptr, "Canada", "M5H 2N2", nullptr},
    {"Dublin", nullptr, "Leinster", "Ireland", "D02 X285", "+353 1 555 0"},
    {"München", "Bayern", nullptr, "Germany", "80331", "+49 89 5550 0"},
    {"Kraków", nullptr, "Małopolska", "Poland", "31-001", "+48 12 555 0"},
};

const char* const kTypes[] = {"Customer", "Supplier", "Colleague", "Friend", "Family"};

const char* const kCompanies[] = {
    "Brightwater Tools", "Harbour & Pine Ltd",  "Kestrel Logistics",   "Larkspur Analytics", "Copperfield Print",
    "Tidewell Foods",    "Orchard Lane Dental", "Bluefen Engineering", "Marlowe & Sons",     "Quillmere Studio"};

const char* const kTitles[] = {"Sales Manager",  "Buyer",    "Accountant",   "Director",
                               "Office Manager", "Engineer", "Project Lead", "Consultant"};

const char* const kStreets[] = {"Mill Lane",  "High Street", "Station Road",   "Harbour View",
                                "Elm Avenue", "Church Walk", "Queen's Parade", "Birch Close"};

const char* const kSubjects[] = {"Order follow-up",           "Invoice query", "Quarterly review", "Delivery date",
                                 "Birthday wishes",           "Price list",    "Meeting arranged", "Left a message",
                                 "Complaint about packaging", "New catalogue", "Project kickoff",  "Holiday plans"};

const char* const kNotes[] = {"Wants a call back next week.",
                              "Agreed the new terms.\nSend the contract by Friday.",
                              "No answer; left a voicemail.",
                              "Asked about the discount for repeat orders.",
                              "Very friendly. Mentioned the trade fair in spring.",
                              "Prefers e-mail for anything in writing.",
                              "Line was bad, call again.\nTry the mobile number first.",
                              nullptr};

const char* const kInterests[] = {"Sailing", "Chess",       "Gardening", "Jazz",
                                  "Cycling", "Photography", "Cooking",   "Hill walking"};

QString plainDigits(QRandomGenerator& random)
{
    // Ten digits in the 555-01xx range, which is reserved for fiction.
    const int area = 200 + random.bounded(700);
    const int line = 100 + random.bounded(100);
    return QString::number(area) + QStringLiteral("5550") + QString::number(line).right(3);
}

QString phone(QRandomGenerator& random, const Place& place)
{
    // One draw in three, and every place without a prefix, gives plain digits. Otherwise the
    // country prefix is followed by three digits from 100 to 999.
    if (!place.dialling || random.bounded(3) == 0)
        return plainDigits(random);
    return QString::fromUtf8(place.dialling) + QString::number(random.bounded(100, 1000));
}

QVariant text(const char* value)
{
    // A null pointer becomes a null QVariant, so the column is stored as NULL and not as an empty
    // string.
    return value ? QVariant(QString::fromUtf8(value)) : QVariant();
}

void exec(QSqlQuery& query)
{
    if (!query.exec())
        throw DataError(DataErrors::Store, query.lastError().databaseText());
}

}  // namespace

void FillDemoData(QSqlDatabase& db, const QDate& today)
{
    // A fixed seed makes the sequence of draws the same on every run. Adding, removing or
    // reordering any random.bounded call below therefore changes every value drawn after it.
    QRandomGenerator random(20130711);

    QSqlQuery type(db);
    type.prepare(QStringLiteral("INSERT INTO \"Contact Types\" (ContactType) VALUES (?)"));
    // The contacts below draw ContactTypeID from 1 to 5, which assumes these five rows get those
    // keys in this order.
    for (const char* name : kTypes) {
        type.addBindValue(QString::fromUtf8(name));
        exec(type);
    }

    const QStringList& columns = Schema::ContactColumns();
    QStringList marks;
    // The first column of ContactColumns() is left out of the insert, so the database fills it.
    // There is one placeholder for each remaining column.
    for (int i = 1; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery contact(db);
    contact.prepare(QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)")
                        .arg(columns.mid(1).join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));

    const int people = int(std::size(kPeople));
    for (int i = 0; i < people; ++i) {
        const Person& person = kPeople[i];
        const Place& place = kPlaces[random.bounded(int(std::size(kPlaces)))];
        // Contacts with both names are business contacts three times in four, and one-name entries
        // always are. The title, company, work phone, extension and fax are drawn only for
        // business contacts.
        const bool business = person.last == nullptr || random.bounded(4) != 0;
        const QString first = QString::fromUtf8(person.first);
        // fromUtf8 on a null last name gives an empty string, which is still used to build the
        // Dear line's choice and the mailbox.
        const QString last = QString::fromUtf8(person.last);
        QVariantMap row;
        row["FirstName"] = first;
        row["LastName"] = text(person.last);
        row["Title"] = business ? text(kTitles[random.bounded(int(std::size(kTitles)))]) : QVariant();
        QString address = QStringLiteral("%1 %2")
                              .arg(1 + random.bounded(180))
                              .arg(QString::fromUtf8(kStreets[random.bounded(int(std::size(kStreets)))]));
        if (random.bounded(5) == 0)
            address += QStringLiteral("\nFlat %1").arg(1 + random.bounded(20));
        row["Address"] = address;
        row["City"] = text(place.city);
        row["StateOrProvince"] = text(place.state);
        row["PostalCode"] = text(place.postcode);
        row["Region"] = text(place.region);
        row["Country"] = text(place.country);
        row["CompanyName"] = business ? text(kCompanies[random.bounded(int(std::size(kCompanies)))]) : QVariant();
        // The greeting uses the first or the last name with equal odds.
        row["Dear"] =
            person.last ? QVariant(QStringLiteral("Dear %1").arg(random.bounded(2) ? first : last)) : QVariant();
        QString mailbox = (first + u'.' + last).toLower();
        mailbox.remove(u'\'');
        mailbox.remove(u' ');
        row["EmailName"] = random.bounded(6) == 0 ? QVariant() : QVariant(mailbox + QStringLiteral("@example.com"));
        // One contact in ten has no type. The others get a key from 1 to 5.
        row["ContactTypeID"] = random.bounded(10) == 0 ? QVariant() : QVariant(qlonglong(1 + random.bounded(5)));
        row["WorkPhone"] = business ? QVariant(phone(random, place)) : QVariant();
        row["WorkExtension"] =
            business && random.bounded(3) == 0 ? QVariant(QString::number(100 + random.bounded(900))) : QVariant();
        row["HomePhone"] = random.bounded(2) ? QVariant(phone(random, place)) : QVariant();
        row["MobilePhone"] = random.bounded(4) ? QVariant(phone(random, place)) : QVariant();
        row["FaxNumber"] = business && random.bounded(3) == 0 ? QVariant(plainDigits(random)) : QVariant();
        row["Notes"] = random.bounded(3) == 0 ? QVariant(QStringLiteral("Met at the %1 trade fair.\nFollow up in the "
                                                                        "autumn.")
                                                             .arg(2018 + random.bounded(7)))
                                              : QVariant();
        // The referrer is only a first name drawn from the same list, so it can be the contact's
        // own first name.
        row["ReferredBy"] =
            random.bounded(4) == 0 ? QVariant(QString::fromUtf8(kPeople[random.bounded(people)].first)) : QVariant();
        // Only contacts with a last name can be married. That choice controls the spouse's name,
        // the spouse's interests and the children's names.
        const bool married = person.last && random.bounded(2);
        row["MaritalStatus"] =
            person.last ? QVariant(married ? QStringLiteral("Married") : QStringLiteral("Single")) : QVariant();
        row["Hometown"] = random.bounded(2) ? text(kPlaces[random.bounded(int(std::size(kPlaces)))].city) : QVariant();
        row["SpouseName"] = married ? QVariant(QString::fromUtf8(kPeople[random.bounded(people)].first)) : QVariant();
        // Four in five contacts with a last name get a birthdate. The day is capped at 28 so that
        // every month gives a valid date.
        if (person.last && random.bounded(5)) {
            const int year = 1955 + random.bounded(45);
            const int month = 1 + random.bounded(12);
            const int day = 1 + random.bounded(28);
            row["Birthdate"] = QDate(year, month, day).toString(Qt::ISODate);
        }
        row["ContactsInterests"] = text(kInterests[random.bounded(int(std::size(kInterests)))]);
        row["SpousesInterests"] = married ? text(kInterests[random.bounded(int(std::size(kInterests)))]) : QVariant();
        if (married && random.bounded(2)) {
            const QString elder = QString::fromUtf8(kPeople[random.bounded(people)].first);
            const QString younger = QString::fromUtf8(kPeople[random.bounded(people)].first);
            row["ChildrenNames"] = QStringLiteral("%1 and %2").arg(elder, younger);
        }
        // Columns that no field above set come back from row.value() as null QVariants, so they
        // are inserted as NULL.
        for (int c = 1; c < columns.size(); ++c)
            contact.addBindValue(row.value(columns[c]));
        exec(contact);
    }

    QSqlQuery call(db);
    call.prepare(
        QStringLiteral("INSERT INTO Calls (ContactID, CallDate, CallTime, Subject, Notes) VALUES (?, ?, ?, ?, ?)"));
    const auto addCall = [&](const QDate& date) {
        // The contact key is drawn from 1 to the number of people, which matches the contacts
        // inserted above only if their keys start at 1.
        call.addBindValue(qlonglong(1 + random.bounded(people)));
        call.addBindValue(date.toString(Qt::ISODate));
        const int hour = 8 + random.bounded(10);
        // Calls fall between 08:00 and 17:55 on five-minute steps.
        const int minute = random.bounded(12) * 5;
        call.addBindValue(QTime(hour, minute).toString(QStringLiteral("HH:mm:ss")));
        call.addBindValue(random.bounded(12) == 0
                              ? QVariant()
                              : QVariant(QString::fromUtf8(kSubjects[random.bounded(int(std::size(kSubjects)))])));
        // kNotes ends with a null entry, so one call in eight has no notes.
        call.addBindValue(text(kNotes[random.bounded(int(std::size(kNotes)))]));
        exec(call);
    };
    // The months before this week, then this week from Monday up to today.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    for (int i = 0; i < 300; ++i)
        addCall(monday.addDays(-1 - random.bounded(150)));
    // Each day from Monday through today gets 2 to 4 calls.
    for (QDate day = monday; day <= today; day = day.addDays(1))
        for (int i = 0, n = 2 + random.bounded(3); i < n; ++i)
            addCall(day);
}
