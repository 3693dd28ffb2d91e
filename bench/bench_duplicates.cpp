// The duplicate scan of the whole database (read every contact once, block, compare within blocks)
// against reading the same columns the cheapest raw way. At the smallest size also the planted set:
// 10,000 contacts holding 1,000 duplicates of five kinds among common names, shared switchboard
// numbers and role addresses: recall and the share of reported pairs that are false.
#include "support/BenchRun.h"

#include "data/Connection.h"
#include "database/Access1.h"
#include "safety/DuplicateFinder.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>

namespace {

// The generated test set: the originals first, with ids 1 to 9,000, then the 1,000 copies with ids
// 9,001 to 10,000. Each copy is recorded in pairs against the original it was made from.
struct Planted {
    std::vector<DuplicateFinder::Contact> contacts;
    // The keys are (original id, copy id). Copy ids are unique, so the set holds exactly one pair
    // per copy.
    QSet<QPair<qint64, qint64>> pairs;  // the duplicates made on purpose
    // Maps a copy's id to d % 5, which indexes the kinds table when missed pairs are listed.
    QHash<qint64, int> kind;            // of each copy
};

// Builds the same set on every run, because every random choice comes from one generator with a
// fixed seed. The originals must exist before the copies, which pick their original by index.
Planted plant()
{
    // 25 first names by 30 last names give 750 name combinations. A few carry accents or non-ASCII
    // letters, which the folded-letters copies rely on.
    static const QStringList firsts = {"John",   "Mary",    "James", "Anna",   "Peter", "Laura",  "David",
                                       "Sarah",  "Michael", "Emma",  "Robert", "Julia", "Thomas", "Maria",
                                       "Daniel", "Sophie",  "Paul",  "Clara",  "Mark",  "Helen",  "José",
                                       "Zoë",    "Björn",   "Agnès", "Łukasz"};
    static const QStringList lasts = {
        "Smith",  "Jones",   "Brown",  "Taylor", "Wilson",   "Evans",   "Thomas", "Roberts", "Walker", "Wright",
        "Müller", "Schmidt", "García", "Novák",  "Nowak",    "Rossi",   "Dubois", "Jensen",  "Hansen", "Berg",
        "Larsen", "Moreau",  "Silva",  "Costa",  "Kowalski", "Fischer", "Weber",  "Meyer",   "Wagner", "Becker"};
    QRandomGenerator random(2026);
    Planted planted;
    const int companies = 400;
    // Numbers look like "+1 AAA BBB CCCC", with the groups drawn from 200–999, 100–999 and
    // 1000–9999. All numbers share this spacing, which the own-number copies later rewrite.
    const auto phone = [&] {
        return QStringLiteral("+1 %1 %2 %3")
            .arg(200 + random.bounded(800))
            .arg(100 + random.bounded(900))
            .arg(1000 + random.bounded(9000));
    };
    // One switchboard per company index, given to about a third of that company's contacts.
    std::vector<QString> switchboards;
    for (int c = 0; c < companies; ++c)
        switchboards.push_back(phone());
    // The 9,000 originals are distinct people: no two share a name together with a company, a birthday
    // or an address, which the finder rightly reports as one person (750 names among 9,000 people
    // would otherwise give a hundred such pairs by chance).
    QSet<QString> taken;
    // Returns the keys that make two contacts one person. The base is the folded name with its
    // words sorted, so "Ann Lee" and "Lee Ann" give the same key. That base is joined to the
    // folded company, and also to the birthday and to the address with postal code when those are
    // set.
    const auto facts = [](const DuplicateFinder::Contact& c) {
        QStringList name =
            QString::fromStdString(DuplicateFinder::FoldName(c.firstName + u' ' + c.lastName)).split(u' ');
        name.sort();
        const QString key = name.join(u' ') + u'|';
        QStringList keys{key + DuplicateFinder::FoldName(c.company).c_str()};
        if (!c.birthdate.isEmpty())
            keys.append(key + c.birthdate);
        if (!c.address.isEmpty())
            keys.append(key + DuplicateFinder::FoldName(c.address + u' ' + c.postalCode).c_str());
        return keys;
    };
    qint64 id = 0;
    const int originals = 9000;
    for (int i = 0; i < originals; ++i) {
        DuplicateFinder::Contact c;
        c.id = ++id;
        c.firstName = firsts[random.bounded(firsts.size())];
        c.lastName = lasts[random.bounded(lasts.size())];
        const int company = random.bounded(companies);
        // The company name is built from the same index that picks the switchboard, so the two
        // always belong together.
        c.company = QStringLiteral("Company %1 Ltd").arg(company);
        // A third share their company's switchboard; many have role addresses.
        if (random.bounded(3) == 0)
            c.workPhone = switchboards[size_t(company)];
        else
            c.workPhone = phone();
        if (random.bounded(2) == 0)
            c.mobilePhone = phone();
        // One in five gets the company's role address, which many contacts share. The others get a
        // personal address made unique by i.
        c.email = random.bounded(5) == 0 ? QStringLiteral("info@company%1.test").arg(company)
                                         : QStringLiteral("%1.%2.%3@company%4.test")
                                               .arg(c.firstName.toLower())
                                               .arg(c.lastName.toLower())
                                               .arg(i)
                                               .arg(company);
        if (random.bounded(2) == 0) {
            c.address =
                QStringLiteral("%1 %2 Street").arg(1 + random.bounded(200)).arg(lasts[random.bounded(lasts.size())]);
            c.postalCode = QString::number(10000 + random.bounded(80000));
        }
        if (random.bounded(3) == 0)
            c.birthdate =
                QDate(1950 + random.bounded(50), 1 + random.bounded(12), 1 + random.bounded(28)).toString(Qt::ISODate);
        const QStringList keys = facts(c);
        // A clash with any earlier original discards this one. Decrementing i and id retries the
        // slot, and because the generator has moved on, the retry draws a different contact. This
        // yields exactly 9,000 originals with ids 1 to 9,000.
        if (std::any_of(keys.begin(), keys.end(), [&](const QString& key) { return taken.contains(key); })) {
            --i;
            --id;
            continue;
        }
        for (const QString& key : keys)
            taken.insert(key);
        planted.contacts.push_back(c);
    }
    // 1,000 duplicates of five kinds, 200 each.
    for (int d = 0; d < 1000; ++d) {
        // bounded(originals) gives indexes 0 to 8,999, which are always originals because copies
        // are appended after them. The same original may be picked again, so one person can have
        // several copies.
        const DuplicateFinder::Contact& original = planted.contacts[size_t(random.bounded(originals))];
        DuplicateFinder::Contact copy;
        copy.id = ++id;
        // Each kind gets exactly 200 copies. A rejected original undoes the increments of d and
        // id, so the next pass has the same d and therefore the same kind.
        switch (d % 5) {
            case 0:  // the same e-mail typed otherwise, the name shortened
                // Role addresses are shared by many contacts, so an e-mail copy of one would not
                // single out its original.
                if (original.email.startsWith("info@")) {
                    --d;
                    --id;
                    continue;
                }
                copy.firstName = original.firstName.left(1) + '.';
                copy.lastName = original.lastName;
                copy.email = "  " + original.email.toUpper();
                break;
            case 1:  // the mobile or own work number typed otherwise
                copy.firstName = original.firstName;
                copy.lastName = original.lastName;
                // A mobile "+1 415 555 1234" becomes "415-555-1234". A work number is used only
                // when it is not a shared switchboard. With neither, the original is rejected and
                // the slot retried.
                if (!original.mobilePhone.isEmpty())
                    copy.mobilePhone = QString(original.mobilePhone).remove("+1 ").replace(' ', '-');
                else if (!original.workPhone.isEmpty() &&
                         !std::count(switchboards.begin(), switchboards.end(), original.workPhone))
                    copy.homePhone =
                        "(" + QString(original.workPhone).remove("+1 ").replace(' ', ") ", Qt::CaseSensitive);
                else {
                    --d;
                    --id;
                    continue;
                }
                break;
            case 2:  // first and last swapped, same company
                // The copy keeps no phone or e-mail, so only the swapped name together with the
                // upper-cased company ties it to the original.
                copy.firstName = original.lastName;
                copy.lastName = original.firstName;
                copy.company = original.company.toUpper();
                break;
            case 3:  // letters folded (no accents, other case), with the same birthday or address
                // NFD splits an accented letter into its base letter and a combining mark before
                // lower-casing. The copy then takes the birthday, else the address, else the
                // company, whichever the original has first.
                copy.firstName = original.firstName.normalized(QString::NormalizationForm_D).toLower();
                copy.lastName = original.lastName.toUpper();
                if (!original.birthdate.isEmpty())
                    copy.birthdate = original.birthdate;
                else if (!original.address.isEmpty()) {
                    copy.address = original.address.toLower();
                    copy.postalCode = original.postalCode;
                } else
                    copy.company = original.company;
                break;
            case 4: {  // a typo in the last name, same company
                QString last = original.lastName;
                // at lies between 1 and size - 2, so the first and last letters are never changed.
                // For Smith, bounded(3) gives 0 to 2, so at is 1, 2 or 3.
                const int at = 1 + random.bounded(qMax<qsizetype>(1, last.size() - 2));
                last[at] = QChar(u'a' + random.bounded(26));
                // If the random letter equals the one it replaced, an inserted e still makes the
                // last name differ.
                if (last == original.lastName)
                    last.insert(at, u'e');
                copy.firstName = original.firstName;
                copy.lastName = last;
                copy.company = original.company;
                break;
            }
        }
        planted.contacts.push_back(copy);
        planted.pairs.insert({original.id, copy.id});
        planted.kind.insert(copy.id, d % 5);
    }
    return planted;
}

// Compares the finder's groups with the planted pairs and prints recall and the false-pair share.
// contacts only labels the printed line.
void plantedSet(int contacts)
{
    const Planted planted = plant();
    const QList<DuplicateFinder::Group> groups = DuplicateFinder::Find(planted.contacts);
    QSet<QPair<qint64, qint64>> reported;
    // A group of n ids yields n(n-1)/2 pairs, each in the order the ids appear in the group; a
    // group of three gives three pairs.
    for (const DuplicateFinder::Group& group : groups)
        for (int i = 0; i < group.ids.size(); ++i)
            for (int j = i + 1; j < group.ids.size(); ++j)
                reported.insert({group.ids[i], group.ids[j]});
    // A pair is true when both are copies of one original (two duplicates of one person count too).
    QHash<qint64, qint64> person;
    // Each contact starts as its own person, and each copy is then pointed at its original's id.
    // One step is enough because originals are never copies.
    for (const DuplicateFinder::Contact& c : planted.contacts)
        person.insert(c.id, c.id);
    for (const auto& [original, copy] : planted.pairs)
        person[copy] = person.value(original);
    int found = 0;
    for (const auto& pair : planted.pairs)
        found += reported.contains(pair) ? 1 : 0;
    int falsePairs = 0;
    // A reported pair is false when its two contacts belong to different persons. Two copies of
    // one original map to the same person, so such a pair counts as true.
    for (const auto& [a, b] : reported)
        falsePairs += person.value(a) != person.value(b) ? 1 : 0;
    // TELVARIN_BENCH_DUPLICATES_LIST=1 lists every missed and every false pair, with what the finder
    // makes of the two alone ("linked through others" when it pairs them only through a third).
    if (qEnvironmentVariableIsSet("TELVARIN_BENCH_DUPLICATES_LIST")) {
        // These pointers stay valid because planted.contacts is not changed after this point.
        QHash<qint64, const DuplicateFinder::Contact*> byId;
        for (const DuplicateFinder::Contact& c : planted.contacts)
            byId.insert(c.id, &c);
        const auto show = [&](qint64 id) {
            const DuplicateFinder::Contact& c = *byId.value(id);
            return QStringLiteral("%1 [%2|%3|%4|%5|%6|%7|%8|%9|%10]")
                .arg(QString::number(id), c.firstName, c.lastName, c.company, c.email, c.workPhone, c.homePhone,
                     c.mobilePhone, c.address + u' ' + c.postalCode)
                .arg(c.birthdate);
        };
        // Runs the finder on the two contacts alone. An empty result means the full scan joined
        // them only through a third contact; otherwise the reasons of that single group are shown.
        const auto alone = [&](qint64 a, qint64 b) {
            const QList<DuplicateFinder::Group> pair =
                DuplicateFinder::Find(std::vector<DuplicateFinder::Contact>{*byId.value(a), *byId.value(b)});
            return pair.isEmpty() ? QStringLiteral("linked through others") : pair.front().reasons.join(u',');
        };
        static const char* const kinds[] = {"same e-mail", "own number", "swapped names", "folded letters", "typo"};
        for (const auto& pair : planted.pairs)
            if (!reported.contains(pair))
                printf("missed (%s): %s ~ %s\n", kinds[planted.kind.value(pair.second)], qPrintable(show(pair.first)),
                       qPrintable(show(pair.second)));
        for (const auto& [a, b] : reported)
            if (person.value(a) != person.value(b))
                printf("false (%s): %s ~ %s\n", qPrintable(alone(a, b)), qPrintable(show(a)), qPrintable(show(b)));
    }
    // The false share is 0 when nothing was reported, which avoids dividing by zero. For example,
    // 950 found gives recall 95.0 %.
    BenchRun::Note("  planted set: 10,000 contacts, 1,000 duplicates", contacts,
                   QString::asprintf("recall %.1f %% (%d of %d), false pairs %.2f %% (%d of %d reported)",
                                     100.0 * found / double(planted.pairs.size()), found, int(planted.pairs.size()),
                                     reported.isEmpty() ? 0.0 : 100.0 * falsePairs / double(reported.size()),
                                     falsePairs, int(reported.size())));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return BenchRun::Main(argc, argv, "Duplicate scan (ms)", [](int contacts) {
        const QString database = BenchRun::Folder(contacts) + "/Contacts.mdb";
        Connection connection;
        connection.open(Access1::BuildConnectionString(database));
        int groups = 0;
        // The finder is timed on the open connection, as the median of three runs. groups keeps
        // the count from the last run.
        const double program = BenchRun::MedianMs(3, [&] { groups = int(DuplicateFinder::Find(connection).size()); });
        sqlite3* db = nullptr;
        sqlite3_open_v2(qPrintable(database), &db, SQLITE_OPEN_READONLY, nullptr);
        // Each raw round prepares, steps and finalizes its own statement, so the median of three
        // includes the prepare cost.
        const double raw = BenchRun::MedianMs(3, [&] {
            sqlite3_stmt* rows = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT ContactID, FirstName, LastName, CompanyName, EmailName, WorkPhone, HomePhone, "
                               "MobilePhone, Address, PostalCode, Birthdate FROM Contacts",
                               -1, &rows, nullptr);
            qint64 bytes = 0;
            while (sqlite3_step(rows) == SQLITE_ROW)
                for (int i = 1; i < 11; ++i)
                    bytes += sqlite3_column_bytes(rows, i);
            sqlite3_finalize(rows);
        });
        sqlite3_close(db);
        BenchRun::Print("duplicate scan vs reading its columns", contacts, program, raw);
        BenchRun::Note("  groups found", contacts, QString::number(groups));
        // The planted set is generated in memory and scanned only at sizes up to 10,000,
        // independent of the database of that size.
        if (contacts <= 10000)
            plantedSet(contacts);
    });
}
