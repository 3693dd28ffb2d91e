#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes vCard 3.0 lines as RFC 2426 asks: CRLF line ends, lines folded at 75 octets (the fold never
// splits a UTF-8 character), values in UTF-8, backslash, comma, semicolon and line breaks escaped
// by text() and structured() (VCardText::unescape reads them back).
class VCardWriter {
public:
    explicit VCardWriter(QByteArray& out) : m_out(out) {}

    // `name` with its parameters ("TEL;TYPE=WORK,VOICE", ASCII) and an already escaped value.
    void property(QStringView nameAndParameters, QStringView escapedValue);
    // A structured value: each part escaped and joined with semicolons.
    void structured(QStringView nameAndParameters, const QStringList& parts);
    // A text value, escaped.
    void text(QStringView nameAndParameters, const QString& value);

private:
    void begin(QStringView nameAndParameters);
    void end();  // folds the line into the output

    QByteArray& m_out;
    QByteArray m_line;  // the property being written, unfolded; kept for its room
};
