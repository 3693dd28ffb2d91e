// The sync against a real CardDAV server (Radicale on 127.0.0.1), with a phone editing the same
// address book over plain HTTP.
#include "Radicale.h"
#include "data/DataTestSupport.h"

#include "data/Connection.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncStore.h"

#include <QtTest>

namespace {

// Set once in main before any test runs; every test uses this one server.
Radicale* server = nullptr;

}  // namespace

class TestSyncEngine : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> env;
    std::unique_ptr<Phone> phone;
    ConnectionPtr connection;
    // The number of books made so far: each test gets /alice/bookN/ with a new N, and cleanup
    // deletes the book with the current N.
    int books = 0;

    // Every call uses the same settings except the empty-server choice; the URL is the server
    // root, so the book is found through discovery. A SyncError is not caught here and reaches the
    // calling test.
    SyncCounts sync(SyncOptions::EmptyServer empty = SyncOptions::EmptyServer::Ask)
    {
        SyncOptions options;
        options.url = QUrl(server->base() + QStringLiteral("/"));  // found through discovery on the first sync
        options.user = QStringLiteral("alice");
        options.password = QStringLiteral("x");
        options.emptyServer = empty;
        // A 10 s timeout per request against the real server.
        options.timeoutMs = 10000;
        SyncEngine engine(*connection, options);
        return engine.run();
    }
    qint64 addContact(const QString& first, const QString& last, const QString& title, const QString& city)
    {
        // The four values are placed inside single quotes in the SQL text, so they must not
        // contain a quote; the new id is read back as the largest ContactID.
        env->exec(QStringLiteral("INSERT INTO Contacts (FirstName, LastName, Title, City) VALUES ('%1', '%2', '%3', "
                                 "'%4')")
                      .arg(first, last, title, city));
        return env->scalar(QStringLiteral("SELECT max(ContactID) FROM Contacts")).toLongLong();
    }
    // `column` is put into the SQL as a name; a NULL value reads back as an empty string.
    QString local(qint64 id, const QString& column)
    {
        return env->scalar(QStringLiteral("SELECT %1 FROM Contacts WHERE ContactID = %2").arg(column).arg(id)).toString();
    }
    bool exists(qint64 id)
    {
        return env->scalar(QStringLiteral("SELECT count(*) FROM Contacts WHERE ContactID = %1").arg(id)).toInt() == 1;
    }
    // The card's file name on the server is this UID plus ".vcf", as twoWay relies on.
    QString uidOf(qint64 id)
    {
        return env->scalar(QStringLiteral("SELECT UID FROM ContactUIDs WHERE ContactID = %1").arg(id)).toString();
    }
    // The phone rewrites one property line of a card.
    void phoneEdit(const QString& name, const QString& property, const QString& line)
    {
        // Replaces every line starting with the property name followed by ';' or ':' (the match
        // runs up to LF, so its CR goes too) by `line` plus CRLF, keeping the preceding newline.
        // Example: "TITLE:Clerk\r\n" becomes "TITLE:Boss\r\n". `line` may hold CRLF to add lines;
        // with no matching line the card is sent back unchanged.
        QString card = QString::fromUtf8(phone->get(name));
        card.replace(QRegularExpression(QStringLiteral("(^|\\n)%1[;:][^\\n]*\\n").arg(property)),
                     QStringLiteral("\\1") + line + QStringLiteral("\r\n"));
        const int status = phone->put(name, card.toUtf8());
        // Either 201 or 204 is accepted for the overwrite.
        QVERIFY2(status == 201 || status == 204, qPrintable(QString::number(status)));
    }
    QList<QVariantList> contactRows() { return env->rows(QStringLiteral("SELECT * FROM Contacts ORDER BY ContactID")); }

