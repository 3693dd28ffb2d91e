#pragma once

#include "VCardLine.h"

#include <QByteArray>

// The first stage of reading vCards: bytes into logical lines, knowing nothing of contacts. Handles
// what phones and mail programs really write: a UTF-8 byte-order mark; lines ending in CRLF, LF or
// CR; folding (a line break followed by a blank or tab); QUOTED-PRINTABLE values continued by a soft
// line break ("=" at the end of the line); CHARSET parameters (text without one is UTF-8, or
// Windows-1252 where it is not valid UTF-8); groups; names and parameters in any letter case;
// parameters in every form (see VCardParameter). Blank lines are skipped.
class VCardLineReader {
public:
    explicit VCardLineReader(const QByteArray& data);

    // The next logical line; false at the end. Throws FormatError naming the line for text that is
    // no vCard property (no colon, a NUL byte, no name); the reader has then moved past that line.
    bool next(VCardLine& line);

    qint64 position() const { return m_position; }
    qint64 size() const { return m_data.size(); }

private:
    // One physical line from m_position without its line break; false at the end.
    bool physicalLine(QByteArrayView& text);
    bool startsWithBlank() const;
    bool nextIsEndOfCard() const;

    QByteArray m_data;
    qsizetype m_position = 0;
    int m_lineNumber = 0;
    bool m_afterBinary = false;  // the last property was base64: bare base64 lines still belong to it
};
