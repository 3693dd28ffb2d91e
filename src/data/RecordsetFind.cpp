/*
 * Implements the record set's find: it parses a criterion of the form field, operator, value into
 * a Criterion, then moves the current row to the first row, counting from the current one, whose
 * cell satisfies it. Parsing throws one DataError for any shape it does not accept. Integer
 * equality first asks the row store's integer index and falls back to a linear scan when that
 * column cannot be indexed. When nothing matches, the record set is left after its end.
 */
#include "Recordset.h"

#include "JetSql.h"
#include "RowStore.h"

#include <QCoreApplication>
#include <QRegularExpression>

// Find: the criterion parsed ("[Column] op value", LIKE with * and ?) and the rows searched from the
// current one.

namespace {

// The parsed criterion: column is the position returned by requireName, and the value is held as a
// number or as text depending on its token.
struct Criterion {
    int column = -1;
    QString op;  // "=", "<>", "<", ">", "<=", ">=", "LIKE"
    bool numeric = false;
    double number = 0;
    qlonglong integer = 0;
    // Set only when the value token parses as a whole integer; "17.5" leaves it false, so only the
    // double comparison is used.
    bool isInteger = false;
    QString text;
    // Built only for LIKE. It is anchored, so the whole cell must match, not just a part of it.
    QRegularExpression pattern;
};

// Maps a three-way comparison result (negative, zero, positive) onto the operator. Anything not
// matched earlier counts as ">=", which is safe because the operator was checked against the list
// before any comparison runs.
bool compareResult(int comparison, const QString& op)
{
    if (op == u"=")
        return comparison == 0;
    if (op == u"<>")
        return comparison != 0;
    if (op == u"<")
        return comparison < 0;
    if (op == u">")
        return comparison > 0;
    if (op == u"<=")
        return comparison <= 0;
    return comparison >= 0;
}

}  // namespace

