#include "SyncCard.h"

#include "SyncError.h"
#include "formats/ContactExporter.h"
#include "formats/ContactFields.h"
#include "formats/FormatError.h"
#include "formats/vcard/VCardLineReader.h"
#include "formats/vcard/VCardReader.h"
#include "formats/vcard/VCardWriter.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// What Telvarin writes itself, or what describes one version of the card only.
bool isOwnProperty(const QString& name)
{
    static const QSet<QString> names = {QStringLiteral("BEGIN"), QStringLiteral("END"),   QStringLiteral("VERSION"),
                                        QStringLiteral("PRODID"), QStringLiteral("REV"),  QStringLiteral("UID"),
                                        QStringLiteral("FN")};
    return names.contains(name) || name.startsWith(QLatin1String("X-TELVARIN-"));
}

// Properties whose first parts are fields and whose further parts are kept.
bool isSharedProperty(const QString& name)
{
    return name == QLatin1String("N") || name == QLatin1String("ORG") || name == QLatin1String("CATEGORIES");
}

QChar separatorOf(const QString& name)
{
    return name == QLatin1String("CATEGORIES") ? u',' : u';';
}

// How many leading parts of a shared property are Telvarin's.
qsizetype ownParts(const QString& name)
{
    return name == QLatin1String("N") ? 2 : 1;
}

QString parameterText(const VCardParameter& parameter)
{
    QStringList values;
    for (const QString& value : parameter.values) {
        if (value.contains(u':') || value.contains(u';') || value.contains(u','))
            values.append(u'"' + QString(value).remove(u'"') + u'"');
        else
            values.append(value);
    }
    return parameter.name + u'=' + values.join(u',');
}

// The line's name and parameters; the encoding and charset are already applied to its value.
QString head(const VCardLine& line)
{
    QString text = line.group.isEmpty() ? line.name : line.group + u'.' + line.name;
    for (const VCardParameter& parameter : line.parameters) {
        if (parameter.name == QLatin1String("CHARSET"))
            continue;
        if (parameter.name == QLatin1String("ENCODING") && parameter.values.join(QString()).compare(
                                                                QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0)
            continue;
        text += u';' + parameterText(parameter);
    }
    return text;
}

// The raw value split at unescaped separators, the escapes left in place.
QStringList rawParts(const QString& value, QChar separator)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            part += c;
            part += value.at(++i);
        } else if (c == separator) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

QList<VCardLine> linesOf(const QByteArray& text)
{
    QList<VCardLine> lines;
    if (text.isEmpty())
        return lines;
    VCardLineReader reader(text);
    VCardLine line;
    while (reader.next(line))
        lines.append(line);
    return lines;
}

void writeLine(VCardWriter& writer, const VCardLine& line)
{
    writer.property(head(line), line.value);
}

// A property that gave a field is kept with this parameter naming the field's place on the card,
// so that the field is written back with the property's group and parameters.
const QString kPlaceParameter = QStringLiteral("X-TELVARIN-FIELD");

// Where a field goes on the card: every part of the address is one ADR.
QString placeOfField(const QString& field)
{
    static const QSet<QString> address = {QStringLiteral("Address"), QStringLiteral("City"),
                                          QStringLiteral("StateOrProvince"), QStringLiteral("PostalCode"),
                                          QStringLiteral("Country")};
    return address.contains(field) ? QStringLiteral("Address") : field;
}

// The place of a line the exporter wrote; empty for what has none of its own.
QString placeOfLine(const VCardLine& line)
{
    if (line.name == QLatin1String("TEL"))
        return line.hasType(QStringLiteral("fax"))    ? QStringLiteral("FaxNumber")
               : line.hasType(QStringLiteral("cell")) ? QStringLiteral("MobilePhone")
               : line.hasType(QStringLiteral("home")) ? QStringLiteral("HomePhone")
                                                      : QStringLiteral("WorkPhone");
    static const QHash<QString, QString> places = {
        {QStringLiteral("TITLE"), QStringLiteral("Title")},   {QStringLiteral("EMAIL"), QStringLiteral("EmailName")},
        {QStringLiteral("ADR"), QStringLiteral("Address")},   {QStringLiteral("BDAY"), QStringLiteral("Birthdate")},
        {QStringLiteral("NOTE"), QStringLiteral("Notes")},    {QStringLiteral("X-TELVARIN-SPOUSENAME"), QStringLiteral("SpouseName")}};
    return places.value(line.name);
}

