#include "VCardLine.h"

#include "FormatError.h"

QStringList VCardLine::parameter(const QString&) const
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

bool VCardLine::hasType(const QString&) const
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

QStringList VCardLine::splitValue(QChar) const
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

QString VCardLine::text() const
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

QString VCardText::unescape(QStringView)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

QString VCardText::escape(const QString&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}
