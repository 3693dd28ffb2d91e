#include "DuplicateFinder.h"

#include "data/Backend.h"
#include "data/Connection.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <numeric>

namespace {

// One contact as the finder compares it: everything folded once.
struct Person {
    qint64 id = 0;
    std::string first, last;  // folded
    std::string name;         // folded tokens of both, sorted: the same whichever way round
    std::string company;
    std::string email;        // lower case, trimmed; empty for a role address
    std::string domain;       // of a company's address (not a free mail service)
    std::array<std::string, 3> phones;  // work, home, mobile keys
    std::string address;      // folded address and post code
    std::string birthdate;
};

const char* const kRoles[] = {"info",      "sales",    "admin",    "office",  "contact", "support", "hello",
                              "mail",      "enquiries", "enquiry", "billing", "accounts", "team",   "noreply",
                              "no-reply",  "webmaster", "postmaster", "service", "help",    "marketing", "hr",
                              "jobs",      "press",    "reception", "orders",  "feedback", "careers", "invoices"};
const char* const kFreeMail[] = {"gmail.com",  "googlemail.com", "yahoo.com",   "hotmail.com", "outlook.com",
                                 "live.com",   "aol.com",        "icloud.com",  "me.com",      "gmx.de",
                                 "gmx.net",    "web.de",         "mail.com",    "proton.me",   "protonmail.com",
                                 "yandex.ru",  "msn.com",        "example.com", "example.org", "yahoo.co.uk"};

// Blocks larger than these are shared (a family's mailbox, a switchboard): alone they pair no one.
constexpr size_t kSharedEmail = 4;
constexpr size_t kSharedPhone = 3;
constexpr double kSameName = 0.88;     // names that agree for a shared number
constexpr double kTypo = 0.93;         // a typo within one company
constexpr size_t kWindow = 6;          // neighbours compared in a company sorted by name

std::string foldAscii(QByteArrayView bytes)
{
    std::string out;
    out.reserve(size_t(bytes.size()));
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'A' && u <= 'Z')
            out += char(u + 32);
        else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            out += char(u);
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Lower case, accents off, every run of other characters one blank.
std::string fold(QByteArrayView bytes)
{
    bool ascii = true;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return foldAscii(bytes);
    const QString decomposed = QString::fromUtf8(bytes).normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QChar(0x00DF))
            kept += QStringLiteral("ss");
        else
            kept += c.isLetterOrNumber() ? c : QChar(u' ');
    }
    const QByteArray simplified = kept.simplified().toUtf8();
    return std::string(simplified.constData(), size_t(simplified.size()));
}

std::string phoneKey(QByteArrayView bytes)
{
    std::string digits;
    for (const char c : bytes) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == 'x' || c == 'X' || c == ',' || c == ';')
            break;  // an extension follows
    }
    if (digits.size() < 7)
        return {};
    return digits.size() > 9 ? digits.substr(digits.size() - 9) : digits;
}

bool isRole(const std::string& local)
{
    for (const char* role : kRoles)
        if (local == role)
            return true;
    return false;
}

std::string sortedTokens(const std::string& a, const std::string& b)
{
    std::vector<std::string> tokens;
    for (const std::string* part : {&a, &b}) {
        size_t start = 0;
        while (start < part->size()) {
            size_t end = part->find(' ', start);
            if (end == std::string::npos)
                end = part->size();
            if (end > start)
                tokens.push_back(part->substr(start, end - start));
            start = end + 1;
        }
    }
    std::sort(tokens.begin(), tokens.end());
    std::string out;
    for (const std::string& token : tokens) {
        if (!out.empty())
            out += ' ';
        out += token;
    }
    return out;
}