void Recordset::find(const QString& criterionText)
{
    requireOpen();
    // Parse: field, operator, value ("contactid=17", "[Last Name] = 'O''Brien'", "City like 'Ab%'").
    QList<JetSql::Token> tokens;
    for (const JetSql::Token& token : JetSql::tokenize(criterionText))
        if (token.kind != JetSql::Token::Space)
            tokens.append(token);
    const DataError unreadable(
        DataErrors::SyntaxError,
        QCoreApplication::translate("RecordsetFind",
                                    "The criterion \"%1\" cannot be read; write it as field=value, for "
                                    "example contactid=17.")
            .arg(criterionText));
    // A criterion needs at least a field, an operator and a value, and the field must be a bare
    // word or a bracketed name.
    if (tokens.size() < 3 || (tokens[0].kind != JetSql::Token::Word && tokens[0].kind != JetSql::Token::Name))
        throw unreadable;
    Criterion criterion;
    criterion.column = requireName(tokens[0].text);
    int i = 1;
    if (tokens[i].kind == JetSql::Token::Word && tokens[i].text.compare(u"LIKE", Qt::CaseInsensitive) == 0) {
        criterion.op = QStringLiteral("LIKE");
        ++i;
    } else {
        // Symbols are joined as they come: "<" then ">" gives "<>", and ">" then "=" gives ">=".
        // "=<" or "==" is also built here but fails the list check below.
        while (i < tokens.size() && tokens[i].kind == JetSql::Token::Symbol &&
               (tokens[i].text == u"=" || tokens[i].text == u"<" || tokens[i].text == u">"))
            criterion.op += tokens[i++].text;
    }
    static const QStringList operators = {"=", "<>", "<", ">", "<=", ">=", "LIKE"};
    if (!operators.contains(criterion.op) || i >= tokens.size())
        throw unreadable;
    bool negative = false;
    // A leading minus is accepted only before a value token. It is applied after parsing, so "-17"
    // is stored as integer -17 and double -17.
    if (tokens[i].kind == JetSql::Token::Symbol && tokens[i].text == u"-" && i + 1 < tokens.size()) {
        negative = true;
        ++i;
    }
    const JetSql::Token& value = tokens[i];
    // The value must be the last token; anything after it makes the criterion unreadable.
    if (i + 1 != tokens.size())
        throw unreadable;
    // A number with LIKE does not take this branch and is not a string either, so it is rejected.
    if (value.kind == JetSql::Token::Number && criterion.op != u"LIKE") {
        bool ok = false;
        criterion.numeric = true;
        criterion.integer = value.text.toLongLong(&criterion.isInteger);
        criterion.number = value.text.toDouble(&ok);
        if (!ok)
            throw unreadable;
        if (negative) {
            criterion.integer = -criterion.integer;
            criterion.number = -criterion.number;
        }
    } else if (value.kind == JetSql::Token::String && !negative) {
        criterion.text = value.text;
        if (criterion.op == u"LIKE") {
            QString expression;
            for (QChar c : criterion.text) {
                // Both SQL and Jet wildcards are accepted. For example, 'Ab%' and 'Ab*' both
                // become "Ab.*", '?' or '_' becomes ".", and every other character is escaped
                // literally.
                if (c == u'%' || c == u'*')
                    expression += QStringLiteral(".*");
                else if (c == u'_' || c == u'?')
                    expression += u'.';
                else
                    expression += QRegularExpression::escape(QString(c));
            }
            criterion.pattern = QRegularExpression(
                QRegularExpression::anchoredPattern(expression),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        }
    } else {
        throw unreadable;
    }

    storePending();
    // With no current row there is nowhere to search from, and the position stays as it is.
    if (eof())
        return;
    const auto matches = [&](int row) {
        const RowStore::CellView cell = m_store->cell(row, criterion.column);
        // A null cell never matches, even under "<>".
        if (cell.cell == RowStore::Null)
            return false;
        if (criterion.numeric) {
            const QByteArray raw = QByteArray::fromRawData(cell.data, cell.size);
            bool ok = false;
            // Integer against integer is compared exactly, so large keys do not lose precision
            // through double.
            if (criterion.isInteger && cell.cell == RowStore::Integer) {
                const qlonglong stored = raw.toLongLong(&ok);
                return ok && compareResult(stored < criterion.integer   ? -1
                                           : stored > criterion.integer ? 1
                                                                        : 0,
                                           criterion.op);
            }
            // Any other cell, including text, is read as a double. Text that does not parse, such
            // as "abc", makes the row fail rather than throw.
            const double stored = raw.trimmed().toDouble(&ok);
            return ok && compareResult(stored < criterion.number   ? -1
                                       : stored > criterion.number ? 1
                                                                   : 0,
                                       criterion.op);
        }
        const QString stored = QString::fromUtf8(cell.data, cell.size);
        if (criterion.op == u"LIKE")
            return criterion.pattern.match(stored).hasMatch();
        // Text is compared case-insensitively, so "smith" = 'Smith' holds.
        return compareResult(stored.compare(criterion.text, Qt::CaseInsensitive), criterion.op);
    };
    // A key looked up the way the main window moves to a listed contact: through the store's index,
    // unless the current row already holds it (the index is then not even built).
    if (criterion.op == u"=" && criterion.numeric && criterion.isInteger && !matches(m_current < 0 ? 0 : m_current)) {
        // The index lookup starts at the current row, clamped to 0, just like the scan below, so
        // both give the same row.
        const int row = m_store->findInteger(criterion.column, criterion.integer, m_current < 0 ? 0 : m_current);
        if (row != RowStore::NotIndexed) {
            m_current = row;
            // A result of -1 means no row at or after the start holds the key, which leaves the
            // record set at its end.
            m_afterEnd = row < 0;
            return;
        }
    }
    // The scan includes the current row itself, so repeating a find on a row that already matches
    // stays there.
    for (int row = m_current < 0 ? 0 : m_current; row < m_store->size(); ++row) {
        if (matches(row)) {
            m_current = row;
            return;
        }
    }
    // When no row matches, the record set is left at EOF.
    m_current = -1;
    m_afterEnd = true;
}
