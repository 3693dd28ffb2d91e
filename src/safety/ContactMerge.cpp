/*
 * Merges several contact rows into one in three stages. Prepare reads the rows with the kept
 * contact first and fills the kept record's blank columns from the others. Suggestion and
 * KeepKeptValues help settle the columns where the contacts differ, and Apply writes the result.
 * Column indices are positions in Schema::ContactColumns(), and every loop starts at 1, so column
 * 0 is never merged or written. Apply expects each deletion to leave a trash entry holding the
 * deleted contact's calls. It copies those calls back under the kept key and returns an UndoAction
 * made from the kept contact's original row and those entries.
 */
#include "ContactMerge.h"

#include "SafetySql.h"
#include "Trash.h"
#include "data/DataError.h"
#include "data/JetSql.h"
#include "database/Schema.h"

using SafetySql::Execute;
using SafetySql::Rows;

namespace {

// A null value, an empty one and one of only whitespace all count as no value.
bool blank(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

int columnIndex(const QString& name)
{
    return int(Schema::ContactColumns().indexOf(name));
}

}  // namespace

namespace ContactMerge {

bool SameValue(const QVariant& a, const QVariant& b)
{
    // Two blanks are equal, and a blank never equals a value. Otherwise the trimmed texts are
    // compared case-sensitively: "Smith " equals "Smith", but "smith" does not.
    if (blank(a) || blank(b))
        return blank(a) && blank(b);
    return a.toString().trimmed() == b.toString().trimmed();
}

Plan Prepare(Connection& connection, const QList<qint64>& ids, qint64 keep)
{
    // `keep` goes first even when it is missing from `ids`, and duplicates are dropped: keep 7
    // with ids {3, 7, 3, 9} gives {7, 3, 9}.
    QList<qint64> ordered{keep};
    for (const qint64 id : ids)
        if (!ordered.contains(id))
            ordered.append(id);
    // Keep 5 with ids {5, 5} collapses to {5} and throws.
    if (ordered.size() < 2)
        throw DataError(DataErrors::Store, QStringLiteral("A merge needs at least two different contacts."));
    Plan plan;
    plan.ids = ordered;
    QStringList columns;
    for (const QString& column : Schema::ContactColumns())
        columns.append(JetSql::quoteName(column));
    // One query per contact. A missing key throws before any plan is returned.
    for (const qint64 id : ordered) {
        auto rows = Rows(connection,
                         QStringLiteral("SELECT %1 FROM \"Contacts\" WHERE \"ContactID\" = ?")
                             .arg(columns.join(QStringLiteral(", "))),
                         {id});
        if (rows.empty())
            throw DataError(DataErrors::Store, QStringLiteral("There is no contact with the key %1.").arg(id));
        plan.rows.push_back(std::move(rows.front()));
    }
    plan.merged = plan.rows.front();
    // Distinct non-blank values are gathered in `ids` order using SameValue. For example, with the
    // kept Phone blank and the others "555" and "555 ", `filled` holds only "555", so the column
    // is not differing and the merged record takes "555".
    for (int c = 1; c < columns.size(); ++c) {
        QList<QVariant> filled;
        for (const QVariantList& row : plan.rows)
            if (!blank(row[c]) && std::none_of(filled.begin(), filled.end(),
                                               [&](const QVariant& seen) { return SameValue(seen, row[c]); }))
                filled.append(row[c]);
        if (filled.size() > 1)
            plan.differing.append(c);
        // Only a blank kept value is filled, and it takes the first distinct value in `ids` order.
        if (blank(plan.merged[c]) && !filled.isEmpty())
            plan.merged[c] = filled.front();
    }
    return plan;
}

int Suggestion(const Plan& plan, int column)
{
    const QString& name = Schema::ContactColumns().at(column);
    int best = 0;
    if (name == QLatin1String("Notes")) {
        // For Notes the longest text wins. A tie keeps the earlier index, so the kept contact wins
        // ties.
        for (int i = 1; i < int(plan.rows.size()); ++i)
            if (plan.rows[i][column].toString().size() > plan.rows[best][column].toString().size())
                best = i;
        return best;
    }
    static const QStringList address = {QStringLiteral("Address"),         QStringLiteral("City"),
                                        QStringLiteral("StateOrProvince"), QStringLiteral("PostalCode"),
                                        QStringLiteral("Country"),         QStringLiteral("Region")};
    if (address.contains(name)) {
        // Only non-blank values compete. With ids {7, 3, 9} and addresses in 3 and 9, index 2 (id
        // 9) is chosen. If only a lower key than the kept one has a value, the kept index 0 stays.
        for (int i = 1; i < int(plan.rows.size()); ++i)
            if (!blank(plan.rows[i][column]) && plan.ids[i] > plan.ids[best])
                best = i;
        return blank(plan.rows[best][column]) ? 0 : best;
    }
    return 0;
}

void KeepKeptValues(Plan& plan)
{
    const int notes = columnIndex(QStringLiteral("Notes"));
    QStringList added;
    for (const int c : plan.differing) {
        // Differing notes are handled below, so they follow the captioned lines and carry no
        // caption.
        if (c == notes)
            continue;
        for (size_t i = 1; i < plan.rows.size(); ++i) {
            const QVariant& value = plan.rows[i][c];
            if (!blank(value) && !SameValue(value, plan.merged[c]))
                added.append(QStringLiteral("%1: %2").arg(Schema::ContactColumns().at(c), value.toString()));
        }
    }
    if (plan.differing.contains(notes))
        for (size_t i = 1; i < plan.rows.size(); ++i)
            if (!blank(plan.rows[i][notes]) && !SameValue(plan.rows[i][notes], plan.merged[notes]))
                added.append(plan.rows[i][notes].toString());
    if (added.isEmpty())
        return;
    QString text = plan.merged[notes].toString();
    for (const QString& line : added)
        if (!text.contains(line))
            text += (text.isEmpty() ? QString() : QStringLiteral("\r\n")) + line;
    plan.merged[notes] = text;
}

// Every statement runs in one transaction, and it is committed only after the final update. A
// throw on the way, such as a missing trash entry, leaves it uncommitted.
UndoAction Apply(Connection& connection, const Plan& plan)
{
    const QStringList& columns = Schema::ContactColumns();
    SafetySql::Transaction transaction(connection);
    const qint64 kept = plan.ids.front();
    QList<qint64> entries;
    for (int i = 1; i < plan.ids.size(); ++i) {
        const qint64 id = plan.ids[i];
        // The delete must come before the trash lookup, because the entry it creates is what lets
        // the merge be taken back.
        Execute(connection, QStringLiteral("DELETE FROM \"Contacts\" WHERE \"ContactID\" = ?"), {id});
        const auto entry = Trash::LatestEntry(connection, id);
        if (!entry)
            throw DataError(DataErrors::Store,
                            QStringLiteral("This database keeps no deleted contacts, so a merge could not be "
                                           "taken back; nothing was merged."));
        // The calls come back at once under the kept contact, with their own keys.
        Execute(connection,
                QStringLiteral("INSERT INTO \"Calls\" (\"CallID\", \"ContactID\", \"CallDate\", \"CallTime\", "
                               "\"Subject\", \"Notes\") SELECT \"CallID\", ?, \"CallDate\", \"CallTime\", \"Subject\", "
                               "\"Notes\" FROM \"TrashCalls\" WHERE \"TrashID\" = ? ORDER BY \"CallID\""),
                {kept, *entry});
        // This marks the trash entry as merged into the kept contact.
        Execute(connection, QStringLiteral("UPDATE \"TrashContacts\" SET \"MergedInto\" = ? WHERE \"TrashID\" = ?"),
                {kept, *entry});
        entries.append(*entry);
    }
    QStringList assignments;
    QVariantList binds;
    // Columns from 1 on are bound in schema order, and the kept key is bound last for the WHERE
    // clause.
    for (int c = 1; c < columns.size(); ++c) {
        assignments.append(JetSql::quoteName(columns[c]) + QStringLiteral(" = ?"));
        binds.append(plan.merged[c]);
    }
    binds.append(kept);
    Execute(connection,
            QStringLiteral("UPDATE \"Contacts\" SET %1 WHERE \"ContactID\" = ?").arg(assignments.join(QStringLiteral(", "))),
            binds);
    transaction.commit();
    // The kept contact's row from before the merge, with the trash entries in `ids` order.
    return UndoAction::merge(kept, plan.rows.front(), entries);
}

}  // namespace ContactMerge
