#include "VCardReader.h"

#include "ContactFields.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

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
    QList<Address> addresses;

    void set(const QString& column, const QString& value)
    {
        if (!value.isEmpty())
            record.values.insert(column, value);
    }
    bool isEmpty(const QString& column) const { return record.values.value(column).toString().isEmpty(); }
    void warn(int line, const QString& text) { warnings->append({line, text}); }
};

using Mapper = void (*)(const VCardLine&, Card&);

void mapN(const VCardLine& line, Card& card)
{
    const QStringList parts = line.splitValue(u';');
    const QString family = parts.value(0);
    const QString given = parts.value(1);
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
    card.organisation = line.splitValue(u';').value(0);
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

void mapTel(const VCardLine& line, Card& card)
{
    QString number = line.text().trimmed();
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = number.mid(4);
    if (number.isEmpty())
        return;
    auto typed = [&](const char* type) { return line.hasType(QLatin1String(type)); };
    auto fill = [&](const QString& column) {
        if (!card.isEmpty(column))
            return false;
        card.set(column, number);
        return true;
    };
    if (typed("fax")) {
        fill(kFaxNumber);
    } else if (typed("cell") || typed("mobile") || typed("iphone")) {
        fill(kMobilePhone);
    } else if (typed("pager")) {
        return;  // no place for it
    } else if (typed("work")) {
        if (fill(kWorkPhone))
            card.workPhone = number;
    } else if (typed("home")) {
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
    address.work = line.hasType(QStringLiteral("work"));
    address.home = line.hasType(QStringLiteral("home"));
    card.addresses.append(address);
}

// yyyy-MM-dd or yyyyMMdd, with or without a time after "T"; --MM-DD and --MMDD have no year.
void mapBday(const VCardLine& line, Card& card)
{
    const QString value = line.text().trimmed();
    if (value.isEmpty())
        return;
    QString datePart = value.section(u'T', 0, 0).trimmed();
    if (datePart.startsWith(QLatin1String("--"))) {
        card.warn(line.line,
                  QStringLiteral("the birthday \"%1\" has no year; the birthdate was left empty.").arg(value));
        return;
    }
    QDate date = QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::fromString(datePart, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        date = QDate::fromString(datePart, QStringLiteral("yyyy-M-d"));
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

const QHash<QString, Mapper>& mappers()
{
    static const QHash<QString, Mapper> table = {
        {QStringLiteral("N"), mapN},           {QStringLiteral("FN"), mapFn},
        {QStringLiteral("ORG"), mapOrg},       {QStringLiteral("TITLE"), mapTitle},
        {QStringLiteral("EMAIL"), mapEmail},   {QStringLiteral("TEL"), mapTel},
        {QStringLiteral("ADR"), mapAdr},       {QStringLiteral("BDAY"), mapBday},
        {QStringLiteral("NOTE"), mapNote},     {QStringLiteral("CATEGORIES"), mapCategories},
        {QStringLiteral("PRODID"), mapProdid},
    };
    return table;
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
    const Address* chosen = &card.addresses.first();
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
    QStringList lines;
    for (int part : {0, 2, 1})
        if (!chosen->parts[part].isEmpty())
            lines.append(chosen->parts[part]);
    card.set(QStringLiteral("Address"), lines.join(u'\n'));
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
    Card card;
    card.record.line = line;
    card.warnings = &warnings;
    const QHash<QString, Mapper>& table = mappers();
    for (const VCardLine& property : lines) {
        if (const Mapper mapper = table.value(property.name))
            mapper(property, card);
        else if (property.name.startsWith(QLatin1String("X-TELVARIN-")))
            mapTelvarin(property, card);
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
        try {
            if (!m_lines.next(line)) {
                if (m_cards == 0 && !m_skipping)
                    throw FormatError(0, QStringLiteral("The file holds no vCard (no BEGIN:VCARD line)."));
                return false;
            }
        } catch (const FormatError&) {
            if (m_skipping)
                continue;
            m_skipping = true;
            throw;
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
    QList<VCardLine> properties;
    for (;;) {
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
        properties.append(line);
    }
    record = toRecord(properties, begin, warnings);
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
