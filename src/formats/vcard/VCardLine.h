#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One parameter of a vCard property, in whichever form the file wrote it: `TYPE=work,voice`,
// `TYPE="cell"`, `type=WORK;type=VOICE`, or the bare 2.1 form `WORK` (read as TYPE=WORK). The name
// is upper-case; the values are unquoted and split at commas, their letter case as written.
struct VCardParameter {
    QString name;
    QStringList values;
};

// One logical line of a vCard after unfolding and decoding: `item1.TEL;TYPE=cell:+1 555` gives group
// "item1", name "TEL", one parameter and the value "+1 555". QUOTED-PRINTABLE and CHARSET are
// already applied to `value`; the backslash escapes are not, because which separators they protect
// depends on the property (see splitValue).
struct VCardLine {
    int line = 0;  // 1-based line of the file where the property begins
    QString group;
    QString name;  // upper-case
    QList<VCardParameter> parameters;
    QString value;

    // The values of every parameter named `name` (any case), together.
    QStringList parameter(const QString& name) const;
    // Whether a TYPE value (any case) is `type`, e.g. hasType("work").
    bool hasType(const QString& type) const;
    // The value split at unescaped `separator`s, each piece with its escapes resolved (`\n` and `\N`
    // a line break, `\,` `\;` `\:` `\\` the character itself).
    QStringList splitValue(QChar separator) const;
    // Only the piece at `index` of splitValue(separator); empty when there are fewer pieces.
    QString component(qsizetype index, QChar separator) const;
    // The whole value with its escapes resolved.
    QString text() const;
};

namespace VCardText {
// Resolves backslash escapes as splitValue does.
QString unescape(QStringView text);
}  // namespace VCardText
