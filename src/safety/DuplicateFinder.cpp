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
    std::string email;                  // lower case, trimmed; empty for a role address
    std::string domain;                 // of a company's address (not a free mail service)
    std::array<std::string, 3> phones;  // work, home, mobile keys
    std::string address;                // folded address and post code
    std::string birthdate;
};

const char* const kRoles[] = {"info",     "sales",     "admin",      "office",  "contact",  "support",   "hello",
                              "mail",     "enquiries", "enquiry",    "billing", "accounts", "team",      "noreply",
                              "no-reply", "webmaster", "postmaster", "service", "help",     "marketing", "hr",
                              "jobs",     "press",     "reception",  "orders",  "feedback", "careers",   "invoices"};
const char* const kFreeMail[] = {"gmail.com", "googlemail.com", "yahoo.com",   "hotmail.com", "outlook.com",
                                 "live.com",  "aol.com",        "icloud.com",  "me.com",      "gmx.de",
                                 "gmx.net",   "web.de",         "mail.com",    "proton.me",   "protonmail.com",
                                 "yandex.ru", "msn.com",        "example.com", "example.org", "yahoo.co.uk"};

// Blocks larger than these are shared (a family's mailbox, a switchboard): alone they pair no one.
constexpr size_t kSharedEmail = 4;
constexpr size_t kSharedPhone = 3;
constexpr size_t kTypoNames = 200;    // names of one first (or last) name in a company compared pairwise
constexpr size_t kWindow = 6;         // beyond that, neighbours in alphabetical order only
constexpr size_t kTypoPartners = 64;  // contacts of the correct spelling a misspelt one is held against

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
    if (std::any_of(email.begin(), email.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        const QByteArray lower = QString::fromUtf8(email.data(), qsizetype(email.size())).toLower().toUtf8();
        email.assign(lower.constData(), size_t(lower.size()));
    }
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
    explicit Grouping(size_t n) : m_parent(n) { std::iota(m_parent.begin(), m_parent.end(), 0u); }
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

const QStringList kReasons = {
    QStringLiteral("same e-mail address"),       QStringLiteral("same phone number"),
    QStringLiteral("same name and company"),     QStringLiteral("same name and address"),
    QStringLiteral("same name and birthday"),    QStringLiteral("same name and e-mail domain"),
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

// One letter wrong, missing, extra, or two neighbours swapped, but not the first letter: a typing
// slip rather than another name (Anna and Hanna are two people). Names of two letters have no room
// for a typo.
bool oneTypoApart(const std::string& a, const std::string& b)
{
    const std::string& s = a.size() <= b.size() ? a : b;
    const std::string& l = a.size() <= b.size() ? b : a;
    if (s.size() < 3 || l.size() < 4 || l.size() - s.size() > 1 || s[0] != l[0] || s == l)
        return false;
    size_t i = 0;
    while (i < s.size() && s[i] == l[i])
        ++i;
    if (s.size() == l.size()) {
        if (s.compare(i + 1, std::string::npos, l, i + 1, std::string::npos) == 0)
            return true;  // one letter wrong
        return i + 1 < s.size() && s[i] == l[i + 1] && s[i + 1] == l[i] &&
               s.compare(i + 2, std::string::npos, l, i + 2, std::string::npos) == 0;  // two swapped
    }
    return s.compare(i, std::string::npos, l, i + 1, std::string::npos) == 0;  // one letter more
}

enum class Agreement { None, Loose, Exact };

// Two parts of a name: the same, one missing or an initial of the other, or a typo apart.
Agreement partsAgree(const std::string& a, const std::string& b)
{
    if (a == b)
        return Agreement::Exact;
    if (a.empty() || b.empty())
        return Agreement::Loose;
    if ((a.size() == 1 && b[0] == a[0]) || (b.size() == 1 && a[0] == b[0]) || oneTypoApart(a, b))
        return Agreement::Loose;
    return Agreement::None;
}

// The names of two contacts: the same once folded (either way round), loosely alike (in one part an
// initial, a missing part or a typo, the other part the same), or not alike.
Agreement namesAgree(const Person& a, const Person& b)
{
    if (a.name.empty() || b.name.empty())
        return Agreement::Loose;
    if (a.name == b.name)
        return Agreement::Exact;
    const auto inOrder = [](const std::string& f1, const std::string& l1, const std::string& f2,
                            const std::string& l2) {
        const Agreement first = partsAgree(f1, f2);
        const Agreement last = partsAgree(l1, l2);
        return first != Agreement::None && last != Agreement::None &&
               (first == Agreement::Exact || last == Agreement::Exact);
    };
    return inOrder(a.first, a.last, b.first, b.last) || inOrder(a.first, a.last, b.last, b.first) ? Agreement::Loose
                                                                                                  : Agreement::None;
}

bool differ(const std::string& a, const std::string& b)
{
    return !a.empty() && !b.empty() && a != b;
}

bool anyPhone(const Person& p)
{
    return std::any_of(p.phones.begin(), p.phones.end(), [](const std::string& key) { return !key.empty(); });
}

bool sharePhone(const Person& a, const Person& b)
{
    for (const std::string& key : a.phones)
        if (!key.empty() && std::find(b.phones.begin(), b.phones.end(), key) != b.phones.end())
            return true;
    return false;
}

// What tells two people apart whose names are only loosely alike: a fact both have and that differs
// (a person has one birthday, one own address, and shares numbers with a copy of himself).
bool contradict(const Person& a, const Person& b)
{
    return differ(a.birthdate, b.birthdate) || differ(a.email, b.email) || differ(a.address, b.address) ||
           (anyPhone(a) && anyPhone(b) && !sharePhone(a, b));
}

// Members of one block that share a fact, joined unless their birthdays differ (a father and a son of
// one name at one address are two people). The dated ones first, so that an undated one joins one of
// them and never links two people of other birthdays.
template <typename FactOf>
void joinAlike(const std::vector<Person>& people, std::vector<uint32_t> members, FactOf factOf, Grouping& groups,
               int reason)
{
    std::stable_sort(members.begin(), members.end(), [&](uint32_t a, uint32_t b) {
        const std::string& fa = factOf(people[a]);
        const std::string& fb = factOf(people[b]);
        if (fa != fb)
            return fa < fb;
        return !people[a].birthdate.empty() && people[b].birthdate.empty();
    });
    std::vector<uint32_t> dated;  // the first of each birthday in the current run
    for (size_t i = 0; i < members.size();) {
        const std::string& fact = factOf(people[members[i]]);
        size_t j = i;
        while (j < members.size() && factOf(people[members[j]]) == fact)
            ++j;
        if (!fact.empty() && j - i > 1) {
            dated.clear();
            uint32_t undated = UINT32_MAX;
            for (size_t k = i; k < j; ++k) {
                const uint32_t m = members[k];
                const std::string& birthdate = people[m].birthdate;
                if (birthdate.empty()) {
                    if (!dated.empty())
                        groups.join(dated.front(), m, reason);
                    else if (undated != UINT32_MAX)
                        groups.join(undated, m, reason);
                    else
                        undated = m;
                    continue;
                }
                const auto same = std::find_if(dated.begin(), dated.end(),
                                               [&](uint32_t d) { return people[d].birthdate == birthdate; });
                if (same != dated.end())
                    groups.join(*same, m, reason);
                else
                    dated.push_back(m);
            }
        }
        i = j;
    }
}

// Within one company, contacts whose first names are the same and whose last names are a typo apart
// (or the other way round), unless another fact tells them apart. `part` is the name part that must
// be the same, `other` the one compared.
void joinTypos(const std::vector<Person>& people, std::vector<uint32_t> block, std::string Person::*part,
               std::string Person::*other, Grouping& groups)
{
    std::sort(block.begin(), block.end(), [&](uint32_t a, uint32_t b) {
        const Person& pa = people[a];
        const Person& pb = people[b];
        return pa.*part != pb.*part ? pa.*part < pb.*part : pa.*other < pb.*other;
    });
    // Runs of one name, their distinct other parts compared pairwise (a long run by neighbours only).
    struct Name {
        size_t from, to;  // members with this name in `block`
    };
    std::vector<Name> names;
    const auto joinNames = [&](const Name& x, const Name& y) {
        const Name& few = x.to - x.from <= y.to - y.from ? x : y;
        const Name& many = &few == &x ? y : x;
        for (size_t i = few.from; i < few.to; ++i)
            for (size_t j = many.from; j < many.to && j < many.from + kTypoPartners; ++j)
                if (!contradict(people[block[i]], people[block[j]])) {
                    groups.join(block[i], block[j], Typo);
                    break;
                }
    };
    for (size_t i = 0; i < block.size();) {
        const std::string& same = people[block[i]].*part;
        size_t j = i;
        names.clear();
        while (j < block.size() && people[block[j]].*part == same) {
            size_t k = j + 1;
            while (k < block.size() && people[block[k]].*part == same &&
                   people[block[k]].*other == people[block[j]].*other)
                ++k;
            names.push_back({j, k});
            j = k;
        }
        if (!same.empty()) {
            for (size_t x = 0; x < names.size(); ++x)
                for (size_t y = x + 1; y < names.size() && (names.size() <= kTypoNames || y <= x + kWindow); ++y)
                    if (oneTypoApart(people[block[names[x].from]].*other, people[block[names[y].from]].*other))
                        joinNames(names[x], names[y]);
        }
        i = j;
    }
}

QList<DuplicateFinder::Group> find(std::vector<Person>& people)
{
    Grouping groups(people.size());
    forEachBlock(people, one(&Person::email), [&](const std::vector<uint32_t>& block) {
        if (block.size() > kSharedEmail)
            return;
        for (size_t i = 1; i < block.size(); ++i)
            groups.join(block[0], block[i], Email);
    });
    // A number in any of the phone fields of one record and any of another's: a few sharing it pair
    // when their names are alike, more (a switchboard) only when their names are the same.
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
                for (size_t j = i + 1; j < block.size(); ++j) {
                    const Person& a = people[block[i]];
                    const Person& b = people[block[j]];
                    const Agreement names = namesAgree(a, b);
                    if (names == Agreement::Exact
                            ? !differ(a.birthdate, b.birthdate)
                            : names == Agreement::Loose && block.size() <= kSharedPhone && !contradict(a, b))
                        groups.join(block[i], block[j], Phone);
                }
        });
    // The same name: pairs only where another fact agrees.
    forEachBlock(people, one(&Person::name), [&](const std::vector<uint32_t>& block) {
        joinAlike(
            people, block, [](const Person& p) -> const std::string& { return p.company; }, groups, NameCompany);
        joinAlike(
            people, block, [](const Person& p) -> const std::string& { return p.address; }, groups, NameAddress);
        joinAlike(
            people, block, [](const Person& p) -> const std::string& { return p.birthdate; }, groups, NameBirthday);
        joinAlike(
            people, block, [](const Person& p) -> const std::string& { return p.domain; }, groups, NameDomain);
    });
    // A typo in the first or the last name within one company.
    forEachBlock(people, one(&Person::company), [&](const std::vector<uint32_t>& block) {
        joinTypos(people, block, &Person::first, &Person::last, groups);
        joinTypos(people, block, &Person::last, &Person::first, groups);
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
    std::sort(result.begin(), result.end(), [](const DuplicateFinder::Group& a, const DuplicateFinder::Group& b) {
        return a.ids.front() < b.ids.front();
    });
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
        const std::array<QByteArray, 10> texts = {c.firstName.toUtf8(),   c.lastName.toUtf8(),  c.company.toUtf8(),
                                                  c.email.toUtf8(),       c.workPhone.toUtf8(), c.homePhone.toUtf8(),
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
