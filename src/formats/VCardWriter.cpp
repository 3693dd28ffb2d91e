/*
 * Joins a property name with its parameters and a value into one UTF-8 content line, then folds it
 * into CRLF-ended physical lines of at most 75 octets, each continuation line starting with a
 * blank.
 */
#include "VCardWriter.h"

#include "VCardLine.h"

namespace {

constexpr qsizetype kLineOctets = 75;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void VCardWriter::property(QStringView nameAndParameters, QStringView escapedValue)
{
    QByteArray line = nameAndParameters.toUtf8();
    line.append(':');
    line.append(escapedValue.toUtf8());
    // Each physical line holds at most 75 octets; a continuation line's leading blank counts.
    qsizetype start = 0;
    qsizetype room = kLineOctets;
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        // A cut that falls on a UTF-8 continuation byte moves back to that character's lead byte,
        // so the whole character starts the next line; at least one octet always stays on the
        // line.
        while (cut > start + 1 && isContinuationByte(line[cut]))
            --cut;
        m_out.append(line.constData() + start, cut - start);
        m_out.append("\r\n ");
        start = cut;
        // Worked: 200 octets with no multi-byte characters give 75, then 74 and then 51 octets of
        // content, the last two each after a blank.
        room = kLineOctets - 1;
    }
    m_out.append(line.constData() + start, line.size() - start);
    m_out.append("\r\n");
}

void VCardWriter::structured(QStringView nameAndParameters, const QStringList& parts)
{
    QString value;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            value += u';';
        value += VCardText::escape(parts[i]);
    }
    property(nameAndParameters, value);
}

void VCardWriter::text(QStringView nameAndParameters, const QString& value)
{
    property(nameAndParameters, VCardText::escape(value));
}