Person personOf(qint64 id, const std::array<QByteArrayView, 10>& cells)
{
    Person p;
    p.id = id;
    p.first = fold(cells[0]);
    p.last = fold(cells[1]);
    p.name = sortedTokens(p.first, p.last);
    p.company = fold(cells[2]);
    std::string email;
    for (const char c : cells[3])
        if (c != ' ' && c != '\t')
            email += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    if (email.rfind("mailto:", 0) == 0)
        email.erase(0, 7);
    const size_t at = email.find('@');
    if (at != std::string::npos && at > 0 && at + 1 < email.size()) {
        const std::string local = email.substr(0, at);
        const std::string domain = email.substr(at + 1);
        if (!isRole(local))
            p.email = email;
        if (std::none_of(std::begin(kFreeMail), std::end(kFreeMail), [&](const char* d) { return domain == d; }))
            p.domain = domain;
    }
    for (int i = 0; i < 3; ++i)
        p.phones[size_t(i)] = phoneKey(cells[size_t(4 + i)]);
    const std::string address = fold(cells[7]);
    const std::string postal = fold(cells[8]);
    if (!address.empty())
        p.address = address + '|' + postal;
    p.birthdate = std::string(cells[9].data(), size_t(cells[9].size()));
    return p;
}

class Grouping {
public:
    explicit Grouping(size_t n) : m_parent(n)
    {
        std::iota(m_parent.begin(), m_parent.end(), 0u);
    }
    void join(uint32_t a, uint32_t b, int reason)
    {
        if (a == b)
            return;
        const uint32_t ra = root(a);
        const uint32_t rb = root(b);
        if (ra != rb)
            m_parent[std::max(ra, rb)] = std::min(ra, rb);
        m_reasons.emplace_back(std::min(a, b), reason);
    }
    uint32_t root(uint32_t i)
    {
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }
    std::vector<uint32_t> m_parent;
    std::vector<std::pair<uint32_t, int>> m_reasons;
};

const QStringList kReasons = {QStringLiteral("same e-mail address"), QStringLiteral("same phone number"),
                              QStringLiteral("same name and company"), QStringLiteral("same name and address"),
                              QStringLiteral("same name and birthday"), QStringLiteral("same name and e-mail domain"),
                              QStringLiteral("similar name, same company")};
enum Reason { Email, Phone, NameCompany, NameAddress, NameBirthday, NameDomain, Typo };

// The people sharing a key, block by block: `keysOf` gives a person's keys (each one once; empty
// ones are none).
template <typename KeysOf, typename Visit>
void forEachBlock(const std::vector<Person>& people, KeysOf keysOf, Visit visit)
{
    struct Keyed {
        size_t hash;
        uint32_t person;
        const std::string* key;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(people.size());
    std::hash<std::string> hash;
    std::vector<const std::string*> keys;
    for (uint32_t i = 0; i < people.size(); ++i) {
        keys.clear();
        keysOf(people[i], keys);
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string* key = keys[k];
            if (key->empty() || std::any_of(keys.begin(), keys.begin() + qsizetype(k),
                                            [&](const std::string* earlier) { return *earlier == *key; }))
                continue;
            keyed.push_back({hash(*key), i, key});
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.hash != b.hash ? a.hash < b.hash : *a.key != *b.key ? *a.key < *b.key : a.person < b.person;
    });
    std::vector<uint32_t> block;
    for (size_t i = 0; i < keyed.size();) {
        size_t j = i + 1;
        while (j < keyed.size() && keyed[j].hash == keyed[i].hash && *keyed[j].key == *keyed[i].key)
            ++j;
        if (j - i > 1) {
            block.clear();
            for (size_t k = i; k < j; ++k)
                block.push_back(keyed[k].person);
            visit(block);
        }
        i = j;
    }
}

// One key of a person.
template <typename Field>
auto one(Field field)
{
    return [field](const Person& p, std::vector<const std::string*>& keys) { keys.push_back(&(p.*field)); };
}

bool namesAgree(const Person& a, const Person& b)
{
    if (a.name.empty() || b.name.empty())
        return true;
    return a.name == b.name || DuplicateFinder::JaroWinkler(a.name, b.name) >= kSameName;
}

