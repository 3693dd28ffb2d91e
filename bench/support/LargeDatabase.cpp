/*
 * Builds a benchmark SQLite database at folder/Contacts.mdb. Schema::CreateDatabase makes the file
 * and its tables, then one transaction, with synchronous writes off, inserts five contact types,
 * `contacts` contact rows and `callsTotal` call rows. Every value is drawn from a QRandomGenerator
 * with a fixed seed, choosing from the word tables below, so the same arguments give the same rows
 * apart from dates counted back from today. Statement wraps one prepared insert that is rebound
 * and run once per row. Any SQLite failure becomes a DataError thrown after the connection is
 * closed.
 */
#include "LargeDatabase.h"

#include "data/DataError.h"
#include "database/Schema.h"

#include <sqlite3.h>
#include <QDate>
#include <QRandomGenerator>
#include <string>
#include <vector>

namespace {

// The name pools hold non-ASCII letters and apostrophes, so the rows carry multibyte UTF-8 text
// and single quotes.
const char* const kFirst[] = {"Anna",  "Zoë",    "Patrick", "Marta", "Henrik", "Chloé", "Samuel", "Priya",
                              "Tomás", "Ingrid", "Lucas",   "Emily", "Mateo",  "Yuki",  "Fatima", "Oliver",
                              "Søren", "Élodie", "Ravi",    "Grace", "Daniel", "Sofia", "Kwame",  "Hannah"};
const char* const kLast[] = {"Ångström", "Whitfield", "O'Brien", "Kowalczyk", "Lindqvist", "Durand",   "Okafor",
                             "Raman",    "Herrera",   "Solberg", "Bergmann",  "Carter",    "Rossi",    "Tanaka",
                             "Haddad",   "Grant",     "Møller",  "Marchand",  "Menon",     "Whitaker", "Abernathy",
                             "Núñez",    "Mensah",    "Becker",  "Pembroke",  "Karimi"};
const char* const kCities[] = {"London",  "Aberdeen", "Stockholm", "Lyon",   "Springfield", "Portland",
                               "Toronto", "Dublin",   "München",   "Kraków", "Oslo",        "Porto"};
const char* const kCountries[] = {"United Kingdom", "Sweden",  "France", "USA",    "Canada",
                                  "Ireland",        "Germany", "Poland", "Norway", "Portugal"};
const char* const kStreets[] = {"Mill Lane",  "High Street", "Station Road",   "Harbour View",
                                "Elm Avenue", "Church Walk", "Queen's Parade", "Birch Close"};
const char* const kCompanies[] = {"Brightwater Tools",  "Harbour & Pine Ltd", "Kestrel Logistics",
                                  "Larkspur Analytics", "Copperfield Print",  "Tidewell Foods"};
const char* const kTitles[] = {"Sales Manager", "Buyer", "Accountant", "Director", "Engineer", "Consultant"};
const char* const kSubjects[] = {"Order follow-up", "Invoice query",  "Quarterly review", "Delivery date",
                                 "Price list",      "Left a message", "Meeting arranged"};
const char* const kInterests[] = {"Sailing", "Chess", "Gardening", "Jazz", "Cycling", "Photography"};

// N comes from the array's type, so adding words to a pool needs no count changed; the index is
// uniform in [0, N).
template <size_t N>
const char* pick(QRandomGenerator& random, const char* const (&list)[N])
{
    return list[random.bounded(int(N))];
}

// Owns one prepared statement: the constructor throws DataError with SQLite's message, and the
// destructor finalizes it. SQLite keeps bindings across sqlite3_reset, so every parameter must be
// rebound before each run() or the previous row's value is inserted again.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw DataError(DataErrors::Store, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    // An empty string binds NULL, so "" from the generators below means a missing value, not empty
    // text. SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries may be passed.
    void text(int index, const std::string& value)
    {
        if (value.empty())
            sqlite3_bind_null(m_stmt, index);
        else
            sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    }
    void integer(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    void null(int index) { sqlite3_bind_null(m_stmt, index); }
    // An insert yields no rows, so anything but SQLITE_DONE is an error; the reset lets the same
    // statement run for the next row.
    void run(sqlite3* db)
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw DataError(DataErrors::Store, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    // The error message is allocated by SQLite; it is copied into a QString before sqlite3_free
    // releases it.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        throw DataError(DataErrors::Store, text);
    }
}

// Each character is drawn separately, so leading zeros occur: count 3 can give "042".
std::string digits(QRandomGenerator& random, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out.push_back(char('0' + random.bounded(10)));
    return out;
}

// A quarter of the numbers are empty (NULL), a quarter take the first form, and half (cases 2 and
// 3) take the 3+4+3 = 10-character form.
std::string phone(QRandomGenerator& random)
{
    switch (random.bounded(4)) {
        case 0:
            return {};
        case 1:
            return "+44 20 7946 0" + digits(random, 3);
        default:
            return digits(random, 3) + "5550" + digits(random, 3);
    }
}

}  // namespace

