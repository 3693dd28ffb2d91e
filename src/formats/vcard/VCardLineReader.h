#pragma once

#include "VCardLine.h"
#include "formats/Progress.h"

#include <QByteArray>
#include <QStringDecoder>
#include <optional>

class QIODevice;

// The first stage of reading vCards: bytes into logical lines, knowing nothing of contacts. Handles
// what phones and mail programs really write: a UTF-8 byte-order mark (at the start of the file or
// of any line, as files joined together have it); UTF-16 files with or without their mark; lines
// ending in LF, CRLF, CR or CR CR LF, in any mix, counted as the file's lines; folding (a line break
// followed by a blank or tab); QUOTED-PRINTABLE values continued by a soft line break ("=" at the
// end of the line); CHARSET parameters (text without one is UTF-8, or Windows-1252 where it is not
// valid UTF-8); groups; names and parameters in any letter case; parameters in every form (see
// VCardParameter). Blank lines are skipped.
//
// Read from a device, the file is read as the lines are asked for, a megabyte at a time, so memory
// stays bounded whatever its size; the folded lines of a base64 value (a picture) are passed over,
// not kept.
class VCardLineReader {
public:
    explicit VCardLineReader(const QByteArray& data);
    // Reads `device` (open, not owned) from where it stands.
    explicit VCardLineReader(QIODevice* device);

    // The next logical line; false at the end. Throws FormatError for text that is no vCard property
    // (no colon, a NUL, no name, longer than any property can be); the reader has then moved past
    // that line. Throws ReadCancelled when the progress callback answered false.
    bool next(VCardLine& line);

    // How far reading has come and how far it goes, in bytes of the file.
    qint64 position() const;
    qint64 size() const { return m_size; }
    // Asked every few thousand physical lines, so that Cancel acts inside one long card too.
    void setProgress(ProgressCallback progress) { m_progress = std::move(progress); }
    // Whether the file was UTF-16 text (read as such).
    bool wasUtf16() const { return m_utf16.has_value(); }

    // The longest logical line read; a longer one is a FormatError.
    static constexpr qsizetype kMaxLineBytes = 64 << 20;

private:
    void startEncoding(QByteArrayView start);
    // One physical line from m_position without its line break; false at the end. The view lasts
    // until the next call.
    bool physicalLine(QByteArrayView& text);
    void readMore();
    void passOverLongLine();
    bool looksBinary(QByteArrayView start) const;
    bool startsWithBlank() const;
    bool nextIsEndOfCard() const;
    void reportProgress();

    QIODevice* m_device = nullptr;
    QByteArray m_buffer;       // the part of the file (as UTF-8) being read
    qsizetype m_position = 0;  // in m_buffer
    qint64 m_dropped = 0;      // bytes of the file before m_buffer
    qint64 m_read = 0;         // bytes read from the device
    qint64 m_size = 0;
    bool m_atEnd = true;    // nothing more than m_buffer holds
    bool m_binary = false;  // the first kilobytes are no text: refused before more is read
    std::optional<QStringDecoder> m_utf16;
    int m_lineNumber = 0;
    int m_linesSinceReport = 0;
    bool m_afterBinary = false;  // the last property was base64: bare base64 lines still belong to it
    QByteArray m_logical;        // a logical line of several physical ones; kept for its room
    ProgressCallback m_progress;
};