QList<DuplicateFinder::Group> find(std::vector<Person>& people)
{
    Grouping groups(people.size());
    forEachBlock(people, one(&Person::email),
                 [&](const std::vector<uint32_t>& block) {
                     if (block.size() > kSharedEmail)
                         return;
                     for (size_t i = 1; i < block.size(); ++i)
                         groups.join(block[0], block[i], Email);
                 });
    // A number in any of the phone fields of one record and any of another's.
    forEachBlock(
        people,
        [](const Person& p, std::vector<const std::string*>& keys) {
            for (const std::string& phone : p.phones)
                keys.push_back(&phone);
        },
        [&](const std::vector<uint32_t>& block) {
            if (block.size() > kSharedPhone * 20)
                return;
            for (size_t i = 0; i < block.size(); ++i)
                for (size_t j = i + 1; j < block.size(); ++j)
                    if (block.size() <= kSharedPhone ? namesAgree(people[block[i]], people[block[j]])
                                                     : people[block[i]].name == people[block[j]].name)
                        groups.join(block[i], block[j], Phone);
        });
    // The same name: pairs only where another fact agrees, found by sub-blocks of that fact.
    forEachBlock(people, one(&Person::name),
                 [&](const std::vector<uint32_t>& block) {
                     const auto pairBy = [&](auto factOf, int reason) {
                         std::map<std::string, uint32_t> first;
                         for (const uint32_t member : block) {
                             const std::string& fact = factOf(people[member]);
                             if (fact.empty())
                                 continue;
                             const auto [it, added] = first.emplace(fact, member);
                             if (!added)
                                 groups.join(it->second, member, reason);
                         }
                     };
                     pairBy([](const Person& p) -> const std::string& { return p.company; }, NameCompany);
                     pairBy([](const Person& p) -> const std::string& { return p.address; }, NameAddress);
                     pairBy([](const Person& p) -> const std::string& { return p.birthdate; }, NameBirthday);
                     pairBy([](const Person& p) -> const std::string& { return p.domain; }, NameDomain);
                 });
    // A typo: within a company, neighbours in the order of last names and of first names.
    forEachBlock(people, one(&Person::company),
                 [&](const std::vector<uint32_t>& block) {
                     std::vector<std::pair<std::string, uint32_t>> order;
                     order.reserve(block.size());
                     for (const bool byLast : {true, false}) {
                         order.clear();
                         for (const uint32_t member : block) {
                             const Person& p = people[member];
                             order.emplace_back(byLast ? p.last + ' ' + p.first : p.first + ' ' + p.last, member);
                         }
                         std::sort(order.begin(), order.end());
                         for (size_t i = 0; i < order.size(); ++i)
                             for (size_t j = i + 1; j < order.size() && j <= i + kWindow; ++j) {
                                 const Person& a = people[order[i].second];
                                 const Person& b = people[order[j].second];
                                 if (a.name.empty() || b.name.empty() || a.name == b.name)
                                     continue;
                                 if (DuplicateFinder::JaroWinkler(a.first, b.first) >= kTypo - 0.05 &&
                                     DuplicateFinder::JaroWinkler(a.last, b.last) >= kTypo - 0.05 &&
                                     DuplicateFinder::JaroWinkler(a.name, b.name) >= kTypo)
                                     groups.join(order[i].second, order[j].second, Typo);
                             }
                     }
                 });

    // Groups by their root, with every reason that joined one of their contacts.
    QHash<uint32_t, int> index;
    QList<DuplicateFinder::Group> result;
    std::vector<QSet<int>> reasons;
    for (const auto& [member, reason] : groups.m_reasons) {
        const uint32_t r = groups.root(member);
        auto it = index.find(r);
        if (it == index.end()) {
            it = index.insert(r, int(result.size()));
            result.append(DuplicateFinder::Group());
            reasons.emplace_back();
        }
        reasons[size_t(*it)].insert(reason);
    }
    for (uint32_t i = 0; i < people.size(); ++i) {
        const auto it = index.constFind(groups.root(i));
        if (it != index.constEnd())
            result[*it].ids.append(people[i].id);
    }
    for (int g = 0; g < result.size(); ++g) {
        std::sort(result[g].ids.begin(), result[g].ids.end());
        for (int r = 0; r < kReasons.size(); ++r)
            if (reasons[size_t(g)].contains(r))
                result[g].reasons.append(kReasons[r]);
    }
    std::sort(result.begin(), result.end(),
              [](const DuplicateFinder::Group& a, const DuplicateFinder::Group& b) { return a.ids.front() < b.ids.front(); });
    return result;
}

}  // namespace

