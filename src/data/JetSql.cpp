/*
 * Rewrites the program's Jet-dialect SQL for SQLite and PostgreSQL through one tokenizer. tokenize
 * splits text into words, quoted names, strings, numbers, single-character symbols and blank runs,
 * keeping each token's position and length. toSqlite and toPostgres walk those tokens, requote
 * names and strings, and drop DISTINCTROW and trailing semicolons; toPostgres also writes names as
 * the database spells them and rewrites LIKE as a case-folded comparison. singleTableOf and
 * tableNameOf only read tokens, to tell whether a text selects from one table or simply names one.
 */
#include "JetSql.h"

#include <QSet>

namespace JetSql {
namespace {

// Any character above ASCII starts a word, letter or not, so names in other scripts stay whole.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c.unicode() > 0x7f;
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == u'$';
}

// Reads a quoted run starting at `start` (the opening quote). A doubled closing quote stands for
// itself when `doubling` is set. Returns the position after the closing quote, or -1 when the text
// ends first.
int readQuoted(const QString& sql, int start, QChar close, bool doubling, QString& value)
{
    // With doubling, 'it''s' yields it's and returns the index just past the final quote; without
    // it, reading stops at the first closing character.
    value.clear();
    int i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            if (doubling && i + 1 < sql.size() && sql[i + 1] == close) {
                value += close;
                i += 2;
                continue;
            }
            return i + 1;
        }
        value += sql[i++];
    }
    return -1;
}

bool isWord(const Token& token, const char* word)
{
    return token.kind == Token::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

}  // namespace

QList<Token> tokenize(const QString& sql, Dialect dialect)
{
    QList<Token> tokens;
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        Token token;
        token.position = i;
        const QChar c = sql[i];
        int end = i + 1;
        if (c.isSpace()) {
            token.kind = Token::Space;
            while (end < n && sql[end].isSpace())
                ++end;
            token.text = sql.mid(i, end - i);
        } else if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            // In Jet both quote marks delimit strings; in SQLite only the single quote does, while
            // double quotes, brackets and back quotes delimit names.
            const bool isString = c == u'\'' || (c == u'"' && dialect == Dialect::Jet);
            const QChar close = c == u'[' ? QChar(u']') : c;
            // Jet's brackets and back quotes have no escape; SQLite doubles every kind of quote.
            const bool doubling = isString || c == u'"' || dialect == Dialect::Sqlite;
            QString value;
            // Brackets never double in either dialect, so "[a]]" reads as name a followed by a ']'
            // symbol.
            end = readQuoted(sql, i, close, doubling && c != u'[', value);
            if (end < 0) {
                // Unterminated: kept verbatim so the store sees exactly what was written.
                end = n;
                token.kind = Token::Symbol;
                token.text = sql.mid(i);
            } else {
                token.kind = isString ? Token::String : Token::Name;
                token.text = value;
            }
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            token.kind = Token::Number;
            // Digits and dots run together, so "1.2.3" is one token; an exponent is taken only
            // when a digit follows the e and its sign: "1.5e-3" is one number, "2e" is 2 then the
            // word e.
            while (end < n && (sql[end].isDigit() || sql[end] == u'.'))
                ++end;
            if (end < n && (sql[end] == u'e' || sql[end] == u'E')) {
                int exponent = end + 1;
                if (exponent < n && (sql[exponent] == u'+' || sql[exponent] == u'-'))
                    ++exponent;
                if (exponent < n && sql[exponent].isDigit()) {
                    end = exponent;
                    while (end < n && sql[end].isDigit())
                        ++end;
                }
            }
            token.text = sql.mid(i, end - i);
        } else if (isWordStart(c)) {
            token.kind = Token::Word;
            while (end < n && isWordChar(sql[end]))
                ++end;
            token.text = sql.mid(i, end - i);
        } else {
            // Every other character is a token of its own, so "<>" gives two symbols.
            token.kind = Token::Symbol;
            token.text = QString(c);
        }
        // Counts source characters, quotes and doubled quotes included, which is what makes
        // selectListStart a text position.
        token.length = end - i;
        tokens.append(token);
        i = end;
    }
    return tokens;
}

QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

QString quoteString(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}

