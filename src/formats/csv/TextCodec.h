#pragma once

#include <QByteArrayView>
#include <QString>

// Text of other programs' files into QString. Files from Windows programs are often in
// Windows-1252 without saying so; every byte sequence of it is valid, so it is the fall-back when
// text is not valid UTF-8.
namespace TextCodec {

// UTF-8 when `bytes` is valid UTF-8 (`*wasUtf8` true), else Windows-1252.
QString utf8OrWindows1252(QByteArrayView bytes, bool* wasUtf8 = nullptr);
QString windows1252(QByteArrayView bytes);
// Text in the named character set (any name the platform knows; UTF-8, ISO-8859-1 and Windows-1252
// always); an unknown name reads as utf8OrWindows1252.
QString decode(QByteArrayView bytes, const QString& charset);

}  // namespace TextCodec
