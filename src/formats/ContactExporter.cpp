#include "ContactExporter.h"

#include "FormatError.h"

ContactExporter::ContactExporter(Connection& connection) : m_connection(connection) {}

std::optional<int> ContactExporter::exportTo(const QString&, Format, std::optional<qint64>, const ProgressCallback&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

ContactExporter::Format ContactExporter::formatForPath(const QString& path)
{
    return path.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive) ||
                   path.endsWith(QLatin1String(".vcard"), Qt::CaseInsensitive)
               ? Format::VCard
               : Format::Csv;
}

void ContactExporter::appendVCard(QByteArray&, const ContactRecord&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

void ContactExporter::appendCsvHeader(QByteArray&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

void ContactExporter::appendCsvRow(QByteArray&, const ContactRecord&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}
