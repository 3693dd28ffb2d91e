#include "VCardReader.h"

VCardReader::VCardReader(const QByteArray& data) : m_lines(data) {}

VCardReader VCardReader::fromFile(const QString&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

bool VCardReader::next(ContactRecord&, ImportWarnings&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

QList<ContactRecord> VCardReader::readAll(ImportWarnings&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

QList<ContactRecord> VCardReader::readGood(ImportWarnings&, QList<FormatError>&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

ContactRecord VCardReader::toRecord(const QList<VCardLine>&, int, ImportWarnings&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}
