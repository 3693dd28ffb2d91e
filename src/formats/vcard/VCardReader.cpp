#include "VCardReader.h"

#include "formats/ContactFields.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <span>

namespace {

const QString kFirstName = QStringLiteral("FirstName");
const QString kLastName = QStringLiteral("LastName");
const QString kWorkPhone = QStringLiteral("WorkPhone");
const QString kWorkExtension = QStringLiteral("WorkExtension");
const QString kHomePhone = QStringLiteral("HomePhone");
const QString kMobilePhone = QStringLiteral("MobilePhone");
const QString kFaxNumber = QStringLiteral("FaxNumber");

// A value of the card that competes for a field: the first of the file wins (as every program
// writes its preferred value first; a PREF mark elsewhere is not followed, so that one rule holds
// for every property).
struct Candidate {
    QString value;
    int line = 0;
    QString label;  // what it is, for Notes when it does not win ("Home phone", "E-mail")
    QString why;    // the warning when it goes to Notes, where the usual one would mislead
};

struct Phone {
    Candidate candidate;
    int types = 0;
};

struct Address {
    QStringList parts;  // post-office box, extended, street, city, region, postal code, country
    int line = 0;
    bool work = false;
    bool home = false;
};

enum PhoneType { Fax = 1, Cell = 2, Pager = 4, Work = 8, Home = 16 };

// What the mappers gather from one card; finish() settles the choices that need the whole card.
struct Card {
    ContactRecord record;
    ImportWarnings* warnings = nullptr;
    VCardReader::Tally* tally = nullptr;
    QString family, given;  // of the chosen N
    bool hasN = false;
    bool isCompany = false;  // KIND:org: FN names the company, not a person
    QList<Candidate> formattedNames, organisations, titles, emails, birthdays, spouses, notes, addressLabels;
    QStringList children;
    QList<Phone> phones;
    QVarLengthArray<Address, 2> addresses;
    QList<Candidate> extras;              // for Notes, in the order of the file
    QHash<QString, QString> groupLabels;  // group → its X-ABLabel
    bool fromTelvarin = false;            // PRODID says Telvarin wrote it: phones and names exactly as stored
    QList<int>* unmapped = nullptr;       // when set, what has no field is listed here instead of put in Notes
    QHash<QString, int>* sources = nullptr;  // when set, the line each field was filled from
    QString workPhone;                    // the typed work voice number, before its extension is split off

