#include "Commands.h"

#include "data/Schema.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {

// The columns of the plain listing; --json gives every column.
const QStringList ListedColumns = {QStringLiteral("ContactID"),   QStringLiteral("FirstName"),
                                   QStringLiteral("LastName"),    QStringLiteral("CompanyName"),
                                   QStringLiteral("City"),        QStringLiteral("WorkPhone"),
                                   QStringLiteral("MobilePhone"), QStringLiteral("EmailName")};

// A value as one line of a tab-separated listing.
QString plain(const QVariant& value)
{
    QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
    return text.replace(u'\t', u' ').replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

class ListCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("list"); }
    QString summary() const override { return QStringLiteral("Lists the contacts on standard output."); }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption(
            {QStringLiteral("json"),
             QStringLiteral("A JSON array with every field of each contact (one contact a line) instead of "
                            "tab-separated columns with a header.")});
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        positional(parser, {});
        const bool json = parser.isSet(QStringLiteral("json"));
        const QStringList& columns = json ? Schema::ContactColumns() : ListedColumns;

        const ConnectionPtr connection = context.open();
        QSqlQuery rows = connection->execute(
            QStringLiteral("SELECT %1 FROM Contacts ORDER BY ContactID").arg(columns.join(QStringLiteral(", "))));
        QTextStream out(stdout);
        out.setEncoding(QStringConverter::Utf8);
        if (!json)
            out << columns.join(u'\t') << '\n';
        else
            out << '[';
        bool first = true;
        while (rows.next()) {
            if (json) {
                QJsonObject contact;
                for (int i = 0; i < columns.size(); ++i) {
                    const QVariant value = rows.value(i);
                    contact.insert(columns.at(i), value.isNull() ? QJsonValue()
                                                  : value.typeId() == QMetaType::QDate
                                                      ? QJsonValue(plain(value))
                                                      : QJsonValue::fromVariant(value));
                }
                out << (first ? "\n" : ",\n") << QJsonDocument(contact).toJson(QJsonDocument::Compact);
            } else {
                QStringList fields;
                for (int i = 0; i < columns.size(); ++i)
                    fields.append(plain(rows.value(i)));
                out << fields.join(u'\t') << '\n';
            }
            first = false;
        }
        if (json)
            out << (first ? "]\n" : "\n]\n");
        return 0;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeListCommand()
{
    return std::make_unique<ListCommand>();
}
