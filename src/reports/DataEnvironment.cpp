/*
 * Holds the design-time texts of the report connection and its three hierarchical commands, and
 * runs those commands. DEConnection keeps a shared Connection only while it is open.
 * DataEnvironment::command maps a name to cm1, cm2 or cm3, and each of these goes through execute.
 * execute needs Cn1 to be open, so a caller must open Cn1 before asking for any command.
 */
#include "DataEnvironment.h"

#include "data/DataError.h"

const QString DataEnvironment::Cn1DesignText = QStringLiteral(
    "PROVIDER=MSDataShape;DATA PROVIDER=MICROSOFT.JET.OLEDB.4.0;Data Source=C:\\Telvarin\\Contacts.mdb;Persist "
    "Security Info=False;");

// Each command shapes a parent query with a child query related on one column: cm1 and cm2 relate
// on FirstLetter, and cm3 relates on CallDate.
const QString DataEnvironment::cm1Text = QStringLiteral(
    "SHAPE {SELECT * FROM `qryRep1A`}  AS cm1 APPEND ({SELECT * FROM `qryRep1B`}  AS cm1B RELATE 'FirstLetter' TO "
    "'FirstLetter') AS cm1B");

const QString DataEnvironment::cm2Text = QStringLiteral(
    "SHAPE {SELECT * FROM `qryRep2A`}  AS cm2 APPEND ({SELECT * FROM `qryRep2B`}  AS cm2B RELATE 'FirstLetter' TO "
    "'FirstLetter') AS cm2B");

const QString DataEnvironment::cm3Text = QStringLiteral(
    "SHAPE {SELECT * FROM `qryRep3A`}  AS cm3 APPEND ({SELECT * FROM `qryRep3B`}  AS cm3B RELATE 'CallDate' TO "
    "'CallDate') AS cm3B");

void DEConnection::Open()
{
    // The new connection is stored only after open returns, so an open that throws leaves
    // m_connection exactly as it was.
    auto connection = std::make_shared<Connection>();
    connection->open(ConnectionString);
    m_connection = std::move(connection);
}

void DEConnection::Close()
{
    if (m_connection)
        m_connection->close();
    // Dropping this object's share makes State report adStateClosed from now on, even if the
    // connection had failed to close.
    m_connection.reset();
}

int DEConnection::State() const
{
    return m_connection ? m_connection->state() : Connection::adStateClosed;
}

namespace {
constexpr int FirstRows = 500;  // child rows read with the command: more than a first page needs
}  // namespace

DataEnvironment::DataEnvironment() : Cn1(Cn1DesignText) {}

ShapedRows DataEnvironment::command(const QString& name)
{
    if (name == QLatin1String("cm1"))
        return cm1();
    if (name == QLatin1String("cm2"))
        return cm2();
    if (name == QLatin1String("cm3"))
        return cm3();
    // Names are compared exactly and with case, so "CM1" or " cm1" ends up here.
    throw DataError(DataErrors::UnknownField, tr("The data environment has no command named \"%1\".").arg(name));
}

ShapedRows DataEnvironment::execute(const QString& shapeText)
{
    if (Cn1.State() != Connection::adStateOpen)
        throw DataError(DataErrors::NotOpen, tr("The report connection Cn1 is not open; its commands cannot run."));
    // A report lays out its first pages from the first rows; the rest are read as it goes on.
    return ExecuteShapeInSteps(Cn1.connection(), shapeText, FirstRows);
}
