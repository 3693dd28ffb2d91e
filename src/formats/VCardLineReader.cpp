#include "VCardLineReader.h"

#include "FormatError.h"

VCardLineReader::VCardLineReader(const QByteArray& data) : m_data(data) {}

bool VCardLineReader::next(VCardLine&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

bool VCardLineReader::physicalLine(QByteArrayView&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

bool VCardLineReader::startsWithBlank() const
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}
