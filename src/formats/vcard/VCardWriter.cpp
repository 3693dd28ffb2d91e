#include "VCardWriter.h"

namespace {

constexpr qsizetype kLineOctets = 75;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Backslash, comma and semicolon behind a backslash, line breaks as "\n" (a CRLF is one); on the
// UTF-8 bytes: every character escaped is ASCII, so the bytes of other characters pass untouched.
void appendEscaped(QByteArray& line, QStringView value)
{
    const QByteArray utf8 = value.toUtf8();
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    for (; p < end; ++p) {
        switch (*p) {
            case '\\':
                line.append("\\\\", 2);
                break;
            case ',':
                line.append("\\,", 2);
                break;
            case ';':
                line.append("\\;", 2);
                break;
            case '\r':
                if (p + 1 < end && p[1] == '\n')
                    ++p;  // CRLF is one line break
                line.append("\\n", 2);
                break;
            case '\n':
                line.append("\\n", 2);
                break;
            case '\0':
                break;  // a NUL an older import let in: no reader takes a card with one
            default:
                line.append(*p);
        }
    }
}

}  // namespace

void VCardWriter::begin(QStringView nameAndParameters)
{
    m_line.clear();
    m_line.append(nameAndParameters.toLatin1());
    m_line.append(':');
}

void VCardWriter::end()
{
    // Each physical line holds at most 75 octets; a continuation line's leading blank counts.
    qsizetype start = 0;
    qsizetype room = kLineOctets;
    while (m_line.size() - start > room) {
        qsizetype cut = start + room;
        while (cut > start + 1 && isContinuationByte(m_line[cut]))
            --cut;
        m_out.append(m_line.constData() + start, cut - start);
        m_out.append("\r\n ", 3);
        start = cut;
        room = kLineOctets - 1;
    }
    m_out.append(m_line.constData() + start, m_line.size() - start);
    m_out.append("\r\n", 2);
}

void VCardWriter::property(QStringView nameAndParameters, QStringView escapedValue)
{
    begin(nameAndParameters);
    m_line.append(escapedValue.toUtf8());
    end();
}

void VCardWriter::structured(QStringView nameAndParameters, const QStringList& parts)
{
    begin(nameAndParameters);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            m_line.append(';');
        appendEscaped(m_line, parts[i]);
    }
    end();
}

void VCardWriter::text(QStringView nameAndParameters, const QString& value)
{
    begin(nameAndParameters);
    appendEscaped(m_line, value);
    end();
}
