/*
 * Implements lookups on a parsed vCard line's parameters and the escape-aware reading of its
 * value. parameter() gathers the values of every parameter with the same name, while hasType()
 * checks only TYPE parameters. splitValue() and component() scan the raw value and skip the
 * character after each backslash, so an escaped separator never splits. Each piece then goes
 * through VCardText::unescape.
 */
#include "VCardLine.h"

QStringList VCardLine::parameter(const QString& name) const
{
    QStringList values;
    for (const VCardParameter& parameter : parameters)
        if (parameter.name.compare(name, Qt::CaseInsensitive) == 0)
            values += parameter.values;
    return values;
}

bool VCardLine::hasType(const QString& type) const
{
    for (const VCardParameter& parameter : parameters)
        if (parameter.name == QLatin1String("TYPE"))
            for (const QString& value : parameter.values)
                if (value.compare(type, Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

QStringList VCardLine::splitValue(QChar separator) const
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\') {
            ++i;  // the escaped character never separates
            continue;
        }
        if (value[i] == separator) {
            parts.append(VCardText::unescape(QStringView(value).mid(start, i - start)));
            start = i + 1;
        }
    }
    // The rest after the last separator is always a piece: an empty value gives one empty piece,
    // "a;b;" gives three.
    parts.append(VCardText::unescape(QStringView(value).mid(start)));
    return parts;
}

QString VCardLine::component(qsizetype index, QChar separator) const
{
    qsizetype start = 0;
    qsizetype piece = 0;
    // Running to value.size() makes the end act as a final separator: for "a;b" and index 1, the
    // end at i=3 returns "b".
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == u'\\') {
            ++i;
            continue;
        }
        if (i == value.size() || value[i] == separator) {
            if (piece == index)
                return VCardText::unescape(QStringView(value).mid(start, i - start));
            ++piece;
            start = i + 1;
        }
    }
    return QString();
}

QString VCardLine::text() const
{
    return value.contains(u'\\') ? VCardText::unescape(value) : value;
}

namespace VCardText {

QString unescape(QStringView text)
{
    if (!text.contains(u'\\'))
        return text.toString();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash as the last character has nothing to escape and is kept as written.
        if (c != u'\\' || i + 1 == text.size()) {
            result.append(c);
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n' || next == u'N')
            result.append(u'\n');
        else
            result.append(next);  // \, \; \: \\ and any stray escape: the character itself
    }
    return result;
}

}  // namespace VCardText