// The exporter's line with the group, name and parameters of the card's own property; a value the
// card wrote as a URI (tel:, mailto:) stays one.
VCardLine withHeadOf(const VCardLine& property, const VCardLine& own)
{
    VCardLine line = property;
    line.value = own.value;
    for (const QLatin1StringView scheme : {QLatin1StringView("tel:"), QLatin1StringView("mailto:")})
        if (property.value.startsWith(scheme, Qt::CaseInsensitive) && !own.value.startsWith(scheme, Qt::CaseInsensitive))
            line.value = property.value.left(scheme.size()) + own.value;
    return line;
}

// The card for `fields`: the exporter's lines, a field's with its property's head where `places`
// has it, then the kept lines.
QByteArray compose(const SyncFields& fields, const QString& uid, QList<VCardLine> keptLines,
                   const QHash<QString, VCardLine>& places)
{
    ContactRecord record;
    record.uid = uid;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.key() == ContactFields::ContactType)
            record.contactType = it.value();
        else if (ContactFields::isDate(it.key()))
            record.values.insert(it.key(), QDate::fromString(it.value(), Qt::ISODate));
        else
            record.values.insert(it.key(), it.value());
    }
    QByteArray own;
    ContactExporter::appendVCard(own, record);

    QByteArray out;
    out.reserve(own.size() * 2 + 16);
    VCardWriter writer(out);
    out.append("BEGIN:VCARD\r\n");
    QSet<QString> shared;
    for (VCardLine& line : linesOf(own)) {
        if (line.name == QLatin1String("BEGIN") || line.name == QLatin1String("END"))
            continue;
        if (isSharedProperty(line.name)) {
            shared.insert(line.name);
            for (const VCardLine& other : keptLines) {
                if (other.name != line.name)
                    continue;
                // Telvarin's parts first, the card's further parts after them.
                const QChar separator = separatorOf(line.name);
                QStringList parts = rawParts(line.value, separator).mid(0, ownParts(line.name));
                const QStringList theirs = rawParts(other.value, separator);
                while (parts.size() < ownParts(line.name))
                    parts.append(QString());
                parts += theirs.mid(ownParts(line.name));
                VCardLine merged = other;
                merged.value = parts.join(separator);
                line = merged;
                break;
            }
        } else if (const auto place = places.constFind(placeOfLine(line)); place != places.cend()) {
            line = withHeadOf(*place, line);
        }
        writeLine(writer, line);
    }
    for (VCardLine& line : keptLines) {
        if (isSharedProperty(line.name)) {
            if (shared.contains(line.name))
                continue;
            // The field is empty now: the card's further parts stay, Telvarin's are emptied.
            const QChar separator = separatorOf(line.name);
            QStringList parts = rawParts(line.value, separator);
            for (qsizetype i = 0; i < ownParts(line.name) && i < parts.size(); ++i)
                parts[i].clear();
            line.value = parts.join(separator);
            if (line.name == QLatin1String("CATEGORIES") && line.value.startsWith(u','))
                line.value.remove(0, 1);
        }
        writeLine(writer, line);
    }
    out.append("END:VCARD\r\n");
    return out;
}

}  // namespace