    void set(const QString& column, QString value)
    {
        if (!value.isEmpty())
            record.values.insert(column, QVariant(std::move(value)));
    }
    // `value` into `column`, from the property at `line`.
    void fill(const QString& column, QString value, int line)
    {
        if (value.isEmpty())
            return;
        set(column, std::move(value));
        if (sources)
            sources->insert(column, line);
    }
    bool isEmpty(const QString& column) const { return !record.values.contains(column); }  // set() keeps no empties
    void warn(int line, const QString& text) { warnings->append({line, text}); }
    void extra(const VCardLine& line, const QString& label, const QString& value)
    {
        if (!value.trimmed().isEmpty())
            extras.append({value.trimmed(), line.line, label, {}});
    }
    void leaveOut(const VCardLine& line, const QString& what)
    {
        if (unmapped) {
            unmapped->append(line.line);
            return;
        }
        warn(line.line,
             QCoreApplication::translate("VCardReader", "%1 was left out: Telvarin has no place for it.").arg(what));
        if (tally)
            ++tally->leftOut;
    }
};

Candidate candidateOf(const VCardLine& line, QString value, const QString& label)
{
    return {std::move(value), line.line, label, {}};
}

// "_$!<Spouse>!$_" as address books write their own labels, "Spouse" as people do.
QString cleanLabel(QString label)
{
    if (label.startsWith(QLatin1String("_$!<")) && label.endsWith(QLatin1String(">!$_")))
        label = label.mid(4, label.size() - 8);
    return label.trimmed();
}

// The label a grouped property carries (item1.X-ABLabel), else `fallback`.
QString labelOf(const VCardLine& line, const Card& card, const QString& fallback)
{
    const QString label = line.group.isEmpty() ? QString() : card.groupLabels.value(line.group.toUpper());
    return label.isEmpty() ? fallback : label;
}

using Mapper = void (*)(const VCardLine&, Card&);

void mapN(const VCardLine& line, Card& card)
{
    const QStringList parts = line.splitValue(u';');
    if (card.hasN) {
        card.extra(line, QStringLiteral("Name"), parts.join(u' ').simplified());
        return;
    }
    card.hasN = true;
    card.family = parts.value(0);
    card.given = parts.value(1);
    card.extra(line, QCoreApplication::translate("VCardReader", "Middle name"), parts.value(2));
    card.extra(line, QCoreApplication::translate("VCardReader", "Name prefix"), parts.value(3));
    card.extra(line, QCoreApplication::translate("VCardReader", "Name suffix"), parts.value(4));
}

void mapFn(const VCardLine& line, Card& card)
{
    card.formattedNames.append(candidateOf(line, line.text(), QStringLiteral("Name")));
}

void mapOrg(const VCardLine& line, Card& card)
{
    const QStringList parts = line.splitValue(u';');
    card.organisations.append(candidateOf(line, parts.value(0), QStringLiteral("Company")));
    for (qsizetype i = 1; i < parts.size(); ++i)
        card.extra(line, QStringLiteral("Department"), parts[i]);
}

void mapTitle(const VCardLine& line, Card& card)
{
    card.titles.append(candidateOf(line, line.text(), QStringLiteral("Title")));
}

void mapEmail(const VCardLine& line, Card& card)
{
    QString address = line.text().trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    if (!address.isEmpty())
        card.emails.append(candidateOf(line, address, labelOf(line, card, QStringLiteral("E-mail"))));
}

// The kinds a TEL line's types name, gathered in one pass over its parameters.
int phoneTypes(const VCardLine& line)
{
    static const std::pair<QLatin1StringView, int> kinds[] = {
        {QLatin1StringView("fax"), Fax},     {QLatin1StringView("cell"), Cell},   {QLatin1StringView("mobile"), Cell},
        {QLatin1StringView("iphone"), Cell}, {QLatin1StringView("pager"), Pager}, {QLatin1StringView("work"), Work},
        {QLatin1StringView("home"), Home}};
    int types = 0;
    for (const VCardParameter& parameter : line.parameters) {
        if (parameter.name != QLatin1String("TYPE"))
            continue;
        for (const QString& value : parameter.values)
            for (const auto& [name, kind] : kinds)
                if (value.size() == name.size() && value.compare(name, Qt::CaseInsensitive) == 0)
                    types |= kind;
    }
    return types;
}

QString phoneLabel(int types)
{
    if (types & Fax)
        return types & Home ? QCoreApplication::translate("VCardReader", "Home fax") : QStringLiteral("Fax");
    if (types & Cell)
        return QStringLiteral("Mobile");
    if (types & Pager)
        return QStringLiteral("Pager");
    if (types & Work)
        return QCoreApplication::translate("VCardReader", "Work phone");
    if (types & Home)
        return QCoreApplication::translate("VCardReader", "Home phone");
    return QStringLiteral("Phone");
}

void mapTel(const VCardLine& line, Card& card)
{
    QString number = line.text().trimmed();
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = number.mid(4);
    if (number.isEmpty())
        return;
    const int types = phoneTypes(line);
    card.phones.append({candidateOf(line, number, labelOf(line, card, phoneLabel(types))), types});
}

void mapAdr(const VCardLine& line, Card& card)
{
    Address address;
    address.parts = line.splitValue(u';');
    while (address.parts.size() < 7)
        address.parts.append(QString());
    if (address.parts.join(QString()).trimmed().isEmpty())
        return;  // an empty address never wins over one with something in it
    address.line = line.line;
    address.work = line.hasType(QStringLiteral("work"));
    address.home = line.hasType(QStringLiteral("home"));
    card.addresses.append(address);
}

void mapBday(const VCardLine& line, Card& card)
{
    QString value = line.text().trimmed();
    if (value.isEmpty())
        return;
    // Some address books keep a birthday without a year under a year they name in a parameter.
    const QStringList omitted = line.parameter(QStringLiteral("X-APPLE-OMIT-YEAR"));
    if (!omitted.isEmpty() && value.startsWith(omitted.first()) && value.size() >= omitted.first().size() + 6)
        value = QStringLiteral("--") + value.mid(omitted.first().size() + 1, 5);
    card.birthdays.append(candidateOf(line, value, QStringLiteral("Birthday")));
}

void mapNote(const VCardLine& line, Card& card)
{
    if (!line.text().isEmpty())
        card.notes.append(candidateOf(line, line.text(), QString()));
}

void mapCategories(const VCardLine& line, Card& card)
{
    for (const QString& category : line.splitValue(u',')) {
        if (category.trimmed().isEmpty())
            continue;
        if (card.record.contactType.isEmpty())
            card.record.contactType = category.trimmed();
        else
            card.extra(line, QStringLiteral("Category"), category);
    }
}

// The card's own identity, kept with the contact so that the card can be known again.
void mapUid(const VCardLine& line, Card& card)
{
    QString uid = line.text().trimmed();
    if (uid.startsWith(QLatin1String("urn:uuid:"), Qt::CaseInsensitive))
        uid = uid.mid(9);
    if (card.record.uid.isEmpty())
        card.record.uid = uid;
}

void mapProdid(const VCardLine& line, Card& card)
{
    card.fromTelvarin = line.value.contains(QLatin1String("//Telvarin//"));
}

void mapSpouse(const VCardLine& line, Card& card)
{
    card.spouses.append(candidateOf(line, line.text().trimmed(), QStringLiteral("Spouse")));
}

// RELATED;TYPE=spouse (4.0) and an address book's related names with their label.
void mapRelated(const VCardLine& line, Card& card)
{
    const QString value = line.text().trimmed();
    const QString label = labelOf(line, card, QString());
    if (line.hasType(QStringLiteral("spouse")) || label.compare(QLatin1String("spouse"), Qt::CaseInsensitive) == 0 ||
        label.compare(QLatin1String("wife"), Qt::CaseInsensitive) == 0 ||
        label.compare(QLatin1String("husband"), Qt::CaseInsensitive) == 0 ||
        label.compare(QLatin1String("partner"), Qt::CaseInsensitive) == 0)
        mapSpouse(line, card);
    else if (line.hasType(QStringLiteral("child")) || label.compare(QLatin1String("child"), Qt::CaseInsensitive) == 0)
        card.children.append(value);
    else
        card.extra(line, label.isEmpty() ? QStringLiteral("Related") : label, value);
}

// A printable form of an address: of its own only on a card with no ADR.
void mapLabel(const VCardLine& line, Card& card)
{
    if (!line.text().trimmed().isEmpty())
        card.addressLabels.append(
            candidateOf(line, line.text().trimmed(), QCoreApplication::translate("VCardReader", "Address label")));
}

void mapChild(const VCardLine& line, Card& card)
{
    if (!line.text().trimmed().isEmpty())
        card.children.append(line.text().trimmed());
}

void mapPicture(const VCardLine& line, Card& card)
{
    const QHash<QString, QString> kinds = {
        {QStringLiteral("PHOTO"), QCoreApplication::translate("VCardReader", "The picture (PHOTO)")},
        {QStringLiteral("LOGO"), QCoreApplication::translate("VCardReader", "The logo (LOGO)")},
        {QStringLiteral("SOUND"), QCoreApplication::translate("VCardReader", "The sound (SOUND)")},
        {QStringLiteral("KEY"), QCoreApplication::translate("VCardReader", "The key (KEY)")}};
    card.leaveOut(line, kinds.value(line.name));
}

// KIND:org (4.0) and an address book's X-ABShowAs:COMPANY: the card is a company's, FN its name.
void mapKind(const VCardLine& line, Card& card)
{
    const QString kind = line.text().trimmed();
    card.isCompany = kind.compare(QLatin1String("org"), Qt::CaseInsensitive) == 0 ||
                     kind.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0;
}

// Properties that describe the card rather than the person: nothing of them is for a reader.
void mapNothing(const VCardLine&, Card&) {}

// X-TELVARIN-<Column>: the fields another Telvarin wrote that vCard has no property for.
void mapTelvarin(const VCardLine& line, Card& card)
{
    static const QHash<QString, QString> columns = [] {
        QHash<QString, QString> byName;
        for (const QString& column : ContactFields::columns())
            if (!ContactFields::isDate(column))
                byName.insert(QStringLiteral("X-TELVARIN-") + column.toUpper(), column);
        return byName;
    }();
    const QString column = columns.value(line.name);
    if (!column.isEmpty())
        card.set(column, line.text());
    else
        card.extra(line, line.name, line.text());
}

// Everything else goes to Notes under a name a person reads.
void mapOther(const VCardLine& line, Card& card)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("URL"), QCoreApplication::translate("VCardReader", "Web page")},
        {QStringLiteral("NICKNAME"), QStringLiteral("Nickname")},
        {QStringLiteral("ROLE"), QStringLiteral("Role")},
        {QStringLiteral("ANNIVERSARY"), QStringLiteral("Anniversary")},
        {QStringLiteral("X-ANNIVERSARY"), QStringLiteral("Anniversary")},
        {QStringLiteral("X-MS-ANNIVERSARY"), QStringLiteral("Anniversary")},
        {QStringLiteral("X-EVOLUTION-ANNIVERSARY"), QStringLiteral("Anniversary")},
        {QStringLiteral("IMPP"), QCoreApplication::translate("VCardReader", "Instant messaging")},
        {QStringLiteral("GEO"), QStringLiteral("Position")},
        {QStringLiteral("TZ"), QCoreApplication::translate("VCardReader", "Time zone")},
        {QStringLiteral("GENDER"), QStringLiteral("Gender")},
        {QStringLiteral("LANG"), QStringLiteral("Language")},
        {QStringLiteral("X-ASSISTANT"), QStringLiteral("Assistant")},
        {QStringLiteral("X-MS-ASSISTANT"), QStringLiteral("Assistant")},
        {QStringLiteral("X-MANAGER"), QStringLiteral("Manager")},
        {QStringLiteral("X-MS-MANAGER"), QStringLiteral("Manager")},
    };
    card.extra(line, labelOf(line, card, names.value(line.name, line.name)), line.text());
}

