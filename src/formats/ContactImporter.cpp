#include "ContactImporter.h"

#include "FormatError.h"

struct ContactImporter::State {};

ContactImporter::ContactImporter(Connection& connection) : m_connection(connection) {}

ContactImporter::~ContactImporter() = default;

void ContactImporter::begin()
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

bool ContactImporter::add(const ContactRecord&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

ImportSummary ContactImporter::finish()
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

void ContactImporter::cancel() {}

ImportSummary ContactImporter::importRecords(const QList<ContactRecord>&, const ProgressCallback&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

ImportSummary ContactImporter::importVCards(const QByteArray&, bool, const ProgressCallback&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}

ImportSummary ContactImporter::importTable(TableSource&, const FieldMapping&, const ProgressCallback&)
{
    throw FormatError(0, QStringLiteral("not implemented yet"));
}
