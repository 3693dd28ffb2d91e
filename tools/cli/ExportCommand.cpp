/*
 * The export subcommand writes the contacts of the chosen database to FILE through
 * ContactExporter. The file's ending picks the format unless --format overrides it, and --contact
 * narrows the export to one ContactID. Both options are checked before the database is opened, so
 * a usage error never needs a database.
 */
#include "Commands.h"

#include "formats/ContactExporter.h"

#include <QCoreApplication>

namespace {

class ExportCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override
    {
        return QCoreApplication::translate("telvarin-cli", "Writes every contact, or one, to a vCard or CSV file.");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption({QStringLiteral("format"),
                          QCoreApplication::translate("telvarin-cli",
                                                      "vcf (vCard 3.0) or csv; by default the file's ending decides."),
                          QStringLiteral("vcf|csv")});
        parser.addOption({QStringLiteral("contact"),
                          QCoreApplication::translate("telvarin-cli", "Only the contact with this ContactID."),
                          QStringLiteral("ID")});
        parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QCoreApplication::translate("telvarin-cli", "The file written (replaced when it is complete)."));
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        const QString path = positional(parser, {QStringLiteral("FILE")}).at(0);
        ContactExporter::Format format = ContactExporter::formatForPath(path);
        if (parser.isSet(QStringLiteral("format"))) {
            // Lowered, so '--format VCF' works too; 'vcard' is accepted as well as 'vcf'.
            const QString name = parser.value(QStringLiteral("format")).toLower();
            if (name == QLatin1String("vcf") || name == QLatin1String("vcard"))
                format = ContactExporter::Format::VCard;
            else if (name == QLatin1String("csv"))
                format = ContactExporter::Format::Csv;
            else
                throw UsageError(
                    QCoreApplication::translate("telvarin-cli", "--format takes vcf or csv, not '%1'.").arg(name));
        }
        // Stays empty unless --contact is given; exportTo then gets no ContactID, which is the
        // every-contact case.
        std::optional<qint64> contact;
        if (parser.isSet(QStringLiteral("contact"))) {
            bool ok = false;
            contact = parser.value(QStringLiteral("contact")).toLongLong(&ok);
            // A value such as '12a' fails toLongLong and is a usage error.
            if (!ok)
                throw UsageError(QCoreApplication::translate("telvarin-cli",
                                                             "--contact takes a ContactID (a whole number), not '%1'.")
                                     .arg(parser.value(QStringLiteral("contact"))));
        }

        const ConnectionPtr connection = context.open();
        const std::optional<int> written = ContactExporter(*connection).exportTo(path, format, contact);
        // An empty result from exportTo counts as 0 in the message, and the exit code stays 0
        // either way.
        const int count = written.value_or(0);
        // %n is replaced by count and selects the plural form in translations.
        CliContext::say(
            QCoreApplication::translate("telvarin-cli", "Exported %n contact(s) from %1 to %2.", nullptr, count)
                .arg(context.describe(), path));
        return 0;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeExportCommand()
{
    return std::make_unique<ExportCommand>();
}