// The mapper of a property. Every line of every card asks, so the common names are found without
// hashing: they differ in length or first letter nearly everywhere.
Mapper mapperFor(const QString& name)
{
    static const std::pair<QLatin1StringView, Mapper> table[] = {
        {QLatin1StringView("N"), mapN},           {QLatin1StringView("FN"), mapFn},
        {QLatin1StringView("ORG"), mapOrg},       {QLatin1StringView("TITLE"), mapTitle},
        {QLatin1StringView("EMAIL"), mapEmail},   {QLatin1StringView("TEL"), mapTel},
        {QLatin1StringView("ADR"), mapAdr},       {QLatin1StringView("BDAY"), mapBday},
        {QLatin1StringView("NOTE"), mapNote},     {QLatin1StringView("CATEGORIES"), mapCategories},
        {QLatin1StringView("PRODID"), mapProdid}, {QLatin1StringView("VERSION"), mapNothing},
        {QLatin1StringView("UID"), mapUid},       {QLatin1StringView("REV"), mapNothing},
        {QLatin1StringView("PHOTO"), mapPicture},
    };
    for (const auto& [key, mapper] : table)
        if (key.size() == name.size() && key.front() == name.front() && key == name)
            return mapper;
    static const QHash<QString, Mapper> others = {
        {QStringLiteral("LOGO"), mapPicture},
        {QStringLiteral("SOUND"), mapPicture},
        {QStringLiteral("KEY"), mapPicture},
        {QStringLiteral("X-SPOUSE"), mapSpouse},
        {QStringLiteral("X-MS-SPOUSE"), mapSpouse},
        {QStringLiteral("X-EVOLUTION-SPOUSE"), mapSpouse},
        {QStringLiteral("X-KADDRESSBOOK-X-SPOUSENAME"), mapSpouse},
        {QStringLiteral("RELATED"), mapRelated},
        {QStringLiteral("X-ABRELATEDNAMES"), mapRelated},
        {QStringLiteral("LABEL"), mapLabel},
        {QStringLiteral("X-MS-CHILD"), mapChild},
        {QStringLiteral("X-CHILD"), mapChild},
        {QStringLiteral("X-ABLABEL"), mapNothing},
        {QStringLiteral("X-ABSHOWAS"), mapKind},
        {QStringLiteral("X-ABUID"), mapNothing},
        {QStringLiteral("X-ABADR"), mapNothing},
        {QStringLiteral("KIND"), mapKind},
        {QStringLiteral("SORT-STRING"), mapNothing},
        {QStringLiteral("CLIENTPIDMAP"), mapNothing},
        {QStringLiteral("SOURCE"), mapNothing},
        {QStringLiteral("X-MS-OL-DESIGN"), mapNothing},
        {QStringLiteral("X-MS-OL-DEFAULT-POSTAL-ADDRESS"), mapNothing},
        {QStringLiteral("BEGIN"), mapNothing},
        {QStringLiteral("END"), mapNothing},
    };
    if (const Mapper mapper = others.value(name))
        return mapper;
    if (name.startsWith(QLatin1String("X-TELVARIN-")))
        return mapTelvarin;
    return mapOther;
}

