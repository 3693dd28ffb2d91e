// Random edits, additions and deletions on both sides of a real CardDAV server (Radicale), a sync
// after each round: both sides must then hold exactly what a person expects — every edit made is
// there, or it met a different edit of the same field and was shown as a conflict and chosen;
// a deletion on one side and an edit on the other keep the edit. 0 edits lost.
#include "Radicale.h"
#include "data/DataTestSupport.h"

#include "data/Connection.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncStore.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Set in main to the Radicale instance that lives there for the whole of QTest::qExec;
// initTestCase reads its base address.
Radicale* server = nullptr;

// The fields the rounds change; each side writes values no other edit uses.
const QStringList kFields = {QStringLiteral("Title"), QStringLiteral("City"), QStringLiteral("Notes")};

using Fields = QMap<QString, QString>;  // FirstName, LastName and kFields; empty ones absent

// One planned edit. A planned Add carries no uid, field or value; a Change with an empty value
// clears the field; a Delete uses only the uid.
struct Edit {
    enum Kind { Add, Change, Delete } kind = Change;
    QString uid;  // the contact (Add: filled in after the sync for this book's additions)
    QString field;
    QString value;
};

// The property name is the text before the first colon, cut at the first ';' so parameters such as
// TYPE=WORK are ignored, and compared case-insensitively; the first matching line wins. With part
// >= 0 one ';'-separated component is returned, e.g. "ADR;TYPE=WORK:;;;Oslo;;;" with part 3 gives
// "Oslo". Lines are trimmed, so a trailing '\r' never reaches the value, and an absent property
// gives a null QString.
QString valueOf(const QString& card, const QString& property, int part = -1)
{
    for (const QString& line : card.split(u'\n')) {
        const QString trimmed = line.trimmed();
        const qsizetype colon = trimmed.indexOf(u':');
        if (colon < 0 || trimmed.left(colon).section(u';', 0, 0).compare(property, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = trimmed.mid(colon + 1);
        return part < 0 ? value : value.section(u';', part, part);
    }
    return QString();
}

// The card with one property set, added or removed (a value without separators or escapes).
QString withValue(QString card, const QString& field, const QString& value)
{
    // Unfolds continuation lines (a line break followed by a space) so that every property sits on
    // one line before the split.
    card.replace(QLatin1String("\r\n "), QString()).replace(QLatin1String("\n "), QString());
    // Trimming drops the '\r' of each CRLF, and removing blank lines leaves END:VCARD as the last
    // entry, which the insertion below relies on.
    QStringList lines = card.split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    // Title maps to TITLE, Notes to NOTE and any other field (here City) to ADR.
    const QString property = field == QLatin1String("Title")   ? QStringLiteral("TITLE")
                             : field == QLatin1String("Notes") ? QStringLiteral("NOTE")
                                                               : QStringLiteral("ADR");
    // No break, so the last matching line is the one edited; -1 means the card has no such
    // property.
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].section(u':', 0, 0).section(u';', 0, 0).compare(property, Qt::CaseInsensitive) == 0)
            at = i;
    QString line;
    // The ADR components are kept, padded to seven, and component 3 (the city) is set. For a card
    // without ADR and the value "P5" this gives "ADR;TYPE=WORK:;;;P5;;;". If every component is
    // then empty, the line is dropped, so clearing the only filled component removes ADR.
    if (property == QLatin1String("ADR")) {
        QStringList parts = at >= 0 ? lines[at].section(u':', 1).split(u';') : QStringList();
        while (parts.size() < 7)
            parts.append(QString());
        parts[3] = value;
        line = (at >= 0 ? lines[at].section(u':', 0, 0) : QStringLiteral("ADR;TYPE=WORK")) + u':' + parts.join(u';');
        if (parts.join(QString()).isEmpty())
            line.clear();
    } else if (!value.isEmpty()) {
        line = property + u':' + value;
    }
    if (at >= 0) {
        if (line.isEmpty())
            lines.removeAt(at);
        else
            lines[at] = line;
    } else if (!line.isEmpty()) {
        lines.insert(lines.size() - 1, line);  // before END:VCARD
    }
    // Joined again with CRLF, plus the closing CRLF after END:VCARD.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace

// Drives rounds of random edits on both sides. It carries across rounds and data rows a model of
// what each side must hold, and the server names the next round needs for its remote edits.
class TestSyncRandom : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> env;
    // Talks HTTP to the test's address book directly, so server-side edits and checks bypass the
    // sync code.
    std::unique_ptr<Phone> phone;
    // The database connection shared by SyncEngine and SyncStore.
    ConnectionPtr connection;
    // Seeded in initTestCase, so a given seed replays the same rounds.
    QRandomGenerator random;
    // Increases with every token, so no value is written twice, by either side or in any round.
    int serial = 0;
    // Starts empty, so the first round plans only additions.
    QMap<QString, Fields> model;     // uid → what both sides must hold
    // Refreshed by serverBook at the end of each round; the next round's remote deletions and
    // changes address cards through it.
    QHash<QString, QString> names;   // uid → the card's name on the server
    // Running totals over all data rows, printed at the end of each row.
    int editsMade = 0, conflictsShown = 0, conflictsChosen = 0, keptByEditOverDelete = 0;

    // E.g. "L7" or "P8". The side letter plus the unique serial means two edits of one field never
    // carry the same non-empty value, so both sides changing a field always makes a conflict.
    QString token(const char* side) { return QString::fromLatin1(side) + QString::number(++serial); }

    // One sync pass with a 20 s timeout. An EmptyServer refusal is retried with DeleteHere, so the
    // local book follows the deletions on the server. Any other SyncError is rethrown and fails
    // the test.
    SyncCounts sync()
    {
        SyncOptions options;
        options.url = QUrl(phone->bookUrl());
        options.user = QStringLiteral("alice");
        options.timeoutMs = 20000;
        try {
            return SyncEngine(*connection, options).run();
        } catch (const SyncError& error) {
            if (error.kind() != SyncError::Kind::EmptyServer)
                throw;
            // The phone deleted most of the book on purpose.
            options.emptyServer = SyncOptions::EmptyServer::DeleteHere;
            return SyncEngine(*connection, options).run();
        }
    }

    // Rows are keyed by UID via a LEFT JOIN, so a contact without a UID row lands under the empty
    // key. Empty columns are left out to match the Fields convention; column 0 is the UID, hence
    // the i + 1.
    QMap<QString, Fields> localBook()
    {
        QMap<QString, Fields> book;
        for (const QVariantList& row : env->rows(QStringLiteral(
                 "SELECT u.UID, c.FirstName, c.LastName, c.Title, c.City, c.Notes FROM Contacts AS c LEFT JOIN "
                 "ContactUIDs AS u ON u.ContactID = c.ContactID"))) {
            Fields fields;
            const QStringList columns = {QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("Title"),
                                         QStringLiteral("City"), QStringLiteral("Notes")};
            for (int i = 0; i < columns.size(); ++i)
                if (!row.value(i + 1).toString().isEmpty())
                    fields.insert(columns[i], row.value(i + 1).toString());
            book.insert(row.value(0).toString(), fields);
        }
        return book;
    }

    // Every card of the server in one request, read without the code under test.
    QMap<QString, Fields> serverBook()
    {
        // A Depth 1 addressbook-query REPORT returns every card with its data in one multistatus
        // answer.
        const Phone::Answer answer = phone->send(
            "REPORT", QUrl(phone->bookUrl()).path(),
            "<?xml version=\"1.0\"?><C:addressbook-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
            "<D:prop><D:getetag/><C:address-data/></D:prop></C:addressbook-query>",
            {{"Depth", "1"}, {"Content-Type", "application/xml"}});
        QMap<QString, Fields> book;
        // Rebuilt on every call, so cards deleted on the server drop out of names.
        names.clear();
        // Relies on each response's href coming before its address-data, so href holds the current
        // card's href when the data is read.
        QXmlStreamReader xml(answer.body);
        QString href;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("href")) {
                href = xml.readElementText();
            } else if (xml.name() == QLatin1String("address-data")) {
                // XML parsing normalizes line breaks to '\n', so unfolding "\n " is enough here.
                const QString card = xml.readElementText().replace(QLatin1String("\n "), QString());
                const QString uid = valueOf(card, QStringLiteral("UID"));
                Fields fields;
                // N is Last;First;…, hence component 0 for LastName and component 1 for FirstName.
                const QString n = valueOf(card, QStringLiteral("N"));
                auto put = [&fields](const QString& field, const QString& value) {
                    if (!value.isEmpty())
                        fields.insert(field, value);
                };
                put(QStringLiteral("LastName"), n.section(u';', 0, 0));
                put(QStringLiteral("FirstName"), n.section(u';', 1, 1));
                put(QStringLiteral("Title"), valueOf(card, QStringLiteral("TITLE")));
                put(QStringLiteral("Notes"), valueOf(card, QStringLiteral("NOTE")));
                // Component 3 of ADR, the same one withValue writes.
                put(QStringLiteral("City"), valueOf(card, QStringLiteral("ADR"), 3));
                book.insert(uid, fields);
                // The last path segment of the href, e.g. "uid-5.vcf", is what Phone's get, put
                // and remove take.
                names.insert(uid, href.section(u'/', -1));
            }
        }
        return book;
    }

    qint64 contactId(const QString& uid)
    {
        // Maps a server UID to the local ContactID through ContactUIDs.
        return env->scalar(QStringLiteral("SELECT ContactID FROM ContactUIDs WHERE UID = '%1'").arg(uid)).toLongLong();
    }

    // Both names are always set; each of kFields is added with probability one half, every value a
    // fresh token.
    Fields newFields(const char* side)
    {
        Fields fields{{QStringLiteral("FirstName"), token(side)}, {QStringLiteral("LastName"), token(side)}};
        for (const QString& field : kFields)
            if (random.bounded(2))
                fields.insert(field, token(side));
        return fields;
    }

    // Up to three random edits on distinct contacts of one side.
    QList<Edit> plan(const char* side)
    {
        QList<Edit> edits;
        QStringList uids = model.keys();
        const int count = int(random.bounded(4));
        for (int i = 0; i < count; ++i) {
            const quint32 dice = random.bounded(100);
            // As many additions as deletions: the book stays the size of a person's.
            if (uids.isEmpty() || dice < 15) {
                edits.append({Edit::Add, {}, {}, {}});
                continue;
            }
            const QString uid = uids.takeAt(qsizetype(random.bounded(quint32(uids.size()))));
            if (dice < 30 && uids.size() >= 4) {
                edits.append({Edit::Delete, uid, {}, {}});
                continue;
            }
            const QString field = kFields.at(qsizetype(random.bounded(quint32(kFields.size()))));
            // Clearing an empty field would be no edit at all.
            const bool clear = random.bounded(8) == 0 && model.value(uid).contains(field);
            edits.append({Edit::Change, uid, field, clear ? QString() : token(side)});
        }
        return edits;
    }