QString toSqlite(const QString& jetSql)
{
    const QList<Token> tokens = tokenize(jetSql, Dialect::Jet);
    // A trailing semicolon (and the blanks around it) ends the one statement; drop it.
    int last = tokens.size();
    // Only blanks and ';' symbols at the very end go, e.g. "SELECT 1 ; ;  " ends at 1; a ';'
    // inside a string is part of a String token and stays.
    while (last > 0 && (tokens[last - 1].kind == Token::Space ||
                        (tokens[last - 1].kind == Token::Symbol && tokens[last - 1].text == u";")))
        --last;

    QString out;
    out.reserve(jetSql.size() + 16);
    for (int i = 0; i < last; ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
            // [First Name] and `First Name` both become "First Name", and a Jet string "a""b"
            // comes out as 'a"b'.
            case Token::Name:
                out += quoteName(token.text);
                break;
            case Token::String:
                out += quoteString(token.text);
                break;
            case Token::Word:
                // Matched in any letter case; the one blank token after it goes too, so "SELECT
                // DISTINCTROW a" becomes "SELECT a".
                if (isWord(token, "DISTINCTROW")) {
                    // Every row of a single table is distinct already; for joins the engine's own
                    // duplicates are what SQLite returns too.
                    if (i + 1 < last && tokens[i + 1].kind == Token::Space)
                        ++i;
                    break;
                }
                out += token.text;
                break;
            default:
                out += token.text;
        }
    }
    return out;
}

QString toPostgres(const QString& jetSql, const QHash<QString, QString>& names, bool icu)
{
    const QList<Token> tokens = tokenize(jetSql, Dialect::Jet);
    int last = tokens.size();
    while (last > 0 && (tokens[last - 1].kind == Token::Space ||
                        (tokens[last - 1].kind == Token::Symbol && tokens[last - 1].text == u";")))
        --last;

    // Pieces of the output, one per token, so that `like` can take back its left operand.
    QStringList out;
    // nextSolid walks input tokens forward past blanks; lastSolid walks output pieces backward
    // past blank ones, since a LIKE rewrite merges several tokens into one piece.
    const auto nextSolid = [&](int from) {
        while (from < last && tokens[from].kind == Token::Space)
            ++from;
        return from;
    };
    const auto lastSolid = [&out](int before) {
        int i = before - 1;
        while (i >= 0 && out[i].trimmed().isEmpty())
            --i;
        return i;
    };
    const auto piece = [&](int i) -> QString {
        const Token& token = tokens[i];
        switch (token.kind) {
            case Token::Name:
                // Looked up lower-cased; an unknown name keeps its own spelling but is still
                // quoted.
                return quoteName(names.value(token.text.toLower(), token.text));
            case Token::String:
                return quoteString(token.text);
            case Token::Word: {
                // A name the database knows, also before "(" (INSERT INTO Contacts (…)): none of
                // our tables or columns is spelled like a function.
                const auto known = names.constFind(token.text.toLower());
                return known != names.constEnd() ? quoteName(*known) : token.text;
            }
            default:
                return token.text;
        }
    };
    // Both LIKE operands are wrapped in this template; the ICU collation is added only when icu is
    // set.
    const QString folded =
        icu ? QStringLiteral("lower((%1)::text COLLATE \"und-x-icu\")") : QStringLiteral("lower((%1)::text)");
    for (int i = 0; i < last; ++i) {
        const Token& token = tokens[i];
        if (isWord(token, "DISTINCTROW")) {
            if (i + 1 < last && tokens[i + 1].kind == Token::Space)
                ++i;
            continue;
        }
        if (!isWord(token, "LIKE")) {
            out.append(piece(i));
            continue;
        }
        // The left operand: a name, qualified or not, a value or a bound ?; NOT stays before the test.
        int end = lastSolid(out.size());
        QString negation;
        if (end >= 0 && out[end].compare(u"NOT", Qt::CaseInsensitive) == 0) {
            negation = QStringLiteral("NOT ");
            end = lastSolid(end);
        }
        int start = end;
        // Worked case, with names mapping name to Name: for c.Name NOT LIKE 'a%' end lands on NOT,
        // then on "Name", and start walks back over "." to c, so left is c."Name" and the output
        // is NOT lower((c."Name")::text) LIKE lower(('a%')::text) ESCAPE ''.
        while (start >= 2 && out[start - 1] == u"." && !out[start - 2].trimmed().isEmpty())
            start -= 2;
        // With no piece before LIKE, the word is kept as written.
        if (start < 0) {
            out.append(token.text);
            continue;
        }
        const QString left = out.mid(start, end - start + 1).join(QString());
        // Drops the left operand, a NOT and the blanks between them; blanks before the operand
        // stay.
        while (out.size() > start)
            out.removeLast();
        // The right operand, qualified the same way.
        int r = nextSolid(i + 1);
        QString right;
        if (r < last) {
            right = piece(r);
            // Only a dot directly between two solid tokens extends the right operand, as in
            // t.Name.
            while (r + 2 < last && tokens[r + 1].kind == Token::Symbol && tokens[r + 1].text == u"." &&
                   tokens[r + 2].kind != Token::Space) {
                right += u'.' + piece(r + 2);
                r += 2;
            }
        }
        const int after = nextSolid(r + 1);
        // When the text brings its own ESCAPE clause it follows the rewrite unchanged; otherwise
        // ESCAPE '' turns PostgreSQL's default backslash escape off.
        const bool ownEscape = after < last && isWord(tokens[after], "ESCAPE");
        out.append(negation + folded.arg(left) + QStringLiteral(" LIKE ") + folded.arg(right) +
                   (ownEscape ? QString() : QStringLiteral(" ESCAPE ''")));
        // Resumes after the right operand; if LIKE ended the text, r is last and the loop stops.
        i = r;
    }
    return out.join(QString());
}