// The winner goes to `column`; every other value to Notes.
void choose(Card& card, QList<Candidate>& candidates, const QString& column)
{
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (i == 0 && card.isEmpty(column))
            card.fill(column, candidates[i].value, candidates[i].line);
        else
            card.extras.append(candidates[i]);
    }
}

// Digits only, as a number; -1 for anything else, and for more digits than a date has.
// QDate::fromString reads its format anew on every call, which a file of many birthdays feels.
int number(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 6)
        return -1;
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// yyyy-MM-dd, yyyyMMdd or yyyy-M-d.
QDate isoDate(QStringView text)
{
    if (text.size() == 8)
        return QDate(number(text.first(4)), number(text.sliced(4, 2)), number(text.sliced(6, 2)));
    const qsizetype first = text.indexOf(u'-');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u'-', first + 1);
    if (first != 4 || second < 0)
        return QDate();
    return QDate(number(text.first(4)), number(text.sliced(5, second - 5)), number(text.sliced(second + 1)));
}

// yyyy-MM-dd or yyyyMMdd, with or without a time after "T"; --MM-DD and --MMDD have no year. A
// birthday that is no full date goes to Notes as written.
void chooseBirthday(Card& card)
{
    for (qsizetype i = 0; i < card.birthdays.size(); ++i) {
        const Candidate& birthday = card.birthdays[i];
        if (i > 0) {
            card.extras.append(birthday);
            continue;
        }
        const QString& value = birthday.value;
        const QStringView datePart = QStringView(value).left(value.indexOf(u'T')).trimmed();
        const QDate date = datePart.startsWith(QLatin1String("--")) ? QDate() : isoDate(datePart);
        if (date.isValid()) {
            card.record.values.insert(ContactFields::Birthdate, date);
            if (card.sources)
                card.sources->insert(ContactFields::Birthdate, birthday.line);
            continue;
        }
        Candidate note = birthday;
        note.why = (datePart.startsWith(QLatin1String("--"))
                        ? QCoreApplication::translate("VCardReader",
                                                      "the birthday \"%1\" has no year; the birthdate "
                                                      "was left empty and the birthday put in Notes.")
                        : QCoreApplication::translate("VCardReader",
                                                      "the birthday \"%1\" is not a date; the birthdate "
                                                      "was left empty and the birthday put in Notes."))
                       .arg(value);
        card.extras.append(note);
    }
}