private slots:
    // The seed comes from TELVARIN_SYNC_SEED or a fixed default, and is printed so a failing run
    // can be repeated.
    void initTestCase()
    {
        const quint32 seed = qEnvironmentVariableIsSet("TELVARIN_SYNC_SEED") ? quint32(qEnvironmentVariableIntValue("TELVARIN_SYNC_SEED")) : 20261207u;
        random.seed(seed);
        qInfo("seed %u", seed);
        env = std::make_unique<TempDatabase>();
        // Every round works on the collection /alice/random/, which create makes on the server.
        phone = std::make_unique<Phone>(server->base(), QStringLiteral("/alice/random/"));
        QVERIFY(phone->create());
        connection = env->open();
    }

    // 1,000 rounds in ten parts, each going on from where the last one ended.
    void randomRounds_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        const int rounds = qEnvironmentVariableIsSet("TELVARIN_SYNC_ROUNDS") ? qEnvironmentVariableIntValue("TELVARIN_SYNC_ROUNDS") : 1000;
        for (int first = 1; first <= rounds; first += 100)
            QTest::addRow("rounds %d-%d", first, qMin(rounds, first + 99)) << first << qMin(rounds, first + 99);
    }
    // Each round plans both sides, applies local edits through SQL and remote ones over HTTP, and
    // works out the expected book. It then syncs, resolves every conflict with a random choice and
    // syncs again. Finally both books must equal the expected one.
    void randomRounds()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        for (int round = first; round <= last; ++round) {
            const QList<Edit> here = plan("L");
            const QList<Edit> there = plan("P");
            // Remote additions enter expected at once; local ones only after the sync, once they
            // have a UID.
            QMap<QString, Fields> expected = model;
            QHash<QString, QHash<QString, QString>> hereChanged, thereChanged;  // uid → field → value
            QSet<QString> hereDeleted, thereDeleted;
            // Holds the ContactID and fields of each local addition.
            QList<QPair<qint64, Fields>> hereAdded;

            for (const Edit& edit : here) {
                ++editsMade;
                if (edit.kind == Edit::Add) {
                    const Fields fields = newFields("L");
                    QStringList columns, values;
                    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
                        columns.append(it.key());
                        values.append(u'\'' + it.value() + u'\'');
                    }
                    // Tokens hold only letters and digits, so simple quoting is enough.
                    env->exec(QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)").arg(columns.join(u','), values.join(u',')));
                    // The largest ContactID is taken as the row just inserted.
                    hereAdded.append({env->scalar(QStringLiteral("SELECT max(ContactID) FROM Contacts")).toLongLong(), fields});
                } else if (edit.kind == Edit::Delete) {
                    env->exec(QStringLiteral("DELETE FROM Contacts WHERE ContactID = %1").arg(contactId(edit.uid)));
                    hereDeleted.insert(edit.uid);
                } else {
                    // kFields double as the Contacts column names. A clear writes NULL, which
                    // localBook reads as absent.
                    env->exec(QStringLiteral("UPDATE Contacts SET %1 = %2 WHERE ContactID = %3")
                                  .arg(edit.field, edit.value.isEmpty() ? QStringLiteral("NULL") : u'\'' + edit.value + u'\'')
                                  .arg(contactId(edit.uid)));
                    hereChanged[edit.uid].insert(edit.field, edit.value);
                }
            }
            for (const Edit& edit : there) {
                ++editsMade;
                if (edit.kind == Edit::Add) {
                    const Fields fields = newFields("P");
                    const QString uid = token("uid-");
                    // phoneCard supplies the names; withValue then adds each present field, and
                    // absent fields (empty values) add nothing.
                    QString card = QString::fromUtf8(phoneCard(uid, fields.value(QStringLiteral("FirstName")),
                                                               fields.value(QStringLiteral("LastName"))));
                    for (const QString& field : kFields)
                        card = withValue(card, field, fields.value(field));
                    // 201 is Created, expected for a new resource.
                    QCOMPARE(phone->put(uid + QStringLiteral(".vcf"), card.toUtf8()), 201);
                    expected.insert(uid, fields);
                } else if (edit.kind == Edit::Delete) {
                    QCOMPARE(phone->remove(names.value(edit.uid)), 200);
                    thereDeleted.insert(edit.uid);
                } else {
                    const QString name = names.value(edit.uid);
                    // Read, modify and write the whole card. Overwriting may answer 204 No Content
                    // or 201.
                    const QString card = withValue(QString::fromUtf8(phone->get(name)), edit.field, edit.value);
                    const int status = phone->put(name, card.toUtf8());
                    QVERIFY2(status == 201 || status == 204, qPrintable(QString::number(status)));
                    thereChanged[edit.uid].insert(edit.field, edit.value);
                }
            }

            // What a person expects of the sync, contact by contact.
            int expectedConflicts = 0;
            // Only contacts deleted or changed on either side differ from the model.
            QSet<QString> touched;
            for (const auto* set : {&hereDeleted, &thereDeleted})
                touched.unite(*set);
            for (const QString& uid : hereChanged.keys())
                touched.insert(uid);
            for (const QString& uid : thereChanged.keys())
                touched.insert(uid);
            for (const QString& uid : std::as_const(touched)) {
                const bool editedHere = hereChanged.contains(uid), editedThere = thereChanged.contains(uid);
                // A deletion wins only when the other side did not edit the contact. Both sides
                // deleting falls here too, because a side never edits and deletes the same
                // contact.
                if ((hereDeleted.contains(uid) && !editedThere) || (thereDeleted.contains(uid) && !editedHere)) {
                    expected.remove(uid);
                    continue;
                }
                // Edit against deletion: the contact stays with its model fields plus the edits.
                if (hereDeleted.contains(uid) || thereDeleted.contains(uid))
                    ++keptByEditOverDelete;
                Fields& fields = expected[uid];
                bool conflict = false;
                // Applies every change except a field set to different values on both sides. The
                // same value on both sides, which here means both cleared it, is no conflict and
                // is simply applied.
                for (const auto* changes : {&hereChanged, &thereChanged})
                    for (auto it = changes->value(uid).cbegin(); it != changes->value(uid).cend(); ++it) {
                        const bool both = hereChanged.value(uid).contains(it.key()) && thereChanged.value(uid).contains(it.key()) &&
                                          hereChanged.value(uid).value(it.key()) != thereChanged.value(uid).value(it.key());
                        conflict |= both;
                        if (both)
                            continue;  // settled below by the choice
                        if (it.value().isEmpty())
                            fields.remove(it.key());
                        else
                            fields.insert(it.key(), it.value());
                    }
                // Counted per contact, not per field, matching counts.conflicts and
                // store.conflicts().
                expectedConflicts += conflict ? 1 : 0;
            }

            // Lists the round's edits for failure messages, with the kind as a number: 0 Add, 1
            // Change, 2 Delete.
            QString story = QStringLiteral("round %1:").arg(round);
            for (const auto& [side, edits] : {std::pair{"here", &here}, std::pair{"there", &there}})
                for (const Edit& edit : *edits)
                    story += QStringLiteral(" %1 %2 %3 %4=%5;").arg(QLatin1String(side)).arg(int(edit.kind)).arg(edit.uid, edit.field, edit.value);
            const SyncCounts counts = sync();
            QVERIFY2(counts.problems.isEmpty(), qPrintable(counts.problems.join(u'\n')));
            QVERIFY2(counts.conflicts == expectedConflicts,
                     qPrintable(story + QStringLiteral(" conflicts %1, expected %2").arg(counts.conflicts).arg(expectedConflicts)));
            // The sync has given the local additions UIDs, which become their keys in expected.
            for (const auto& [id, fields] : std::as_const(hereAdded))
                expected.insert(env->scalar(QStringLiteral("SELECT UID FROM ContactUIDs WHERE ContactID = %1").arg(id)).toString(),
                                fields);

            // Every conflict shows both values; one is chosen at random and must then win on both sides.
            SyncStore store(*connection);
            const QList<SyncConflict> conflicts = store.conflicts();
            QCOMPARE(conflicts.size(), expectedConflicts);
            for (const SyncConflict& conflict : conflicts) {
                ++conflictsShown;
                const QString uid = env->scalar(QStringLiteral("SELECT UID FROM ContactUIDs WHERE ContactID = %1")
                                                    .arg(conflict.contactId))
                                        .toString();
                SyncFields chosen;
                for (auto it = conflict.fields.cbegin(); it != conflict.fields.cend(); ++it) {
                    // first is this book's value and second is the server's; a cleared field shows
                    // as an empty string.
                    QCOMPARE(it.value().first, hereChanged.value(uid).value(it.key()));
                    QCOMPARE(it.value().second, thereChanged.value(uid).value(it.key()));
                    const QString value = random.bounded(2) ? it.value().first : it.value().second;
                    chosen.insert(it.key(), value);
                    if (value.isEmpty())
                        expected[uid].remove(it.key());
                    else
                        expected[uid].insert(it.key(), value);
                    ++conflictsChosen;
                }
                // After resolving, one more sync pushes the choices to the server and must find no
                // new conflict.
                store.resolve(conflict.contactId, chosen);
            }
            if (!conflicts.isEmpty())
                QCOMPARE(sync().conflicts, 0);

            // The model for the next round's plans.
            model = expected;
            const QMap<QString, Fields> local = localBook();
            QVERIFY2(local == model, qPrintable(story + QStringLiteral(" this book differs from what was expected")));
            // Also refreshes names for the next round's remote edits.
            const QMap<QString, Fields> remote = serverBook();
            QVERIFY2(remote == model, qPrintable(story + QStringLiteral(" the server differs from what was expected")));
        }
        qInfo("%d edits, additions and deletions so far; %d contacts in conflict shown, %d fields chosen; %d edits "
              "kept over a deletion; %d contacts; 0 lost",
              editsMade, conflictsShown, conflictsChosen, keptByEditOverDelete, int(model.size()));
    }
    // Drops the connection when the test case ends, while env still exists.
    void cleanupTestCase() { connection.reset(); }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Radicale radicale;
    if (!radicale.running()) {
        std::fprintf(stderr, "Radicale cannot start here; the randomized sync test is skipped.\n");
        // 77 is the usual exit status test harnesses read as "skipped".
        return 77;
    }
    server = &radicale;
    // The thousand rounds take minutes, more than QtTest gives one test function by default.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1800000");
    TestSyncRandom test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sync_random.moc"
