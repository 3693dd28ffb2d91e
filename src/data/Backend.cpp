#include "Backend.h"

#include "JetSql.h"
#include "data/sqlite/NativeStatement.h"

namespace {

// "Contact Types" → "contact type", "Contacts" → "contact(s)": words for the refusal message.
QString rowNoun(const QString& table, qint64 count)
{
    QString noun = table.toLower();
    if (count == 1 && noun.endsWith(u's'))
        noun.chop(1);
    return noun;
}

QList<JetSql::Token> solidTokens(const QString& sql)
{
    QList<JetSql::Token> tokens;
    for (const JetSql::Token& token : JetSql::tokenize(sql, JetSql::Dialect::Sqlite))
        if (token.kind != JetSql::Token::Space)
            tokens.append(token);
    return tokens;
}

}  // namespace

bool Backend::isDelete(const QString& sql)
{
    const QList<JetSql::Token> tokens = solidTokens(sql);
    return !tokens.isEmpty() && tokens[0].kind == JetSql::Token::Word &&
           tokens[0].text.compare(u"DELETE", Qt::CaseInsensitive) == 0;
}

QSqlQuery Backend::execQuery(const QString& jetSql, const QVariantList& binds)
{
    const QString sql = translate(jetSql);
    QSqlQuery query(database());
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant& value : binds)
            query.addBindValue(ToStoreValue(value));
        ok = query.exec();
    }
    if (!ok) {
        const DataError error = queryError(query, sql, binds);
        query.finish();
        throw error;
    }
    return query;
}

// Counts, for every table whose rows refer to the table of the refused DELETE, the rows that still
// refer to the rows the statement meant to delete.
QString Backend::describeDeleteRefusal(const QString& sql, const QVariantList& binds)
{
    const QString fallback = QStringLiteral("The row cannot be deleted: rows of another table still use it.");
    const QList<JetSql::Token> tokens = solidTokens(sql);
    if (tokens.size() < 3 || tokens[1].text.compare(u"FROM", Qt::CaseInsensitive) != 0 ||
        (tokens[2].kind != JetSql::Token::Word && tokens[2].kind != JetSql::Token::Name))
        return fallback;
    const QString table = tokens[2].text;
    QString condition;
    if (tokens.size() > 3) {
        if (tokens[3].text.compare(u"WHERE", Qt::CaseInsensitive) != 0)
            return fallback;
        condition = QStringLiteral(" WHERE ") + sql.mid(tokens[3].position + tokens[3].length);
    }

    QStringList parts;
    try {
        QMap<QString, qint64> counts;
        QStringList order;
        for (const Reference& reference : referencesTo(table)) {
            const QString parentColumn =
                reference.parentColumn.isEmpty() ? keyExpression(table) : JetSql::quoteName(reference.parentColumn);
            std::unique_ptr<RowCursor> counting =
                query(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (SELECT %3 FROM %4%5)")
                          .arg(JetSql::quoteName(reference.childTable), JetSql::quoteName(reference.childColumn),
                               parentColumn, JetSql::quoteName(table), condition),
                      binds);
            if (!order.contains(reference.childTable))
                order.append(reference.childTable);
            if (counting->next())
                counts[reference.childTable] += counting->integer(0);
        }
        for (const QString& child : order)
            if (counts.value(child) > 0)
                parts.append(QStringLiteral("%1 %2").arg(QString::number(counts.value(child)),
                                                         rowNoun(child, counts.value(child))));
    } catch (const DataError&) {
        return fallback;
    }
    if (parts.isEmpty())
        return fallback;
    return QStringLiteral("The %1 cannot be deleted: it is still used by %2.")
        .arg(rowNoun(table, 1), parts.join(QStringLiteral(" and ")));
}

void Backend::dropDatabase(QSqlDatabase& db, QString& name)
{
    if (name.isEmpty())
        return;
    if (db.isOpen())
        db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    name.clear();
}