// "Last, First", else the last word is the family name.
void splitFormattedName(Card& card, const QString& formattedName, const QString& organisation)
{
    const QString name = formattedName.trimmed();
    if (name.isEmpty() || name == organisation.trimmed())
        return;  // a company's card names the company, not a person
    if (const qsizetype comma = name.indexOf(u','); comma > 0) {
        card.set(kLastName, name.left(comma).trimmed());
        card.set(kFirstName, name.mid(comma + 1).trimmed());
        return;
    }
    const qsizetype space = name.lastIndexOf(u' ');
    if (space < 0) {
        card.set(kFirstName, name);
        return;
    }
    card.set(kFirstName, name.left(space).trimmed());
    card.set(kLastName, name.mid(space + 1).trimmed());
}

void chooseNames(Card& card)
{
    const QString formattedName = card.formattedNames.value(0).value;
    const QString organisation = card.organisations.value(0).value;
    // Telvarin's own card holds the names as stored; another program's are trimmed.
    card.set(kLastName, card.fromTelvarin ? card.family : card.family.trimmed());
    card.set(kFirstName, card.fromTelvarin ? card.given : card.given.trimmed());
    if (card.fromTelvarin || !card.isEmpty(kLastName) || !card.isEmpty(kFirstName))
        return;
    if (!card.isCompany)
        splitFormattedName(card, formattedName, organisation);
    // A company's card: the list shows it by the company's name, as an address book does.
    if (card.isEmpty(kLastName) && card.isEmpty(kFirstName))
        card.set(kLastName, formattedName.trimmed().isEmpty() ? organisation.trimmed() : formattedName.trimmed());
}

