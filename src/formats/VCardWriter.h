#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes vCard 3.0 lines as RFC 2426 asks: CRLF line ends, lines folded at 75 octets (the fold never
// splits a UTF-8 character), values in UTF-8. Escaping is the caller's choice per property
// (VCardText::escape for each part of a structured value).
class VCardWriter {
public:
    explicit VCardWriter(QByteArray& out) : m_out(out) {}

    // `name` with its parameters ("TEL;TYPE=WORK,VOICE") and an already escaped value.
    void property(QStringView nameAndParameters, QStringView escapedValue);
    // A structured value: each part escaped and joined with semicolons.
    void structured(QStringView nameAndParameters, const QStringList& parts);
    // A text value, escaped.
    void text(QStringView nameAndParameters, const QString& value);

private:
    QByteArray& m_out;
};
