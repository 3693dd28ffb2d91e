#include "VCardReader.h"

#include "ContactFields.h"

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

struct Address {
    QStringList parts;  // post-office box, extended, street, city, region, postal code, country
    bool work = false;
    bool home = false;
};

// What the mappers gather from one card; finish() settles the choices that need the whole card.
struct Card {
    ContactRecord record;
    ImportWarnings* warnings = nullptr;
    bool hasName = false;  // an N property with a family or given name: FN is then only for show
    QString formattedName;
    QString organisation;
    bool hasEmail = false;
    bool fromTelvarin = false;  // PRODID says Telvarin wrote it: phones are exactly as stored
    QString workPhone;          // the typed work voice number, before its extension is split off
    QVarLengthArray<Address, 2> addresses;

    void set(const QString& column, QString value)
    {
        if (!value.isEmpty())
            record.values.insert(column, QVariant(std::move(value)));
    }
    bool isEmpty(const QString& column) const { return !record.values.contains(column); }  // set() keeps no empties
    void warn(int line, const QString& text) { warnings->append({line, text}); }
};

using Mapper = void (*)(const VCardLine&, Card&);

void mapN(const VCardLine& line, Card& card)
{
    const QString family = line.component(0, u';');
    const QString given = line.component(1, u';');
    card.set(kLastName, family);
    card.set(kFirstName, given);
    card.hasName = card.hasName || !family.isEmpty() || !given.isEmpty();
}

void mapFn(const VCardLine& line, Card& card)
{
    card.formattedName = line.text();
}

void mapOrg(const VCardLine& line, Card& card)
{
    card.organisation = line.component(0, u';');
    card.set(QStringLiteral("CompanyName"), card.organisation);
}

void mapTitle(const VCardLine& line, Card& card)
{
    card.set(QStringLiteral("Title"), line.text());
}

void mapEmail(const VCardLine& line, Card& card)
{
    if (card.hasEmail)
        return;
    QString address = line.text().trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    card.hasEmail = !address.isEmpty();
    card.set(QStringLiteral("EmailName"), address);
}

enum PhoneType { Fax = 1, Cell = 2, Pager = 4, Work = 8, Home = 16 };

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

void mapTel(const VCardLine& line, Card& card)
{
    QString number = line.text().trimmed();
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = number.mid(4);
    if (number.isEmpty())
        return;
    auto fill = [&](const QString& column) {
        if (!card.isEmpty(column))
            return false;
        card.set(column, number);
        return true;
    };
    const int types = phoneTypes(line);
    if (types & Fax) {
        fill(kFaxNumber);
    } else if (types & Cell) {
        fill(kMobilePhone);
    } else if (types & Pager) {
        return;  // no place for it
    } else if (types & Work) {
        if (fill(kWorkPhone))
            card.workPhone = number;
    } else if (types & Home) {
        fill(kHomePhone);
    } else {
        fill(kWorkPhone) || fill(kHomePhone) || fill(kMobilePhone);
    }
}

void mapAdr(const VCardLine& line, Card& card)
{
    Address address;
    address.parts = line.splitValue(u';');
    while (address.parts.size() < 7)
        address.parts.append(QString());
    if (address.parts.join(QString()).trimmed().isEmpty())
        return;  // an empty address never wins over one with something in it
    address.work = line.hasType(QStringLiteral("work"));
    address.home = line.hasType(QStringLiteral("home"));
    card.addresses.append(address);
}

// Digits only, as a number; -1 for anything else. QDate::fromString reads its format anew on every
// call, which a file of many birthdays feels.
int number(QStringView digits)
{
    if (digits.isEmpty())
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

// yyyy-MM-dd or yyyyMMdd, with or without a time after "T"; --MM-DD and --MMDD have no year.
void mapBday(const VCardLine& line, Card& card)
{
    const QString value = line.text().trimmed();
    if (value.isEmpty())
        return;
    const QStringView datePart = QStringView(value).left(value.indexOf(u'T')).trimmed();
    if (datePart.startsWith(QLatin1String("--"))) {
        card.warn(line.line,
                  QStringLiteral("the birthday \"%1\" has no year; the birthdate was left empty.").arg(value));
        return;
    }
    const QDate date = isoDate(datePart);
    if (!date.isValid()) {
        card.warn(line.line,
                  QStringLiteral("the birthday \"%1\" is not a date; the birthdate was left empty.").arg(value));
        return;
    }
    // Some address books keep a birthday without a year under a year they name in a parameter.
    const QStringList omitted = line.parameter(QStringLiteral("X-APPLE-OMIT-YEAR"));
    if (!omitted.isEmpty() && omitted.first().toInt() == date.year()) {
        card.warn(line.line,
                  QStringLiteral("the birthday \"%1\" has no year; the birthdate was left empty.").arg(value));
        return;
    }
    card.record.values.insert(ContactFields::Birthdate, date);
}

void mapNote(const VCardLine& line, Card& card)
{
    card.set(QStringLiteral("Notes"), line.text());
}

void mapCategories(const VCardLine& line, Card& card)
{
    if (!card.record.contactType.isEmpty())
        return;
    for (const QString& category : line.splitValue(u',')) {
        if (!category.trimmed().isEmpty()) {
            card.record.contactType = category.trimmed();
            return;
        }
    }
}

void mapProdid(const VCardLine& line, Card& card)
{
    card.fromTelvarin = line.value.contains(QLatin1String("//Telvarin//"));
}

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
}