// Typed numbers take their fields first (work before home for the fax), untyped ones fill what is
// left, and the rest goes to Notes.
void choosePhones(Card& card)
{
    QVarLengthArray<bool, 8> used(card.phones.size(), false);
    auto take = [&](const QString& column, auto&& fits) {
        for (qsizetype i = 0; i < card.phones.size() && card.isEmpty(column); ++i) {
            if (used[i] || !fits(card.phones[i].types))
                continue;
            used[i] = true;
            card.fill(column, card.phones[i].candidate.value, card.phones[i].candidate.line);
            if (column == kWorkPhone)
                card.workPhone = card.phones[i].candidate.value;
        }
    };
    take(kFaxNumber, [](int t) { return (t & Fax) && (t & Work); });
    take(kFaxNumber, [](int t) { return (t & Fax) && !(t & Home); });
    take(kFaxNumber, [](int t) { return (t & Fax) != 0; });
    take(kMobilePhone, [](int t) { return !(t & Fax) && (t & Cell); });
    take(kWorkPhone, [](int t) { return !(t & (Fax | Cell | Pager)) && (t & Work); });
    take(kHomePhone, [](int t) { return !(t & (Fax | Cell | Pager)) && (t & Home); });
    auto untyped = [](int t) { return !(t & (Fax | Cell | Pager | Work | Home)); };
    take(kWorkPhone, untyped);
    take(kHomePhone, untyped);
    take(kMobilePhone, untyped);
    for (qsizetype i = 0; i < card.phones.size(); ++i)
        if (!used[i])
            card.extras.append(card.phones[i].candidate);
}

