#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class Connection;

// Finds contacts that are likely one person. Contacts are compared only within blocks that share a
// key (an e-mail address, a phone number's digits, a folded name, a company), never all pairs:
// - the same e-mail address, unless it is a role address (info@, sales@ …) or shared by many;
// - the same phone number however typed, when the names agree (a switchboard number alone is none);
// - the same name, letters folded or first and last swapped, with one more fact agreeing (company,
//   address, birthday, e-mail domain of a company): a common name alone is none, and two birthdays
//   that differ make two people;
// - a name a typo away (one letter wrong, missing, extra or swapped, not the first) within one
//   company or on one number, when no other fact of the two differs.
// Each group says why its contacts matched.
class DuplicateFinder {
public:
    struct Contact {
        qint64 id = 0;
        QString firstName, lastName, company, email, workPhone, homePhone, mobilePhone, address, postalCode, birthdate;
    };
    struct Group {
        QList<qint64> ids;    // ascending
        QStringList reasons;  // "same e-mail address", …
    };

    // Every contact of the database, read once.
    static QList<Group> Find(Connection& connection);
    static QList<Group> Find(const std::vector<Contact>& contacts);

    // The parts a test can hold to a table of cases.
    static std::string FoldName(const QString& text);  // lower case, accents off, letters and digits only
    static std::string PhoneKey(const QString& text);  // its last 9 digits; empty below 7 digits
    static bool IsRoleAddress(const QString& email);
};
