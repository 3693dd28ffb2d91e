/*
 * The list subcommand streams the Contacts table of the chosen database to standard output in
 * ContactID order. The output is either tab-separated columns under a header line or, with --json,
 * a JSON array with one object per contact. Rows come one at a time from a RowCursor; each row is
 * built into a byte buffer between beginRow() and endRow() and then written at once. The exit code
 * is 1 when flushing standard output fails.
 */
#include "Commands.h"

#include "data/Backend.h"
#include "database/Schema.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// The columns of the plain listing; --json gives every column.
const QStringList ListedColumns = {QStringLiteral("ContactID"),   QStringLiteral("FirstName"),
                                   QStringLiteral("LastName"),    QStringLiteral("CompanyName"),
                                   QStringLiteral("City"),        QStringLiteral("WorkPhone"),
                                   QStringLiteral("MobilePhone"), QStringLiteral("EmailName")};

// A cell as one field of a tab-separated line: its text with tabs and line breaks as blanks.
void appendPlain(QByteArray& line, QByteArrayView cell)
{
    // Example: a City of 'New<tab>York' is written as 'New York', so every line keeps as many
    // fields as the header; all other bytes are copied as they are.
    for (const char c : cell)
        line.append(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

// A cell as a JSON value: null, a number, or a string (UTF-8, with quotes, backslashes and control
// characters escaped).
void appendJson(QByteArray& out, RowCursor::CellType type, QByteArrayView cell)
{
    // Null is checked first, so a null cell writes null whatever bytes it holds.
    if (type == RowCursor::CellType::Null) {
        out.append("null");
        return;
    }
    // Numbers are copied as their text, without quotes.
    if (type == RowCursor::CellType::Integer || type == RowCursor::CellType::Real) {
        out.append(cell);
        return;
    }
    out.append('"');
    // Bytes of 0x80 and above fall through unchanged, so UTF-8 sequences stay whole.
    for (const char c : cell) {
        if (c == '"' || c == '\\') {
            out.append('\\').append(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            out.append(escaped);
        } else {
            out.append(c);
        }
    }
    out.append('"');
}

class ListCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("list"); }
    QString summary() const override
    {
        return QCoreApplication::translate("telvarin-cli", "Lists the contacts on standard output.");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption(
            {QStringLiteral("json"),
             QCoreApplication::translate("telvarin-cli",
                                         "A JSON array with every field of each contact (one contact a line) "
                                         "instead of tab-separated columns under a header.")});
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        positional(parser, {});
        const bool json = parser.isSet(QStringLiteral("json"));
        const QStringList& columns = json ? Schema::ContactColumns() : ListedColumns;

        // Read a row at a time, a million contacts in the memory of one.
        const ConnectionPtr connection = context.open();
        Backend& backend = connection->backend();
        // The column names are joined into the SELECT as they stand; for the plain listing this
        // gives 'SELECT ContactID, FirstName, … FROM Contacts ORDER BY ContactID'.
        const std::unique_ptr<RowCursor> rows = backend.queryInSteps(backend.translate(
            QStringLiteral("SELECT %1 FROM Contacts ORDER BY ContactID").arg(columns.join(QStringLiteral(", ")))));
        // The JSON keys are converted to UTF-8 once, not once for each row.
        QList<QByteArray> keys;
        for (const QString& column : columns)
            keys.append(column.toUtf8());
        QByteArray line;
        if (json)
            std::fputs("[", stdout);
        else
            std::printf("%s\n", qPrintable(columns.join(u'\t')));
        bool first = true;
        while (rows->next()) {
            line.clear();
            // Every cell view is copied into line before endRow(), and none is kept after it.
            rows->beginRow();
            if (json) {
                // The separator goes before each object, so no comma trails the last one.
                line.append(first ? "\n{" : ",\n{");
                for (int i = 0; i < columns.size(); ++i) {
                    RowCursor::CellType type;
                    const QByteArrayView cell = rows->cell(i, &type);
                    line.append(i > 0 ? ",\"" : "\"").append(keys.at(i)).append("\":");
                    appendJson(line, type, cell);
                }
                line.append('}');
            } else {
                for (int i = 0; i < columns.size(); ++i) {
                    if (i > 0)
                        line.append('\t');
                    RowCursor::CellType type;
                    appendPlain(line, rows->cell(i, &type));
                }
                line.append('\n');
            }
            rows->endRow();
            // These writes are not checked one by one; the fflush at the end decides the exit
            // code.
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
            first = false;
        }
        if (json)
            std::fputs(first ? "]\n" : "\n]\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeListCommand()
{
    return std::make_unique<ListCommand>();
}