// The mapper of a property, or none. Every line of every card asks, so no hashing: the names
// differ in length or first letter nearly everywhere.
Mapper mapperFor(const QString& name)
{
    static const std::pair<QLatin1StringView, Mapper> table[] = {
        {QLatin1StringView("N"), mapN},           {QLatin1StringView("FN"), mapFn},
        {QLatin1StringView("ORG"), mapOrg},       {QLatin1StringView("TITLE"), mapTitle},
        {QLatin1StringView("EMAIL"), mapEmail},   {QLatin1StringView("TEL"), mapTel},
        {QLatin1StringView("ADR"), mapAdr},       {QLatin1StringView("BDAY"), mapBday},
        {QLatin1StringView("NOTE"), mapNote},     {QLatin1StringView("CATEGORIES"), mapCategories},
        {QLatin1StringView("PRODID"), mapProdid},
    };
    for (const auto& [key, mapper] : table)
        if (key.size() == name.size() && key.front() == name.front() && key == name)
            return mapper;
    if (name.startsWith(QLatin1String("X-TELVARIN-")))
        return mapTelvarin;
    return nullptr;
}

// "Last, First", else the last word is the family name.
void splitFormattedName(Card& card)
{
    const QString name = card.formattedName.trimmed();
    if (name.isEmpty() || name == card.organisation)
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

void chooseAddress(Card& card)
{
    if (card.addresses.isEmpty())
        return;
    const Address* chosen = &card.addresses.front();
    for (const Address& address : card.addresses)
        if (address.work) {
            chosen = &address;
            break;
        }
    if (!chosen->work)
        for (const Address& address : card.addresses)
            if (address.home) {
                chosen = &address;
                break;
            }
    const QStringList& parts = chosen->parts;
    if (parts[0].isEmpty() && parts[1].isEmpty()) {
        card.set(QStringLiteral("Address"), parts[2]);  // the street alone, as nearly every card has it
    } else {
        QStringList lines;
        for (int part : {0, 2, 1})
            if (!parts[part].isEmpty())
                lines.append(parts[part]);
        card.set(QStringLiteral("Address"), lines.join(u'\n'));
    }
    card.set(QStringLiteral("City"), chosen->parts[3]);
    card.set(QStringLiteral("StateOrProvince"), chosen->parts[4]);
    card.set(QStringLiteral("PostalCode"), chosen->parts[5]);
    card.set(QStringLiteral("Country"), chosen->parts[6]);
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

VCardReader VCardReader::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(0, QStringLiteral("The file \"%1\" cannot be read: %2.").arg(path, file.errorString()));
    return VCardReader(file.readAll());
}

ContactRecord VCardReader::toRecord(const QList<VCardLine>& lines, int line, ImportWarnings& warnings)
{
    return toRecord(lines.constData(), lines.size(), line, warnings);
}

ContactRecord VCardReader::toRecord(const VCardLine* lines, qsizetype count, int line, ImportWarnings& warnings)
{
    Card card;
    card.record.line = line;
    card.record.values.reserve(16);
    card.warnings = &warnings;
    for (const VCardLine& property : std::span(lines, size_t(count))) {
        if (const Mapper mapper = mapperFor(property.name))
            mapper(property, card);
    }
    if (!card.hasName)
        splitFormattedName(card);
    if (!card.fromTelvarin)
        splitExtension(card);
    chooseAddress(card);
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
        } catch (const FormatError&) {
            if (m_skipping)
                continue;
            m_skipping = true;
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
            break;
        }
        if (!m_skipping) {
            m_skipping = true;
            throw FormatError(line.line, QStringLiteral("\"%1\" stands outside a card; a vCard file holds BEGIN:VCARD "
                                                        "… END:VCARD only.")
                                             .arg(line.name));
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
                throw FormatError(begin, QStringLiteral("the card that begins here has no END:VCARD; the file is "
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
            throw FormatError(begin, QStringLiteral("the card that begins here has no END:VCARD before the next card "
                                                    "on line %1.")
                                         .arg(line.line));
        }
        ++used;
    }
    record = toRecord(properties.constData(), used, begin, warnings);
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