std::optional<SingleTable> singleTableOf(const QString& sqliteSql)
{
    QList<Token> tokens;
    for (const Token& token : tokenize(sqliteSql, Dialect::Sqlite))
        if (token.kind != Token::Space)
            tokens.append(token);
    if (tokens.isEmpty() || !isWord(tokens[0], "SELECT"))
        return std::nullopt;

    static const QSet<QString> notSingleTable = {"DISTINCT", "GROUP",   "HAVING", "UNION",  "EXCEPT", "INTERSECT",
                                                 "WINDOW",   "JOIN",    "INNER",  "LEFT",   "RIGHT",  "FULL",
                                                 "CROSS",    "NATURAL", "OUTER",  "VALUES", "WITH"};
    static const QSet<QString> afterTable = {"WHERE", "ORDER", "LIMIT"};

    SingleTable result;
    // e.g. "SELECT * FROM t" gives 6, just after SELECT.
    result.selectListStart = tokens[0].position + tokens[0].length;
    int depth = 0;
    int from = -1;
    for (int i = 1; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        // Parentheses are counted so that words inside subqueries or calls, such as a nested JOIN,
        // do not disqualify the outer SELECT; a ';' fails at any depth.
        if (token.kind == Token::Symbol && token.text == u"(")
            ++depth;
        else if (token.kind == Token::Symbol && token.text == u")")
            --depth;
        else if (token.kind == Token::Symbol && token.text == u";")
            return std::nullopt;
        if (depth != 0)
            continue;
        if (token.kind == Token::Word && notSingleTable.contains(token.text.toUpper()))
            return std::nullopt;
        if (from < 0 && isWord(token, "FROM"))
            from = i;
    }
    // No top-level FROM, unbalanced parentheses or FROM as the last token all fail.
    if (from < 0 || depth != 0 || from + 1 >= tokens.size())
        return std::nullopt;

    int i = from + 1;
    const Token& table = tokens[i];
    if (table.kind != Token::Name && table.kind != Token::Word)
        return std::nullopt;
    if (table.kind == Token::Word && afterTable.contains(table.text.toUpper()))
        return std::nullopt;
    result.table = table.text;
    result.qualifier = table.text;
    ++i;
    if (i < tokens.size() && isWord(tokens[i], "AS"))
        ++i;
    // An alias, with or without AS, becomes the qualifier: SELECT * FROM "Contacts" AS c WHERE …
    // gives table Contacts, qualifier c.
    if (i < tokens.size() && (tokens[i].kind == Token::Name ||
                              (tokens[i].kind == Token::Word && !afterTable.contains(tokens[i].text.toUpper())))) {
        result.qualifier = tokens[i].text;
        ++i;
    }
    if (i < tokens.size() && !(tokens[i].kind == Token::Word && afterTable.contains(tokens[i].text.toUpper())))
        return std::nullopt;  // a second table, a table function, "schema.table" …
    return result;
}

std::optional<QString> tableNameOf(const QString& source)
{
    QList<Token> tokens;
    for (const Token& token : tokenize(source.trimmed(), Dialect::Jet))
        if (token.kind != Token::Space || !tokens.isEmpty())
            tokens.append(token);
    if (tokens.isEmpty())
        return std::nullopt;
    // A lone bracketed or back-quoted name gives its inner text: "[Contact Types]" gives Contact
    // Types.
    if (tokens.size() == 1 && tokens[0].kind == Token::Name)
        return tokens[0].text;
    static const QSet<QString> statements = {"SELECT", "WITH",   "VALUES", "PRAGMA",  "INSERT",
                                             "UPDATE", "DELETE", "CREATE", "EXPLAIN", "SHAPE"};
    if (statements.contains(tokens[0].text.toUpper()))
        return std::nullopt;
    // Otherwise only bare words and blanks pass, e.g. Contact Types; any symbol, string, number or
    // quoted name means SQL, so "Calls;" gives nothing.
    for (const Token& token : tokens)
        if (token.kind != Token::Word && token.kind != Token::Space)
            return std::nullopt;
    // The trimmed text itself is returned, inner spacing as written.
    return source.trimmed();
}

}  // namespace JetSql