QList<DuplicateFinder::Group> DuplicateFinder::Find(Connection& connection)
{
    std::unique_ptr<RowCursor> rows = connection.backend().queryInSteps(QStringLiteral(
        "SELECT \"ContactID\", \"FirstName\", \"LastName\", \"CompanyName\", \"EmailName\", \"WorkPhone\", "
        "\"HomePhone\", \"MobilePhone\", \"Address\", \"PostalCode\", \"Birthdate\" FROM \"Contacts\""));
    std::vector<Person> people;
    std::array<QByteArrayView, 10> cells;
    while (rows->next()) {
        rows->beginRow();
        for (int i = 0; i < 10; ++i)
            cells[size_t(i)] = rows->bytes(i + 1);
        people.push_back(personOf(rows->integer(0), cells));
        rows->endRow();
    }
    return find(people);
}

QList<DuplicateFinder::Group> DuplicateFinder::Find(const std::vector<Contact>& contacts)
{
    std::vector<Person> people;
    people.reserve(contacts.size());
    for (const Contact& c : contacts) {
        const std::array<QByteArray, 10> texts = {c.firstName.toUtf8(), c.lastName.toUtf8(),    c.company.toUtf8(),
                                                  c.email.toUtf8(),     c.workPhone.toUtf8(),   c.homePhone.toUtf8(),
                                                  c.mobilePhone.toUtf8(), c.address.toUtf8(),   c.postalCode.toUtf8(),
                                                  c.birthdate.toUtf8()};
        std::array<QByteArrayView, 10> cells;
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = texts[i];
        people.push_back(personOf(c.id, cells));
    }
    return find(people);
}

std::string DuplicateFinder::FoldName(const QString& text)
{
    return fold(text.toUtf8());
}

std::string DuplicateFinder::PhoneKey(const QString& text)
{
    return phoneKey(text.toUtf8());
}

bool DuplicateFinder::IsRoleAddress(const QString& email)
{
    const QString trimmed = email.trimmed().toLower();
    const qsizetype at = trimmed.indexOf(u'@');
    return at > 0 && isRole(trimmed.left(at).toStdString());
}

double DuplicateFinder::JaroWinkler(const std::string& a, const std::string& b)
{
    if (a == b)
        return 1.0;
    const size_t la = a.size();
    const size_t lb = b.size();
    if (la == 0 || lb == 0)
        return 0.0;
    const size_t range = std::max(la, lb) / 2 > 0 ? std::max(la, lb) / 2 - 1 : 0;
    std::vector<char> matchedA(la, 0), matchedB(lb, 0);
    size_t matches = 0;
    for (size_t i = 0; i < la; ++i) {
        const size_t from = i > range ? i - range : 0;
        const size_t to = std::min(i + range + 1, lb);
        for (size_t j = from; j < to; ++j)
            if (!matchedB[j] && a[i] == b[j]) {
                matchedA[i] = matchedB[j] = 1;
                ++matches;
                break;
            }
    }
    if (matches == 0)
        return 0.0;
    size_t transpositions = 0;
    for (size_t i = 0, j = 0; i < la; ++i) {
        if (!matchedA[i])
            continue;
        while (!matchedB[j])
            ++j;
        if (a[i] != b[j])
            ++transpositions;
        ++j;
    }
    const double m = double(matches);
    const double jaro = (m / double(la) + m / double(lb) + (m - double(transpositions) / 2.0) / m) / 3.0;
    size_t prefix = 0;
    while (prefix < 4 && prefix < la && prefix < lb && a[prefix] == b[prefix])
        ++prefix;
    return jaro + double(prefix) * 0.1 * (1.0 - jaro);
}
