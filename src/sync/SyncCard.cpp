#include "SyncCard.h"

#include "SyncError.h"
#include "formats/ContactExporter.h"
#include "formats/ContactFields.h"
#include "formats/FormatError.h"
#include "formats/vcard/VCardLineReader.h"
#include "formats/vcard/VCardReader.h"
#include "formats/vcard/VCardWriter.h"

#include <QDate>
#include <QSet>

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
    ImportWarnings warnings;
    const ContactRecord record = VCardReader::toRecord(lines, 1, warnings, &unmapped);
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
        if (mapped.contains(line.name) && !unmappedLines.contains(line.line))
            continue;
        writeLine(writer, line);
    }
    return card;
}

QByteArray SyncCard::write(const SyncFields& fields, const QString& uid, const QByteArray& kept)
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
    QList<VCardLine> keptLines = linesOf(kept);

    QByteArray out;
    out.reserve(own.size() + kept.size() + 16);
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
