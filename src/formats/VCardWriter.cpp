#include "VCardWriter.h"

#include "FormatError.h"

void VCardWriter::property(QStringView, QStringView)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

void VCardWriter::structured(QStringView, const QStringList&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

void VCardWriter::text(QStringView, const QString&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}