QString MakeLargeDatabase(const QString& folder, int contacts, int callsTotal)
{
    const QString path = folder + QStringLiteral("/Contacts.mdb");
    // The file and tables are made first; the open below has no SQLITE_OPEN_CREATE flag, so it
    // fails rather than making an empty file.
    Schema::CreateDatabase(path, false);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed before throwing.
        sqlite3_close(db);
        throw DataError(DataErrors::Store, QStringLiteral("cannot open %1").arg(path));
    }
    try {
        // The fixed seed makes the sequence repeatable; adding, removing or reordering any draw
        // below shifts every later value.
        QRandomGenerator random(4242);
        exec(db, "PRAGMA synchronous = OFF");
        exec(db, "BEGIN");
        exec(db,
             "INSERT INTO \"Contact Types\" (ContactType) VALUES ('Customer'), ('Supplier'), ('Colleague'), "
             "('Friend'), ('Family')");

        // The INSERT lists every column but the first, so there are columns.size() - 1
        // placeholders and column i is parameter ?i. That is why bind can pass columns.indexOf as
        // the parameter number: "FirstName" at index 1 binds ?1.
        const QStringList& columns = Schema::ContactColumns();
        std::string sql = "INSERT INTO Contacts (";
        std::string marks;
        for (int i = 1; i < columns.size(); ++i) {
            sql += (i > 1 ? ", " : "") + columns[i].toStdString();
            marks += i > 1 ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        Statement contact(db, sql.c_str());
        const auto bind = [&](const char* column, const std::string& value) {
            contact.text(int(columns.indexOf(QLatin1String(column))), value);
        };
        const QDate today = QDate::currentDate();
        for (int i = 0; i < contacts; ++i) {
            const std::string first = pick(random, kFirst);
            // About one contact in fifty has no last name.
            const std::string last = random.bounded(50) == 0 ? std::string() : std::string(pick(random, kLast));
            // The country is drawn before the binds; the order of draws fixes which value each
            // field receives.
            const int country = random.bounded(int(std::size(kCountries)));
            bind("FirstName", first);
            bind("LastName", last);
            bind("Title", random.bounded(3) ? pick(random, kTitles) : "");
            std::string address = std::to_string(1 + random.bounded(300)) + " " + pick(random, kStreets);
            if (random.bounded(5) == 0)
                address += "\nFlat " + std::to_string(1 + random.bounded(40));
            bind("Address", address);
            bind("City", pick(random, kCities));
            bind("StateOrProvince", random.bounded(3) == 0 ? "IL" : "");
            bind("PostalCode", digits(random, 5));
            bind("Region", random.bounded(2) ? "North" : "");
            bind("Country", kCountries[country]);
            bind("CompanyName", random.bounded(4) ? pick(random, kCompanies) : "");
            bind("Dear", "Dear " + first);
            bind("EmailName", random.bounded(5) ? first + "." + std::to_string(i) + "@example.com" : "");
            // About one contact in ten has no ContactTypeID; the others get an integer from 1 to
            // 5.
            if (random.bounded(10) == 0)
                contact.null(int(columns.indexOf(QLatin1String("ContactTypeID"))));
            else
                contact.integer(int(columns.indexOf(QLatin1String("ContactTypeID"))), 1 + random.bounded(5));
            bind("WorkPhone", phone(random));
            bind("WorkExtension", random.bounded(3) == 0 ? digits(random, 3) : "");
            bind("HomePhone", phone(random));
            bind("MobilePhone", phone(random));
            bind("FaxNumber", random.bounded(4) == 0 ? phone(random) : "");
            bind("Notes", random.bounded(3) == 0 ? "Met at the trade fair.\nFollow up in the autumn." : "");
            bind("ReferredBy", random.bounded(4) == 0 ? pick(random, kFirst) : "");
            bind("MaritalStatus", random.bounded(2) ? "Married" : "Single");
            bind("Hometown", pick(random, kCities));
            bind("SpouseName", random.bounded(2) ? pick(random, kFirst) : "");
            // Four in five contacts get an ISO yyyy-MM-dd birthdate 7000 to 26999 days before
            // today.
            bind("Birthdate", random.bounded(5)
                                  ? today.addDays(-7000 - random.bounded(20000)).toString(Qt::ISODate).toStdString()
                                  : "");
            bind("ContactsInterests", pick(random, kInterests));
            bind("SpousesInterests", random.bounded(2) ? pick(random, kInterests) : "");
            bind("ChildrenNames",
                 random.bounded(3) == 0 ? std::string(pick(random, kFirst)) + " and " + pick(random, kFirst) : "");
            contact.run(db);
        }

        Statement call(db, "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject, Notes) VALUES (?, ?, ?, ?, ?)");
        // With no contacts no call is made, which also keeps bounded() from being called with 0.
        for (int i = 0; i < callsTotal && contacts > 0; ++i) {
            call.integer(1, 1 + random.bounded(contacts));
            call.text(2, today.addDays(-random.bounded(730)).toString(Qt::ISODate).toStdString());
            // Minutes run from 480 to 1079, so times fall between 08:00 and 17:59; 545 gives
            // "09:05:00".
            const int minutes = 8 * 60 + random.bounded(10 * 60);
            char time[16];
            std::snprintf(time, sizeof time, "%02d:%02d:00", minutes / 60, minutes % 60);
            call.text(3, time);
            call.text(4, pick(random, kSubjects));
            call.text(5, random.bounded(3) == 0 ? "Wants a call back next week." : "");
            call.run(db);
        }
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    return path;
}
