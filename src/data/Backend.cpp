/*
 * Holds the parts of Backend that every store shares: a rollback that does nothing outside a
 * transaction, running the program's SQL through a QSqlQuery, closing a named Qt connection, and
 * the explanation shown when a DELETE is refused because other tables still refer to the rows.
 * That explanation reads the failed statement's tokens, counts the referring rows in each
 * referencing table using the same condition and bound values, and names them with translated row
 * words. Backup and restore are refused here and are left to stores that override them.
 */
#include "Backend.h"

#include "JetSql.h"

#include <QCoreApplication>
#include <climits>

namespace {

// "Contact Types" → "contact type", "Contacts" → "contact": words for the refusal message.
QString rowNoun(const QString& table)
{
    if (table == QLatin1String("Contacts"))
        return QCoreApplication::translate("Backend", "contact");
    if (table == QLatin1String("Calls"))
        return QCoreApplication::translate("Backend", "call");
    if (table == QLatin1String("Contact Types"))
        return QCoreApplication::translate("Backend", "contact type");
    // For any other table the noun is the lowercase name with one trailing s removed, e.g.
    // "Orders" gives "order".
    QString noun = table.toLower();
    if (noun.endsWith(u's'))
        noun.chop(1);
    return noun;
}

// "1 contact", "3 contacts": one form for one row and the translation's plurals for every other count.
QString rowCount(const QString& table, qint64 count)
{
    // Clamped because the %n argument takes an int; the singular form is still chosen from the
    // full count.
    const int n = int(qMin<qint64>(count, INT_MAX));
    if (table == QLatin1String("Contacts"))
        return count == 1 ? QCoreApplication::translate("Backend", "1 contact")
                          : QCoreApplication::translate("Backend", "%n contacts", nullptr, n);
    if (table == QLatin1String("Calls"))
        return count == 1 ? QCoreApplication::translate("Backend", "1 call")
                          : QCoreApplication::translate("Backend", "%n calls", nullptr, n);
    if (table == QLatin1String("Contact Types"))
        return count == 1 ? QCoreApplication::translate("Backend", "1 contact type")
                          : QCoreApplication::translate("Backend", "%n contact types", nullptr, n);
    // For a table with no translation, "2 orders" uses the lowercase table name and "1 order" the
    // row noun.
    return QStringLiteral("%1 %2").arg(QString::number(count), count == 1 ? rowNoun(table) : table.toLower());
}

QList<JetSql::Token> solidTokens(const QString& sql)
{
    QList<JetSql::Token> tokens;
    // Spaces are dropped so that positions 0, 1 and 2 hold the statement's words whatever the
    // spacing.
    for (const JetSql::Token& token : JetSql::tokenize(sql, JetSql::Dialect::Sqlite))
        if (token.kind != JetSql::Token::Space)
            tokens.append(token);
    return tokens;
}

}  // namespace

bool Backend::isDelete(const QString& sql)
{
    const QList<JetSql::Token> tokens = solidTokens(sql);
    // The comparison ignores case, so "delete from …" counts too.
    return !tokens.isEmpty() && tokens[0].kind == JetSql::Token::Word &&
           tokens[0].text.compare(u"DELETE", Qt::CaseInsensitive) == 0;
}

void Backend::rollbackTransaction()
{
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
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
        // queryError reads the failed query, so it runs before finish() releases the statement.
        query.finish();
        throw error;
    }
    return query;
}

// Counts, for every table whose rows refer to the table of the refused DELETE, the rows that still
// refer to the rows the statement meant to delete.
QString Backend::describeDeleteRefusal(const QString& sql, const QVariantList& binds)
{
    const QString fallback =
        QCoreApplication::translate("Backend", "The row cannot be deleted: rows of another table still use it.");
    const QList<JetSql::Token> tokens = solidTokens(sql);
    // Only "DELETE FROM <name>" with an optional WHERE is understood; any other shape, e.g.
    // "DELETE t FROM …", gives the general message.
    if (tokens.size() < 3 || tokens[1].text.compare(u"FROM", Qt::CaseInsensitive) != 0 ||
        (tokens[2].kind != JetSql::Token::Word && tokens[2].kind != JetSql::Token::Name))
        return fallback;
    const QString table = tokens[2].text;
    QString condition;
    if (tokens.size() > 3) {
        if (tokens[3].text.compare(u"WHERE", Qt::CaseInsensitive) != 0)
            return fallback;
        // The condition is the original text after WHERE, so its ? marks line up with binds, which
        // the count query reuses unchanged. Example: DELETE FROM "Contacts" WHERE "ID" = ? becomes
        // SELECT count(*) FROM "Calls" WHERE "ContactID" IN (SELECT rowid FROM "Contacts" WHERE
        // "ID" = ?).
        condition = QStringLiteral(" WHERE ") + sql.mid(tokens[3].position + tokens[3].length);
    }

    QStringList parts;
    try {
        QMap<QString, qint64> counts;
        QStringList order;
        for (const Reference& reference : referencesTo(table)) {
            // A reference without a parent column points at the table's key, written the way the
            // store names a row.
            const QString parentColumn =
                reference.parentColumn.isEmpty() ? keyExpression(table) : JetSql::quoteName(reference.parentColumn);
            std::unique_ptr<RowCursor> counting =
                query(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (SELECT %3 FROM %4%5)")
                          .arg(JetSql::quoteName(reference.childTable), JetSql::quoteName(reference.childColumn),
                               parentColumn, JetSql::quoteName(table), condition),
                      binds);
            // order keeps the child tables in first-seen order, while counts adds several foreign
            // keys of one child table into one number.
            if (!order.contains(reference.childTable))
                order.append(reference.childTable);
            if (counting->next())
                counts[reference.childTable] += counting->integer(0);
        }
        for (const QString& child : order)
            if (counts.value(child) > 0)
                parts.append(rowCount(child, counts.value(child)));
    } catch (const DataError&) {
        return fallback;
    }
    // No referring rows were found, so the general message is used.
    if (parts.isEmpty())
        return fallback;
    return QCoreApplication::translate("Backend", "The %1 cannot be deleted: it is still used by %2.")
        .arg(rowNoun(table), parts.join(QCoreApplication::translate("Backend", " and ")));
}

void Backend::dropDatabase(QSqlDatabase& db, QString& name)
{
    if (name.isEmpty())
        return;
    // The handle is closed and replaced by an empty one before removeDatabase, because Qt expects
    // no live handle to a connection it removes.
    if (db.isOpen())
        db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    name.clear();
}

void Backend::backupTo(const QString& /*target*/)
{
    throw DataError(DataErrors::Store, QStringLiteral("This database cannot be backed up by Telvarin."));
}

QString Backend::checkBackup(const QString& /*file*/)
{
    return QStringLiteral("this database cannot be restored by Telvarin");
}

void Backend::restoreFrom(const QString& /*file*/)
{
    throw DataError(DataErrors::Store, QStringLiteral("This database cannot be restored by Telvarin."));
}