private slots:
    // Each test gets a fresh database and an address book of its own.
    void init()
    {
        env = std::make_unique<TempDatabase>();
        // books is raised before the path is built, so this test's book is never one a previous
        // test used.
        phone = std::make_unique<Phone>(server->base(), QStringLiteral("/alice/book%1/").arg(++books));
        // Radicale lists the user's address books in the order of their names: one at a time here.
        QVERIFY(phone->create());
        // The connection is opened only after the book exists.
        connection = env->open();
    }
    void cleanup()
    {
        // The connection and phone go first, then the book is deleted on the server, and the
        // database last.
        connection.reset();
        phone.reset();
        // The next test's address book is found by discovery: this one goes.
        Phone(server->base(), QStringLiteral("/alice/book%1/").arg(books)).send("DELETE", QStringLiteral("/alice/book%1/").arg(books));
        env.reset();
    }

    // One contact edited, deleted or left alone on each side between two syncs.
    void twoWay_data()
    {
        QTest::addColumn<QString>("here");      // what this book does: "", "title=…", "city=…", "delete"
        QTest::addColumn<QString>("there");     // what the phone does, the same way
        QTest::addColumn<QString>("title");     // the title both sides hold after the sync; "-": the contact is gone
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("serverTitle");  // the server's, where a conflict keeps it apart
        QTest::addColumn<int>("conflicts");

        QTest::newRow("edited here") << "title=Chief" << "" << "Chief" << "Oslo" << "Chief" << 0;
        QTest::newRow("edited there") << "" << "title=Boss" << "Boss" << "Oslo" << "Boss" << 0;
        QTest::newRow("edited alike") << "title=Boss" << "title=Boss" << "Boss" << "Oslo" << "Boss" << 0;
        QTest::newRow("two fields, one each") << "title=Chief" << "city=Bergen" << "Chief" << "Bergen" << "Chief" << 0;
        QTest::newRow("one field, both") << "title=Chief" << "title=Boss" << "Chief" << "Oslo" << "Boss" << 1;
        QTest::newRow("deleted here, edited there") << "delete" << "title=Boss" << "Boss" << "Oslo" << "Boss" << 0;
        QTest::newRow("edited here, deleted there") << "title=Chief" << "delete" << "Chief" << "Oslo" << "Chief" << 0;
        QTest::newRow("deleted here") << "delete" << "" << "-" << "" << "-" << 0;
        QTest::newRow("deleted there") << "" << "delete" << "-" << "" << "-" << 0;
        QTest::newRow("deleted on both") << "delete" << "delete" << "-" << "" << "-" << 0;
    }
    // Two contacts and a call for Ann go out in one sync, then each side acts as the row says, a
    // second sync runs and both sides are checked. Ann is looked up by first name afterwards,
    // since when she stays her id may not be the one she started with.
    void twoWay()
    {
        QFETCH(QString, here);
        QFETCH(QString, there);
        QFETCH(QString, title);
        QFETCH(QString, city);
        QFETCH(QString, serverTitle);
        QFETCH(int, conflicts);

        const qint64 id = addContact(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Clerk"),
                                     QStringLiteral("Oslo"));
        addContact(QStringLiteral("Bo"), QStringLiteral("Berg"), QStringLiteral("Cook"), QStringLiteral("Rome"));
        // A call for Ann, used to check that calls never reach the card and stay with her while
        // she keeps her id.
        env->exec(QStringLiteral("INSERT INTO Calls (ContactID, Subject, Notes) VALUES (%1, 'Secret offer', 'Only "
                                 "here')")
                      .arg(id));
        SyncCounts first = sync();
        // The first sync sends both contacts.
        QCOMPARE(first.sent, 2);
        const QString name = uidOf(id) + QStringLiteral(".vcf");
        QCOMPARE(phone->names().size(), 2);
        QVERIFY(!phone->get(name).contains("Secret"));  // calls stay here

        if (here == QLatin1String("delete"))
            env->exec(QStringLiteral("DELETE FROM Contacts WHERE ContactID = %1").arg(id));
        else if (here.startsWith(QLatin1String("title=")))
            env->exec(QStringLiteral("UPDATE Contacts SET Title = '%1' WHERE ContactID = %2").arg(here.mid(6)).arg(id));
        // The phone's DELETE must answer 200.
        if (there == QLatin1String("delete"))
            QCOMPARE(phone->remove(name), 200);
        else if (there.startsWith(QLatin1String("title=")))
            phoneEdit(name, QStringLiteral("TITLE"), QStringLiteral("TITLE:") + there.mid(6));
        else if (there.startsWith(QLatin1String("city=")))
            phoneEdit(name, QStringLiteral("ADR"), QStringLiteral("ADR;TYPE=WORK:;;;%1;;;").arg(there.mid(5)));

        const SyncCounts counts = sync();
        QCOMPARE(counts.conflicts, conflicts);
        // 0 when no contact named Ann is left.
        const qint64 now = env->scalar(QStringLiteral("SELECT max(c.ContactID) FROM Contacts AS c WHERE c.FirstName = "
                                                      "'Ann'"))
                               .toLongLong();
        // A "-" row: Ann is gone here and on the server, where only Bo's card remains.
        if (title == QLatin1String("-")) {
            QVERIFY(!exists(id));
            QVERIFY(now == 0);
            QCOMPARE(phone->names().size(), 1);
            return;
        }
        QVERIFY(now > 0);
        QCOMPARE(local(now, QStringLiteral("Title")), title);
        QCOMPARE(local(now, QStringLiteral("City")), city);
        QCOMPARE(phone->names().size(), 2);
        QCOMPARE(phone->names().contains(name), true);
        // serverTitle differs from the local title only in the conflict row, where this book keeps
        // Chief and the card keeps Boss.
        QCOMPARE(cardValue(phone->get(name), QStringLiteral("TITLE")), serverTitle);
        QVERIFY(cardValue(phone->get(name), QStringLiteral("ADR")).contains(city));
        // The calls of a contact that stayed are still there.
        if (now == id)
            QCOMPARE(env->scalar(QStringLiteral("SELECT count(*) FROM Calls WHERE ContactID = %1").arg(id)).toInt(), 1);
        // A second sync finds nothing more to do, in one request.
        const SyncCounts again = sync();
        // The follow-up sync must send, receive, merge and delete nothing, and needs a single
        // request.
        QCOMPARE(again.sent + again.received + again.merged + again.deletedHere + again.deletedThere, 0);
        QCOMPARE(again.requests, 1);
    }

    // A conflict waits for the person; whichever value is chosen ends up on both sides.
    void resolveConflict_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("this book's value") << "Chief";
        QTest::newRow("the server's value") << "Boss";
        QTest::newRow("another value") << "Head";
        QTest::newRow("no value") << "";
    }
    // This book changes Title and City, the phone changes Title alone, so Title conflicts while
    // City merges.
    void resolveConflict()
    {
        QFETCH(QString, chosen);
        const qint64 id = addContact(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Clerk"),
                                     QStringLiteral("Oslo"));
        sync();
        const QString name = uidOf(id) + QStringLiteral(".vcf");
        env->exec(QStringLiteral("UPDATE Contacts SET Title = 'Chief', City = 'Bergen' WHERE ContactID = %1").arg(id));
        phoneEdit(name, QStringLiteral("TITLE"), QStringLiteral("TITLE:Boss"));
        QCOMPARE(sync().conflicts, 1);
        // Until chosen, both versions are kept, the other field merged.
        QCOMPARE(local(id, QStringLiteral("Title")), QStringLiteral("Chief"));
        QCOMPARE(cardValue(phone->get(name), QStringLiteral("TITLE")), QStringLiteral("Boss"));
        QVERIFY(cardValue(phone->get(name), QStringLiteral("ADR")).contains(QLatin1String("Bergen")));
        // Reads the pending conflicts through the same connection the syncs use.
        SyncStore store(*connection);
        const QList<SyncConflict> conflicts = store.conflicts();
        QCOMPARE(conflicts.size(), 1);
        QCOMPARE(conflicts.first().contactId, id);
        QCOMPARE(conflicts.first().name, QStringLiteral("Ann Lee"));
        // For each field name the pair holds this book's value first, then the server's.
        QCOMPARE(conflicts.first().fields.value(QStringLiteral("Title")),
                 qMakePair(QStringLiteral("Chief"), QStringLiteral("Boss")));
        // The conflict is still reported by another sync as long as nobody has chosen.
        QCOMPARE(sync().conflicts, 1);  // asked again, never decided alone

        // The "no value" row resolves with an empty title, which must then reach both sides too.
        store.resolve(id, {{QStringLiteral("Title"), chosen}});
        QCOMPARE(sync().conflicts, 0);
        QCOMPARE(local(id, QStringLiteral("Title")), chosen);
        QCOMPARE(cardValue(phone->get(name), QStringLiteral("TITLE")), chosen);
        QVERIFY(store.conflicts().isEmpty());
    }

    // What Telvarin has no field for stays on the card through an edit here; a property that fills a
    // field keeps its group and parameters, whether its value was edited here or not.
    void keptProperties_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("edit");           // a further edit here ("Column = 'value'"), or none
        // Lines the card holds after the sync (unfolded; parameters in the order the server writes
        // them); none: `line`'s value is there.
        QTest::addColumn<QStringList>("expected");
        // An empty expected list means the test only checks that the property name and value of
        // `line` are on the card.
        const QStringList none;
        // The card's work e-mail line, expected to survive as written.
        const QStringList email{QStringLiteral("EMAIL;TYPE=WORK,pref:ann@work.example")};
        QTest::newRow("a photo") << QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAA=") << QString() << none;
        QTest::newRow("a web page") << QByteArray("URL:https://example.org/ann") << QString() << none;
        QTest::newRow("a second e-mail") << QByteArray("EMAIL;TYPE=HOME:ann@home.example") << QString() << none;
        QTest::newRow("an unknown property") << QByteArray("X-PHONE-RINGTONE;X-KIND=soft:bells") << QString() << none;
        QTest::newRow("a labelled group") << QByteArray("item1.X-ABLABEL:Gym") << QString() << none;
        QTest::newRow("a second address") << QByteArray("ADR;TYPE=HOME:;;1 Main St;Oslo;;0150;Norway") << QString() << none;
        QTest::newRow("a nickname") << QByteArray("NICKNAME:Annie") << QString() << none;
        QTest::newRow("a mobile's type and pref, edited")
            << QByteArray("TEL;TYPE=CELL,pref:+47 555 0101") << QStringLiteral("MobilePhone = '+47 999 0101'")
            << (email + QStringList{QStringLiteral("TEL;TYPE=CELL,pref:+47 999 0101")});
        QTest::newRow("a mobile's type and pref, not edited")
            << QByteArray("TEL;TYPE=CELL,pref:+47 555 0101") << QString()
            << (email + QStringList{QStringLiteral("TEL;TYPE=CELL,pref:+47 555 0101")});
        QTest::newRow("a labelled group's phone, edited")
            << QByteArray("item1.TEL:+47 555 0102\r\nitem1.X-ABLabel:Gym") << QStringLiteral("WorkPhone = '+47 999 0102'")
            << QStringList{QStringLiteral("item1.TEL:+47 999 0102"), QStringLiteral("item1.X-ABLABEL:Gym")};
        QTest::newRow("a labelled group's phone, not edited")
            << QByteArray("item1.TEL;TYPE=HOME:+47 555 0102\r\nitem1.X-ABLabel:_$!<Home>!$_") << QString()
            << QStringList{QStringLiteral("item1.TEL;TYPE=HOME:+47 555 0102"), QStringLiteral("item1.X-ABLABEL:_$!<Home>!$_")};
        QTest::newRow("a fax with an unknown parameter, edited")
            << QByteArray("TEL;TYPE=WORK,FAX;X-LINE=2:22 00 00 01") << QStringLiteral("FaxNumber = '22 00 00 09'")
            << QStringList{QStringLiteral("TEL;TYPE=WORK,FAX;X-LINE=2:22 00 00 09")};
        QTest::newRow("a number as a tel: URI, edited")
            << QByteArray("TEL;TYPE=home;VALUE=uri:tel:+47-555-0103") << QStringLiteral("HomePhone = '+47-555-0199'")
            << QStringList{QStringLiteral("TEL;TYPE=home;VALUE=uri:tel:+47-555-0199")};
        QTest::newRow("two untyped numbers, the first emptied")
            << QByteArray("TEL:111\r\nTEL:222") << QStringLiteral("WorkPhone = NULL")
            << (email + QStringList{QStringLiteral("TEL;TYPE=HOME,VOICE:222")});  // so that 222 stays the home number
        QTest::newRow("the e-mail and the address, edited")
            << QByteArray("NICKNAME:Annie") << QStringLiteral("EmailName = 'ann@acme.example', City = 'Stavanger'")
            << QStringList{QStringLiteral("EMAIL;TYPE=WORK,pref:ann@acme.example"),
                           QStringLiteral("ADR;TYPE=WORK;X-FORMAT=eu:;;5 Quay;Stavanger;;5003;Norway")};
        QTest::newRow("the e-mail and the address, not edited")
            << QByteArray("NICKNAME:Annie") << QString()
            << QStringList{QStringLiteral("EMAIL;TYPE=WORK,pref:ann@work.example"),
                           QStringLiteral("ADR;TYPE=WORK;X-FORMAT=eu:;;5 Quay;Bergen;;5003;Norway")};
    }
    // The phone uploads a card with name parts, ORG, a work e-mail, a work address and the row's
    // `line`; after the import this book changes Title, CompanyName and the row's edit, syncs out,
    // and the card is checked line by line.
    void keptProperties()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, edit);
        QFETCH(QStringList, expected);
        QCOMPARE(phone->put(QStringLiteral("ann.vcf"),
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nFN:Ann Lee\r\nN:Lee;Ann;Marie;Dr.;\r\n"
                            "ORG:Acme;Sales\r\nEMAIL;TYPE=WORK,pref:ann@work.example\r\n"
                            "ADR;TYPE=WORK;X-FORMAT=eu:;;5 Quay;Bergen;;5003;Norway\r\n" +
                                line + "\r\nEND:VCARD\r\n"),
                 201);
        QCOMPARE(sync().received, 1);
        // The imported contact is found by its UID, ann-1.
        const qint64 id = env->scalar(QStringLiteral("SELECT ContactID FROM ContactUIDs WHERE UID = 'ann-1'")).toLongLong();
        QVERIFY(id > 0);
        // CompanyName takes ORG's first component only.
        QCOMPARE(local(id, QStringLiteral("CompanyName")), QStringLiteral("Acme"));
        QCOMPARE(local(id, QStringLiteral("EmailName")), QStringLiteral("ann@work.example"));
        QCOMPARE(local(id, QStringLiteral("Notes")), QString());  // nothing pushed into Notes

        // The row's edit is appended to the SET list after a comma; with no edit only Title and
        // CompanyName change.
        env->exec(QStringLiteral("UPDATE Contacts SET Title = 'Chief', CompanyName = 'Acme Ltd'%1 WHERE ContactID = %2")
                      .arg(edit.isEmpty() ? QString() : QStringLiteral(", ") + edit)
                      .arg(id));
        QCOMPARE(sync().sent, 1);
        const QByteArray card = phone->get(QStringLiteral("ann.vcf"));
        QCOMPARE(cardValue(card, QStringLiteral("TITLE")), QStringLiteral("Chief"));
        // The middle name and prefix components of N must survive, though this book changed
        // neither.
        QCOMPARE(cardValue(card, QStringLiteral("N")), QStringLiteral("Lee;Ann;Marie;Dr.;"));
        // ORG's second component, Sales, must stay behind the new company name.
        QCOMPARE(cardValue(card, QStringLiteral("ORG")), QStringLiteral("Acme Ltd;Sales"));
        const QString unfolded = QString::fromUtf8(card).replace(QLatin1String("\r\n "), QString()).replace(
            QLatin1String("\n "), QString());
        if (expected.isEmpty()) {
            // The property is the name before ':' and ';' with any group prefix cut, the value
            // everything after the first ':'; e.g. "item1.X-ABLABEL:Gym" gives X-ABLABEL and Gym.
            // Both are searched for anywhere in the card, case-insensitively.
            const QString property = QString::fromUtf8(line).section(u':', 0, 0).section(u';', 0, 0).section(u'.', -1);
            const QString value = QString::fromUtf8(line).section(u':', 1);
            QVERIFY2(unfolded.contains(value, Qt::CaseInsensitive), qPrintable(unfolded));
            QVERIFY2(unfolded.contains(property, Qt::CaseInsensitive), qPrintable(unfolded));
        }
        // Each expected line must stand as a whole line, after an LF and before a CRLF.
        for (const QString& text : std::as_const(expected))
            QVERIFY2(unfolded.contains(QStringLiteral("\n") + text + QStringLiteral("\r\n")),
                     qPrintable(text + QStringLiteral(" in\n") + unfolded));
        // No property twice: a field's own property replaces the line the exporter would write.
        const QStringList cardLines = unfolded.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The TEL lines on the card, group prefix allowed, must number as many as in `line`, less
        // one when the edit empties a field. Example: "TEL:111\r\nTEL:222" with WorkPhone = NULL
        // gives 2 − 1 = 1.
        QCOMPARE(cardLines.filter(QRegularExpression(QStringLiteral("^(item\\d+\\.)?TEL[;:]"))).size(),
                 int(QString::fromUtf8(line).count(QRegularExpression(QStringLiteral("(^|\\n)(item\\d+\\.)?TEL[;:]")))) -
                     (edit.contains(QLatin1String("= NULL")) ? 1 : 0));
        // Exactly one work e-mail line, so the field's own property was not written a second time.
        QCOMPARE(cardLines.filter(QRegularExpression(QStringLiteral("^EMAIL;TYPE=WORK"))).size(), 1);
        QVERIFY(!unfolded.contains(QLatin1String("X-TELVARIN-FIELD")));
        // And nothing comes back changed: the card as written reads as the contact.
        const SyncCounts again = sync();
        // A third sync must find nothing to receive, merge or send.
        QCOMPARE(again.received + again.merged + again.sent, 0);
        QCOMPARE(local(id, QStringLiteral("Title")), QStringLiteral("Chief"));
    }

    // A server that suddenly lists nothing is not mirrored unless the person says so.
    void emptyServer_data()
    {
        QTest::addColumn<int>("choice");  // SyncOptions::EmptyServer
        QTest::addColumn<int>("here");    // contacts here after the sync
        QTest::addColumn<int>("there");   // cards on the server
        QTest::newRow("asked") << int(SyncOptions::EmptyServer::Ask) << 3 << 0;
        QTest::newRow("deleted here too") << int(SyncOptions::EmptyServer::DeleteHere) << 0 << 0;
        QTest::newRow("sent again") << int(SyncOptions::EmptyServer::SendAgain) << 3 << 3;
    }
    // Three contacts go out, the phone deletes every card, and a sync runs with the row's choice.
    void emptyServer()
    {
        QFETCH(int, choice);
        QFETCH(int, here);
        QFETCH(int, there);
        for (const char* name : {"Ann", "Bo", "Cy"})
            addContact(QString::fromLatin1(name), QStringLiteral("Lee"), QString(), QString());
        QCOMPARE(sync().sent, 3);
        for (const QString& name : phone->names())
            QCOMPARE(phone->remove(name), 200);
        const QList<QVariantList> before = contactRows();
        // With Ask the sync must throw EmptyServer and leave every contact row as it was; with the
        // other choices it returns, and the counts show whether contacts were deleted here or
        // cards sent again.
        try {
            sync(SyncOptions::EmptyServer(choice));
            // Reached only when the sync returned, which Ask must never do.
            QVERIFY(choice != int(SyncOptions::EmptyServer::Ask));
        } catch (const SyncError& error) {
            QCOMPARE(error.kind(), SyncError::Kind::EmptyServer);
            // For this setup the message must report all three contacts.
            QVERIFY(error.message().contains(QLatin1String("3 of the 3 contact(s)")));
            QCOMPARE(contactRows(), before);
        }
        QCOMPARE(env->scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), here);
        QCOMPARE(phone->names().size(), there);
    }

    // A token the server no longer knows means a full listing: nothing doubled, nothing lost.
    void staleToken()
    {
        // One contact here and one card written by the phone; the first sync puts both on both
        // sides.
        addContact(QStringLiteral("Ann"), QStringLiteral("Lee"), QString(), QString());
        QCOMPARE(phone->put(QStringLiteral("bo.vcf"), phoneCard(QStringLiteral("bo-1"), QStringLiteral("Bo"), QStringLiteral("Berg"))), 201);
        sync();
        // Only the stored SyncToken row changes; contacts and sync records stay as the first sync
        // left them.
        env->exec(QStringLiteral("UPDATE SyncState SET StateValue = 'http://radicale.org/ns/sync/0000' WHERE StateName = 'SyncToken'"));
        // The FN line is replaced by itself plus a new TITLE line, adding a property without
        // touching the rest of the card.
        phoneEdit(QStringLiteral("bo.vcf"), QStringLiteral("FN"), QStringLiteral("FN:Bo Berg\r\nTITLE:Pilot"));
        const SyncCounts counts = sync();
        // Bo's change is the only thing received, and Ann, already on the server, is not sent
        // again.
        QCOMPARE(counts.received, 1);
        QCOMPARE(counts.sent, 0);
        QCOMPARE(env->scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), 2);
        QCOMPARE(env->scalar(QStringLiteral("SELECT Title FROM Contacts WHERE FirstName = 'Bo'")).toString(),
                 QStringLiteral("Pilot"));
        QCOMPARE(phone->names().size(), 2);
    }
};

// One Radicale serves every test; when it cannot start, its output is printed and 77, the
// conventional exit code for a skipped test, is returned.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Lives on main's stack, so its destructor stops the server after qExec returns.
    Radicale radicale;
    if (!radicale.running()) {
        std::fprintf(stderr, "Radicale cannot start here; the sync tests are skipped.\n%s\n",
                     qPrintable(radicale.output()));
        return 77;
    }
    server = &radicale;
    TestSyncEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sync_engine.moc"
