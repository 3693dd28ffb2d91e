#include "FieldMapping.h"

#include "FormatError.h"

FieldMapping::FieldMapping(int columnCount) : m_fields(columnCount) {}

FieldMapping FieldMapping::guess(const QStringList&, const QStringList&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

QString FieldMapping::field(int column) const
{
    return m_fields.value(column);
}

void FieldMapping::setField(int, const QString&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

ContactRecord FieldMapping::record(const QVariantList&, int, ImportWarnings&) const
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

QList<ContactRecord> FieldMapping::records(TableSource&, const FieldMapping&, ImportWarnings&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}
