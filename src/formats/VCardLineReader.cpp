/*
 * Turns vCard bytes into logical lines. physicalLine cuts one line at CR, LF or CRLF and moves
 * m_position and m_lineNumber. next skips blank lines, joins folded and soft-broken
 * quoted-printable continuations, and splits the head at the first unquoted colon into group, name
 * and parameters. It then decodes the value by the CHARSET and ENCODING parameters. Errors name
 * the line where the logical line began, not where it ended.
 */
#include "VCardLineReader.h"

#include "FormatError.h"
#include "TextCodec.h"

namespace {

// Returns -1 for anything but a hex digit, so the decoder can test both digits before it takes
// "=XX".
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Quoted-printable: "=XX" is a byte, "=" before a line break (left in by the joining of soft line
// breaks) is nothing, anything else stands for itself.
QByteArray decodeQuotedPrintable(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "=C3=A9" gives the bytes C3 A9; "=ZZ" fails the test and is kept as three characters.
        if (c == '=' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            bytes.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (c == '=' && i + 1 == text.size()) {
            break;  // a soft break at the very end
        } else {
            bytes.append(c);
        }
    }
    return bytes;
}

// Where the property's name and parameters end: the first colon outside double quotes; -1 if none.
qsizetype valueColon(QByteArrayView line)
{
    // The flag flips at each double quote, so in LABEL="a:b":value the first colon is skipped and
    // the third is found.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

bool containsQuotedPrintable(QByteArrayView head)
{
    // The search is case-insensitive and covers the whole head, so ENCODING=QUOTED-PRINTABLE and a
    // bare QUOTED-PRINTABLE both count.
    return QLatin1StringView(head.data(), head.size())
        .contains(QLatin1StringView("quoted-printable"), Qt::CaseInsensitive);
}

// Splits at `separator` outside double quotes.
QList<QByteArrayView> splitOutsideQuotes(QByteArrayView text, char separator)
{
    QList<QByteArrayView> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted) {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is always added: "a;;b" gives "a", "" and "b", and empty text gives one empty
    // part.
    parts.append(text.sliced(start));
    return parts;
}

QString unquote(QByteArrayView value)
{
    QByteArrayView trimmed = value.trimmed();
    // Quotes are removed only when they stand at both ends.
    if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"')
        trimmed = trimmed.sliced(1, trimmed.size() - 2);
    return TextCodec::utf8OrWindows1252(trimmed);
}

VCardParameter parseParameter(QByteArrayView text)
{
    VCardParameter parameter;
    const qsizetype equals = text.indexOf('=');
    QByteArrayView values;
    if (equals < 0) {
        // The 2.1 short form: a bare type (WORK, VOICE), or a bare encoding or charset value.
        const QByteArray bare = text.trimmed().toByteArray().toUpper();
        // A bare encoding becomes ENCODING and any other bare word becomes TYPE, so ";WORK" reads
        // as TYPE=WORK.
        if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT")
            parameter.name = QStringLiteral("ENCODING");
        else
            parameter.name = QStringLiteral("TYPE");
        values = text;
    } else {
        // The parameter name is upper-cased and its values keep their case. TYPE=work,,voice gives
        // "work" and "voice", since empty pieces are skipped.
        parameter.name = QString::fromLatin1(text.first(equals).trimmed()).toUpper();
        values = text.sliced(equals + 1);
    }
    // TYPE="work,voice" is a list as much as TYPE=work,voice.
    for (QByteArrayView value : splitOutsideQuotes(values, ','))
        for (const QString& piece : unquote(value).split(u',', Qt::SkipEmptyParts))
            parameter.values.append(piece);
    return parameter;
}

}  // namespace

VCardLineReader::VCardLineReader(const QByteArray& data) : m_data(data)
{
    // The byte-order mark is skipped only at the very start, and it does not count as a line.
    if (m_data.startsWith("\xEF\xBB\xBF"))
        m_position = 3;
}

bool VCardLineReader::physicalLine(QByteArrayView& text)
{
    if (m_position >= m_data.size())
        return false;
    const char* begin = m_data.constData() + m_position;
    const char* end = m_data.constData() + m_data.size();
    const char* p = begin;
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    text = QByteArrayView(begin, p - begin);
    // A CR followed by LF is consumed as one break, and a lone CR is a break of its own. For
    // "A\r\nB", "A" is returned and m_position points at "B".
    if (p < end && *p == '\r') {
        ++p;
        if (p < end && *p == '\n')
            ++p;
    } else if (p < end && *p == '\n') {
        ++p;
    }
    m_position = p - m_data.constData();
    ++m_lineNumber;
    return true;
}

bool VCardLineReader::startsWithBlank() const
{
    // This looks at the next byte without consuming it, so an unfolded line stays for the next
    // call.
    return m_position < m_data.size() && (m_data[m_position] == ' ' || m_data[m_position] == '\t');
}

bool VCardLineReader::next(VCardLine& line)
{
    QByteArrayView first;
    // Lines holding only whitespace are skipped, but they still advance m_lineNumber.
    do {
        if (!physicalLine(first))
            return false;
    } while (first.trimmed().isEmpty());
    // The number is taken before continuations are read, since each one advances the count.
    const int lineNumber = m_lineNumber;

    if (first.contains('\0'))
        throw FormatError(lineNumber, QStringLiteral("the file holds binary data; it is not a vCard file."));

    QByteArray logical;
    QByteArrayView text = first;
    const qsizetype firstColon = valueColon(first);
    // The quoted-printable test reads only the head of the first physical line, and it decides
    // soft breaks for the whole logical line.
    const bool quotedPrintable = firstColon > 0 && containsQuotedPrintable(first.first(firstColon));
    // Only a line that goes on needs a copy; most lines are whole.
    auto extend = [&](QByteArrayView more) {
        if (logical.isNull())
            logical = text.toByteArray();
        logical.append(more);
        text = logical;
    };
    for (;;) {
        QByteArrayView more;
        // A trailing "=" counts as a soft break only when more data follows. At the end of the
        // file it stays, and decodeQuotedPrintable drops it. The next line is appended with its
        // leading blanks kept.
        if (quotedPrintable && text.endsWith('=') && m_position < m_data.size()) {
            // A soft line break: drop the "=" and go on with the next line as it stands.
            logical = text.toByteArray();
            logical.chop(1);
            text = logical;
            physicalLine(more);
            extend(more);
        } else if (startsWithBlank()) {
            physicalLine(more);
            extend(more.sliced(1));
        } else {
            break;
        }
    }

    const qsizetype colon = valueColon(text);
    // A colon at position 0 means an empty name, and -1 means there is no colon. At most 40 bytes
    // of the line are quoted in the message.
    if (colon <= 0) {
        const QString shown = TextCodec::utf8OrWindows1252(text.first(qMin<qsizetype>(text.size(), 40)));
        throw FormatError(lineNumber, colon == 0 ? QStringLiteral("a property without a name.")
                                                 : QStringLiteral("\"%1\" is not a vCard property (no colon); the "
                                                                  "file is not a vCard file or is damaged.")
                                                       .arg(shown));
    }

    line.line = lineNumber;
    line.parameters.clear();
    line.group.clear();
    const QList<QByteArrayView> head = splitOutsideQuotes(text.first(colon), ';');
    QByteArrayView name = head.first().trimmed();
    // Everything before the last dot is the group: "item1.TEL" gives group "item1" and name "TEL",
    // and "a.b.TEL" gives group "a.b".
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) {
        line.group = QString::fromLatin1(name.first(dot));
        name = name.sliced(dot + 1);
    }
    if (name.isEmpty())
        throw FormatError(lineNumber, QStringLiteral("a property without a name."));
    line.name = QString::fromLatin1(name).toUpper();

    QString charset;
    bool qp = false;
    bool binary = false;
    for (qsizetype i = 1; i < head.size(); ++i) {
        if (head[i].trimmed().isEmpty())
            continue;
        VCardParameter parameter = parseParameter(head[i]);
        // When a parameter is repeated, the later CHARSET or ENCODING replaces the earlier one. A
        // later ENCODING of another kind also clears both flags.
        if (parameter.name == QLatin1String("CHARSET") && !parameter.values.isEmpty())
            charset = parameter.values.first();
        if (parameter.name == QLatin1String("ENCODING") && !parameter.values.isEmpty()) {
            const QString encoding = parameter.values.first().toUpper();
            qp = encoding == QLatin1String("QUOTED-PRINTABLE");
            binary = encoding == QLatin1String("BASE64") || encoding == QLatin1String("B");
        }
        line.parameters.append(std::move(parameter));
    }

    const QByteArrayView raw = text.sliced(colon + 1);
    // Latin-1 maps each byte to one character, so base64 text passes through unchanged.
    if (binary)
        line.value = QString::fromLatin1(raw);  // pictures and sounds: nothing of them is decoded as text
    else if (qp)
        line.value = TextCodec::decode(decodeQuotedPrintable(raw), charset);
    else
        line.value = TextCodec::decode(raw, charset);
    return true;
}
