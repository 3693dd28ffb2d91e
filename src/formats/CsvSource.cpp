#include "CsvSource.h"

#include "FormatError.h"

CsvSource::CsvSource(const QByteArray&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

CsvSource CsvSource::fromFile(const QString&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

bool CsvSource::next(QVariantList&, int&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

void CsvSource::rewind()
{
    m_position = m_bodyStart;
    m_line = m_bodyLine;
}

bool CsvSource::readRecord(QStringList&, int&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}