SyncCard SyncCard::read(const QByteArray& vcard)
{
    QList<VCardLine> lines;
    try {
        VCardLineReader reader(vcard);
        VCardLine line;
        bool inCard = false;
        int depth = 0;
        while (reader.next(line)) {
            const bool begin = line.name == QLatin1String("BEGIN");
            const bool end = line.name == QLatin1String("END");
            if (!inCard) {
                if (begin && line.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0)
                    inCard = true;
                continue;
            }
            if (begin)
                ++depth;  // a card inside the card (AGENT): kept with its lines
            if (end && depth == 0)
                break;
            if (end)
                --depth;
            line.line = int(lines.size()) + 1;
            lines.append(line);
        }
        if (!inCard)
            throw FormatError(0, QStringLiteral("it holds no BEGIN:VCARD"));
    } catch (const FormatError& error) {
        throw SyncError(SyncError::Kind::Server, QStringLiteral("The server's card is no vCard: %1.").arg(error.message()));
    }

    QList<int> unmapped;
    QHash<QString, int> sources;
    ImportWarnings warnings;
    const ContactRecord record = VCardReader::toRecord(lines, 1, warnings, &unmapped, &sources);
    QHash<int, QString> placeOfSource;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        placeOfSource.insert(it.value(), placeOfField(it.key()));
    SyncCard card;
    card.uid = record.uid;
    for (auto it = record.values.cbegin(); it != record.values.cend(); ++it) {
        const QString text = it.value().typeId() == QMetaType::QDate ? it.value().toDate().toString(Qt::ISODate)
                                                                     : it.value().toString();
        if (!text.isEmpty())
            card.fields.insert(it.key(), text);
    }
    if (!record.contactType.isEmpty())
        card.fields.insert(ContactFields::ContactType, record.contactType);

    const QSet<int> unmappedLines(unmapped.cbegin(), unmapped.cend());
    VCardWriter writer(card.kept);
    for (const VCardLine& line : lines) {
        if (isOwnProperty(line.name))
            continue;
        if (isSharedProperty(line.name)) {
            const QStringList parts = rawParts(line.value, separatorOf(line.name));
            if (parts.size() > ownParts(line.name) && !parts.mid(ownParts(line.name)).join(QString()).isEmpty())
                writeLine(writer, line);
            continue;
        }
        // A property the mapping took into a field is written from the field; the rest as it came.
        static const QSet<QString> mapped = {QStringLiteral("TITLE"), QStringLiteral("EMAIL"),  QStringLiteral("TEL"),
                                             QStringLiteral("ADR"),   QStringLiteral("BDAY"),   QStringLiteral("NOTE"),
                                             QStringLiteral("LABEL"), QStringLiteral("X-SPOUSE"), QStringLiteral("X-MS-SPOUSE"),
                                             QStringLiteral("X-EVOLUTION-SPOUSE"), QStringLiteral("X-KADDRESSBOOK-X-SPOUSENAME"),
                                             QStringLiteral("X-MS-CHILD"), QStringLiteral("X-CHILD"),
                                             QStringLiteral("RELATED"), QStringLiteral("X-ABRELATEDNAMES")};
        if (mapped.contains(line.name) && !unmappedLines.contains(line.line)) {
            // Its value is the field's; its group and parameters are kept for writing the field back.
            if (const QString place = placeOfSource.value(line.line); !place.isEmpty()) {
                VCardLine marked = line;
                marked.parameters.append({kPlaceParameter, {place}});
                writeLine(writer, marked);
            }
            continue;
        }
        writeLine(writer, line);
    }
    return card;
}

QByteArray SyncCard::write(const SyncFields& fields, const QString& uid, const QByteArray& kept)
{
    QList<VCardLine> keptLines;
    QHash<QString, VCardLine> places;
    for (VCardLine& line : linesOf(kept)) {
        const auto marker = std::find_if(line.parameters.cbegin(), line.parameters.cend(),
                                         [](const VCardParameter& parameter) { return parameter.name == kPlaceParameter; });
        if (marker == line.parameters.cend()) {
            keptLines.append(std::move(line));
            continue;
        }
        const QString place = marker->values.value(0);
        line.parameters.erase(marker);
        places.insert(place, std::move(line));
    }
    const QByteArray plain = compose(fields, uid, keptLines, {});
    if (places.isEmpty())
        return plain;
    // The card's own heads must not change what the card reads as (an untyped number whose
    // neighbour went fills another box): where they would, the phones get the exporter's heads,
    // and failing that every field.
    const SyncFields readsAs = read(plain).fields;
    QHash<QString, VCardLine> withoutPhones = places;
    withoutPhones.removeIf([](const auto& place) { return place.value().name == QLatin1String("TEL"); });
    for (const QHash<QString, VCardLine>& heads : {places, withoutPhones}) {
        if (heads.isEmpty())
            break;
        QByteArray card = compose(fields, uid, keptLines, heads);
        if (read(card).fields == readsAs)
            return card;
    }
    return plain;
}