// "555 0100 x12", "555 0100 ext. 12", "+1-555-0100;ext=12" (a tel: URI).
void splitExtension(Card& card)
{
    static const QRegularExpression extension(
        QStringLiteral("^(.*?\\d.*?)[\\s,]*(?:;\\s*ext=|(?<![a-z])(?:ext(?:ension)?\\.?|x))\\s*(\\d+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (card.workPhone.isEmpty() || !card.isEmpty(kWorkExtension))
        return;
    // Only a number with letters or a semicolon in it can name an extension; most have none.
    if (std::none_of(card.workPhone.cbegin(), card.workPhone.cend(), [](QChar c) { return c.isLetter() || c == u';'; }))
        return;
    const QRegularExpressionMatch match = extension.match(card.workPhone);
    if (!match.hasMatch() || match.captured(1).trimmed().isEmpty())
        return;
    card.set(kWorkPhone, match.captured(1).trimmed());
    card.set(kWorkExtension, match.captured(2));
}

QString addressText(const QStringList& parts)
{
    QStringList pieces;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            pieces.append(part.trimmed());
    return pieces.join(QStringLiteral(", ")).replace(u'\n', QStringLiteral(", "));
}

// The work address, else the home one, else the first.
void chooseAddress(Card& card)
{
    if (card.addresses.isEmpty()) {
        card.extras += card.addressLabels;
        return;
    }
    auto rank = [](const Address& a) { return a.work ? 0 : a.home ? 1 : 2; };
    qsizetype chosenIndex = 0;
    for (qsizetype i = 1; i < card.addresses.size(); ++i)
        if (rank(card.addresses[i]) < rank(card.addresses[chosenIndex]))
            chosenIndex = i;
    for (qsizetype i = 0; i < card.addresses.size(); ++i) {
        const Address& other = card.addresses[i];
        if (i != chosenIndex)
            card.extras.append({addressText(other.parts),
                                other.line,
                                other.work   ? QCoreApplication::translate("VCardReader", "Work address")
                                : other.home ? QCoreApplication::translate("VCardReader", "Home address")
                                             : QStringLiteral("Address"),
                                {}});
    }
    const QStringList& parts = card.addresses[chosenIndex].parts;
    const int from = card.addresses[chosenIndex].line;
    if (parts[0].isEmpty() && parts[1].isEmpty()) {
        card.fill(QStringLiteral("Address"), parts[2], from);  // the street alone, as nearly every card has it
    } else {
        QStringList lines;
        for (int part : {0, 2, 1})
            if (!parts[part].isEmpty())
                lines.append(parts[part]);
        card.fill(QStringLiteral("Address"), lines.join(u'\n'), from);
    }
    card.fill(QStringLiteral("City"), parts[3], from);
    card.fill(QStringLiteral("StateOrProvince"), parts[4], from);
    card.fill(QStringLiteral("PostalCode"), card.fromTelvarin ? parts[5] : parts[5].trimmed(), from);
    card.fill(QStringLiteral("Country"), parts[6], from);
}

// The card's notes, then every value without a field of its own under a heading, each a warning.
void writeNotes(Card& card)
{
    QStringList notes;
    for (const Candidate& note : card.notes)
        notes.append(note.value);
    if (card.unmapped) {
        for (const Candidate& extra : card.extras)
            card.unmapped->append(extra.line);
    } else if (!card.extras.isEmpty()) {
        std::stable_sort(card.extras.begin(), card.extras.end(),
                         [](const Candidate& a, const Candidate& b) { return a.line < b.line; });
        QStringList lines{QCoreApplication::translate("VCardReader", "Also in the imported card:")};
        for (const Candidate& extra : card.extras) {
            lines.append(extra.label + QStringLiteral(": ") + extra.value);
            card.warn(extra.line, !extra.why.isEmpty()
                                      ? extra.why
                                      : QCoreApplication::translate(
                                            "VCardReader", "%1 \"%2\" has no field of its own; it was put in Notes.")
                                            .arg(extra.label, extra.value));
            if (card.tally)
                ++card.tally->toNotes;
        }
        notes.append(lines.join(u'\n'));
    }
    // One NOTE and nothing added to it: the field is that property's.
    if (card.notes.size() == 1 && notes.size() == 1)
        card.fill(QStringLiteral("Notes"), notes.first(), card.notes.first().line);
    else
        card.set(QStringLiteral("Notes"), notes.join(QStringLiteral("\n\n")));
}

bool isBegin(const VCardLine& line)
{
    return line.name == QLatin1String("BEGIN") &&
           line.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

bool isEnd(const VCardLine& line)
{
    return line.name == QLatin1String("END") &&
           line.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

}  // namespace

VCardReader::VCardReader(const QByteArray& data) : m_lines(data) {}

VCardReader::VCardReader(std::unique_ptr<QIODevice> device) : m_device(std::move(device)), m_lines(m_device.get()) {}

VCardReader VCardReader::fromFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw FormatError(0, QCoreApplication::translate("VCardReader", "The file \"%1\" cannot be read: %2.")
                                 .arg(path, file->errorString()));
    return VCardReader(std::move(file));
}

ContactRecord VCardReader::toRecord(const QList<VCardLine>& lines, int line, ImportWarnings& warnings,
                                    QList<int>* unmapped, QHash<QString, int>* sources)
{
    return toRecord(lines.constData(), lines.size(), line, warnings, nullptr, unmapped, sources);
}

ContactRecord VCardReader::toRecord(const VCardLine* lines, qsizetype count, int line, ImportWarnings& warnings,
                                    Tally* tally, QList<int>* unmapped, QHash<QString, int>* sources)
{
    Card card;
    card.unmapped = unmapped;
    card.sources = sources;
    card.record.line = line;
    card.record.values.reserve(16);
    card.warnings = &warnings;
    card.tally = tally;
    const std::span<const VCardLine> properties(lines, size_t(count));
    for (const VCardLine& property : properties)
        if (!property.group.isEmpty() && property.name == QLatin1String("X-ABLABEL"))
            card.groupLabels.insert(property.group.toUpper(), cleanLabel(property.text()));
    for (const VCardLine& property : properties)
        mapperFor(property.name)(property, card);
    chooseNames(card);
    choose(card, card.organisations, QStringLiteral("CompanyName"));
    choose(card, card.titles, QStringLiteral("Title"));
    choose(card, card.emails, QStringLiteral("EmailName"));
    choose(card, card.spouses, QStringLiteral("SpouseName"));
    if (!card.children.isEmpty() && card.isEmpty(QStringLiteral("ChildrenNames")))
        card.set(QStringLiteral("ChildrenNames"), card.children.join(QStringLiteral(", ")));
    chooseBirthday(card);
    choosePhones(card);
    if (!card.fromTelvarin)
        splitExtension(card);
    chooseAddress(card);
    writeNotes(card);
    return card.record;
}

bool VCardReader::next(ContactRecord& record, ImportWarnings& warnings)
{
    VCardLine line;
    // Up to BEGIN:VCARD; after a broken card, whatever is left of it is passed over.
    while (m_pendingBegin == 0) {
        bool more = false;
        try {
            more = m_lines.next(line);
        } catch (const FormatError& error) {
            if (m_skipping)
                continue;
            m_skipping = true;
            // A file whose first line is no vCard property (a picture, a web page) is no vCard file.
            if (!m_begun)
                throw FormatError(error.line(), error.message(), FormatError::Scope::File);
            throw;
        }
        if (!more) {
            if (m_cards == 0 && !m_skipping) {
                m_skipping = true;  // said once: a caller going on past errors meets the end
                throw FormatError(0, QStringLiteral("The file holds no vCard (no BEGIN:VCARD line)."));
            }
            return false;
        }
        if (isBegin(line)) {
            m_pendingBegin = line.line;
            m_begun = true;
            break;
        }
        if (!m_skipping) {
            m_skipping = true;
            throw FormatError(line.line,
                              u'"' + line.name +
                                  QStringLiteral("\" stands outside a card; a vCard file holds BEGIN:VCARD … END:VCARD "
                                                 "only."),
                              m_begun ? FormatError::Scope::Part : FormatError::Scope::File);
        }
    }
    m_skipping = false;
    ++m_cards;
    const int begin = m_pendingBegin;
    m_pendingBegin = 0;
    // The list keeps its room from card to card, and each line is read into its place.
    QList<VCardLine>& properties = m_properties;
    qsizetype used = 0;
    for (;;) {
        if (used == properties.size())
            properties.emplaceBack();
        VCardLine& line = properties[used];
        try {
            if (!m_lines.next(line)) {
                throw FormatError(begin,
                                  QCoreApplication::translate("VCardReader",
                                                              "the card that begins here has no END:VCARD; the file is "
                                                              "cut short."));
            }
        } catch (const FormatError&) {
            m_skipping = true;
            throw;
        }
        if (isEnd(line))
            break;
        if (isBegin(line)) {
            m_pendingBegin = line.line;  // the next card is sound as far as anyone knows
            throw FormatError(
                begin, QCoreApplication::translate("VCardReader",
                                                   "the card that begins here has no END:VCARD before the next card "
                                                   "on line %1.")
                           .arg(line.line));
        }
        ++used;
    }
    record = toRecord(properties.constData(), used, begin, warnings, &m_tally);
    return true;
}

QList<ContactRecord> VCardReader::readAll(ImportWarnings& warnings)
{
    QList<ContactRecord> records;
    ContactRecord record;
    while (next(record, warnings))
        records.append(record);
    return records;
}

QList<ContactRecord> VCardReader::readGood(ImportWarnings& warnings, QList<FormatError>& errors)
{
    QList<ContactRecord> records;
    ContactRecord record;
    for (;;) {
        try {
            if (!next(record, warnings))
                return records;
            records.append(record);
        } catch (const FormatError& error) {
            errors.append(error);
        }
    }
}
