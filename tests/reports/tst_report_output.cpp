// The three reports as they come out on paper: each is shown through the launcher, written to PDF by
// its preview window and read back with poppler, so positions, pages and texts are what a reader sees.

#include "FakePrinterSettings.h"
#include "PdfProbe.h"
#include "data/DataError.h"
#include "data/ShapeCommand.h"
#include "database/Access1.h"
#include "reports/DataEnvironment.h"
#include "reports/Printers.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportPreview.h"
#include "support/ReportEnvironment.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// How far, in points, a word read back from the PDF may stand from where the layout puts it.
constexpr double Tolerance = 1.0;  // points

// Converts a twip position inside the printable area to points from the page edge, at 20 twips a
// point. For example, columnX(675) = (900 + 675) / 20 = 78.75.
double columnX(int leftTwips)
{
    return (900 + leftTwips) / 20.0;  // the left margin, then the element's left, in points
}

// Makes an SQL literal. A null QString, which the optional arguments below default to, gives NULL.
// Any other text is single-quoted with inner quotes doubled, so it's becomes 'it''s', and an empty
// but non-null string gives ''.
QString quoted(const QString& text)
{
    return text.isNull() ? QStringLiteral("NULL")
                         : QLatin1Char('\'') + QString(text).replace('\'', "''") + QLatin1Char('\'');
}

// Words standing at a column's left edge, in reading order, less the headings that share the edge.
QStringList wordsAt(const QList<PdfWord>& words, double x, const QStringList& except = {})
{
    // Keeps the input order, which PdfProbe::words has already sorted into reading order.
    QStringList found;
    for (const PdfWord& word : words)
        if (qAbs(word.x - x) < Tolerance && !except.contains(word.text))
            found.append(word.text);
    return found;
}

// Returns the first word with this text whose left edge is within Tolerance of x, on any page when
// page is 0. The pointer points into `words` and is valid only while that list lives.
const PdfWord* wordAt(const QList<PdfWord>& words, const QString& text, double x, int page = 0)
{
    for (const PdfWord& word : words)
        if (word.text == text && qAbs(word.x - x) < Tolerance && (page == 0 || word.page == page))
            return &word;
    return nullptr;
}

}  // namespace

// Each test sets up rows, shows a report through Printers::ShowReport and has the preview write a
// PDF. It then finds words by text and position, with positions given in report twips and turned
// into points by columnX.
class TestReportOutput : public QObject {
    Q_OBJECT

    struct Shown {
        QString caption;
        // Where the preview wrote its PDF, inside the test environment's folder.
        QString pdf;
        int pages = 0;
        QStringList detailTexts;  // the first detail row's field texts, as the report formats them
    };

    // Shows report `number` through the launcher on `paper` and writes its window's pages to a PDF.
    Shown show(TestEnvironment& env, int number, QPageSize paper = QPageSize(QPageSize::A4))
    {
        Shown shown;
        // The page size is copied into the hook, so the caller's argument need not outlive show().
        Printers::paper = [paper] { return paper; };
        // Captures shown and env by reference. This works only because the hook runs inside
        // ShowReport below, before show() returns.
        Printers::showModal = [&](ReportPreview& preview) {
            shown.caption = preview.windowTitle();
            shown.pdf = env.folder() + QStringLiteral("/report%1.pdf").arg(number);
            const ReportDocument* document = preview.document();
            shown.pages = document->pageCount();
            const auto& sections = document->definition().sections;
            // For each detail section, finds the first parent that has children and formats that
            // first child through every element of the section, then stops. Several detail
            // sections would append their texts one after another.
            for (size_t s = 0; s < sections.size(); ++s) {
                if (sections[s].role != SectionRole::Detail)
                    continue;
                for (const auto& children : document->rows().childrenOf) {
                    if (children.empty())
                        continue;
                    for (size_t e = 0; e < sections[s].elements.size(); ++e)
                        shown.detailTexts.append(document->fieldText(int(s), int(e), children.front()));
                    break;
                }
            }
            // Written before the hook returns, while the preview and its document still exist.
            preview.exportPdf(shown.pdf);
        };
        // An exception from ShowReport leaves show() unfinished and reaches the caller.
        Printers::ShowReport(number);
        return shown;
    }

    // Inserts a contact of the given type, creating the type on first use, with a fixed company,
    // title and extension. Empty phone arguments become NULL through quoted(). Returns the highest
    // id, taken as the new row's.
    static int addContact(TestEnvironment& env, const QString& first, const QString& last, const QString& work = {},
                          const QString& fax = {}, const QString& type = QStringLiteral("Customer"))
    {
        if (env.scalar(QStringLiteral("SELECT count(*) FROM [Contact Types] WHERE ContactType = %1").arg(quoted(type)))
                .toInt() == 0)
            env.exec(QStringLiteral("INSERT INTO [Contact Types] (ContactType) VALUES (%1)").arg(quoted(type)));
        const int typeId =
            env.scalar(
                   QStringLiteral("SELECT ContactTypeID FROM [Contact Types] WHERE ContactType = %1").arg(quoted(type)))
                .toInt();
        env.exec(
            QStringLiteral("INSERT INTO Contacts (FirstName, LastName, CompanyName, Title, WorkPhone, "
                           "WorkExtension, FaxNumber, ContactTypeID) VALUES (%1, %2, 'Northwind', 'Buyer', %3, '12', "
                           "%4, %5)")
                .arg(quoted(first), quoted(last), quoted(work), quoted(fax))
                .arg(typeId));
        return env.scalar(QStringLiteral("SELECT max(ContactID) FROM Contacts")).toInt();
    }

    // Inserts one call; omitted notes become NULL.
    static void addCall(TestEnvironment& env, int contact, const QString& date, const QString& time,
                        const QString& subject, const QString& notes = {})
    {
        env.exec(QStringLiteral("INSERT INTO Calls (ContactID, CallDate, CallTime, Subject, Notes) VALUES (%1, %2, %3, "
                                "%4, %5)")
                     .arg(contact)
                     .arg(quoted(date), quoted(time), quoted(subject), quoted(notes)));
    }

    // Report 2 over views whose rows the test decides: one group per first letter of a contact's last
    // name (contacts without calls included), the calls by name, date and time.
    static void useOwnCallHistoryViews(TestEnvironment& env)
    {
        // Parent view: each distinct upper-cased first letter of a last name, sorted. It reads
        // from Contacts, so letters of contacts without calls still form groups.
        env.exec(QStringLiteral("DROP VIEW IF EXISTS qryRep2A"));
        env.exec(
            QStringLiteral("CREATE VIEW qryRep2A AS SELECT DISTINCT upper(substr(LastName, 1, 1)) AS FirstLetter "
                           "FROM Contacts ORDER BY 1"));
        env.exec(QStringLiteral("DROP VIEW IF EXISTS qryRep2B"));
        // Child view: every call with its contact's "last, first" name in fld01 and the same
        // FirstLetter as its group, ordered by last name, date and time.
        env.exec(QStringLiteral(
            "CREATE VIEW qryRep2B AS SELECT upper(substr(c.LastName, 1, 1)) AS FirstLetter, c.LastName || ', ' || "
            "c.FirstName AS fld01, k.CallDate AS CallDate, k.CallTime AS CallTime, k.Subject AS Subject, k.Notes AS "
            "Notes FROM Calls k JOIN Contacts c ON c.ContactID = k.ContactID ORDER BY c.LastName, k.CallDate, "
            "k.CallTime"));
    }

private slots:
    void init()
    {
        m_printer = FakePrinterSettings::portraitA4();
        // With an empty name, defaultPrinter() reports no printer, so the launcher leaves printer
        // settings alone while the layout is checked.
        m_printer->name.clear();  // no printer: the reports must come out all the same
        Printers::setPrinterSettings(m_printer);
        Printers::settingsSaved = false;
    }

    void cleanup()
    {
        Printers::showModal = nullptr;
        Printers::paper = nullptr;
        Printers::setPrinterSettings(nullptr);
        de1.reset();
    }

    // Per report: the caption, whether the page is wider than tall, the twip lefts of the title
    // and of each heading's first word, and the query and left of the group headings.
    void eachReportOnItsPaper_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("titleLeft");
        QTest::addColumn<QStringList>("headings");  // first word of each column heading
        QTest::addColumn<QList<int>>("headingLefts");
        QTest::addColumn<QString>("groupSql");  // the group headings as the report should print them
        QTest::addColumn<int>("groupLeft");

        QTest::newRow("1 Alphabetical Contact Listing")
            << 1 << "Alphabetical Contact Listing" << true << 675
            << QStringList{"Contact", "Company", "Title", "Work", "Ext.", "Fax"}
            << QList<int>{900, 3660, 6180, 8730, 10335, 11265} << "SELECT ContactType FROM qryRep1A" << 75;
        QTest::newRow("2 Call History") << 2 << "Call History" << false << 660
                                        << QStringList{"Call", "Call", "Subject", "Notes"}
                                        << QList<int>{1725, 2925, 4005, 6675} << "SELECT FirstLetter FROM qryRep2A"
                                        << 45;
        // The group query renders dates month/day/year, so the expected headings match the
        // report's date format.
        QTest::newRow("3 Weekly Call Summary")
            << 3 << "Weekly Call Summary" << true << 660
            << QStringList{"Date", "Time", "Contact", "Subject", "Work", "Ext.", "Fax"}
            << QList<int>{15, 930, 1875, 4440, 7905, 9495, 10365}
            << "SELECT strftime('%m/%d/%Y', CallDate) FROM qryRep3A" << 45;
    }

    void eachReportOnItsPaper()
    {
        QFETCH(int, number);
        QFETCH(QString, caption);
        QFETCH(bool, landscape);
        QFETCH(int, titleLeft);
        QFETCH(QStringList, headings);
        QFETCH(QList<int>, headingLefts);
        QFETCH(QString, groupSql);
        QFETCH(int, groupLeft);

        TestEnvironment env(TestEnvironment::DemoData);
        // A call today, so that the week's summary has something to show whatever today is.
        const int contact = addContact(env, QStringLiteral("Dana"), QStringLiteral("Quist"));
        // Report 3 covers the current week, so one call today keeps it from being empty.
        addCall(env, contact, QDate::currentDate().toString(Qt::ISODate), QStringLiteral("10:15:00"),
                QStringLiteral("Weekly check"));

        const Shown shown = show(env, number);
        QCOMPARE(shown.caption, caption);
        const PdfProbe pdf(shown.pdf);
        // The PDF holds exactly the pages the document laid out.
        QCOMPARE(pdf.pageCount(), shown.pages);
        const QSizeF size = pdf.pageSize();
        QVERIFY2(size.isValid(), qPrintable(shown.pdf));
        QCOMPARE(size.width() > size.height(), landscape);

        const QList<PdfWord> words = pdf.words();
        // Only the first word is looked for, since pdftotext splits text at blanks; "Call History"
        // is found as "Call".
        QVERIFY2(wordAt(words, caption.section(' ', 0, 0), columnX(titleLeft), 1), "the title heads page 1");
        for (int page = 1; page <= shown.pages; ++page) {
            for (int h = 0; h < headings.size(); ++h)
                QVERIFY2(wordAt(words, headings[h], columnX(headingLefts[h]), page),
                         qPrintable(QStringLiteral("heading %1 on page %2").arg(headings[h]).arg(page)));
            // layoutText covers a single page here, so the footer must carry that page's own
            // number and the total.
            QVERIFY2(pdf.layoutText(page, page).contains(QStringLiteral("Page %1 of %2").arg(page).arg(shown.pages)),
                     qPrintable(QStringLiteral("footer of page %1").arg(page)));
        }

        // Every group heading, in the parent query's order.
        QStringList expected;
        // A separate connection named "expected", on the same database file, computes the headings
        // without the report engine.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("expected"));
        {
            db.setDatabaseName(env.databasePath());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(groupSql));
            while (query.next())
                if (!query.value(0).toString().isEmpty())
                    expected.append(query.value(0).toString().section(' ', 0, 0));
            db.close();
        }
        // The handle is dropped before removeDatabase, which warns while any QSqlDatabase still
        // refers to the connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("expected"));
        QVERIFY(!expected.isEmpty());
        // Equality, not containment: the group column must hold these headings, in this order, and
        // nothing else except the column headings left out.
        QCOMPARE(wordsAt(words, columnX(groupLeft), headings), expected);
    }

    void groupsInOrderAndAParentWithoutChildren()
    {
        TestEnvironment env(TestEnvironment::EmptyTables);
        // Three contacts, one without calls, give three groups; their calls are inserted out of
        // date order.
        useOwnCallHistoryViews(env);
        const int clark = addContact(env, QStringLiteral("Cid"), QStringLiteral("Clark"));
        const int adams = addContact(env, QStringLiteral("Ann"), QStringLiteral("Adams"));
        addContact(env, QStringLiteral("Bob"), QStringLiteral("Baker"));  // no calls
        addCall(env, adams, QStringLiteral("2026-03-10"), QStringLiteral("09:30:00"), QStringLiteral("Follow-up"));
        addCall(env, clark, QStringLiteral("2026-03-11"), QStringLiteral("16:45:00"), QStringLiteral("Quote"));
        addCall(env, adams, QStringLiteral("2026-03-09"), QStringLiteral("14:05:00"), QStringLiteral("Order"));

        const PdfProbe pdf(show(env, 2).pdf);
        const QList<PdfWord> words = pdf.words();
        QCOMPARE(wordsAt(words, columnX(45)), (QStringList{"A", "B", "C"}));
        QCOMPARE(wordsAt(words, columnX(195)), (QStringList{"Adams,", "Adams,", "Clark,"}));
        // The subject column follows date order within each contact, not the order of insertion.
        QCOMPARE(wordsAt(words, columnX(3855), {"Subject"}), (QStringList{"Order", "Follow-up", "Quote"}));

        // Baker's heading stands alone: the next line down is Clark's heading.
        const PdfWord* b = wordAt(words, QStringLiteral("B"), columnX(45));
        const PdfWord* c = wordAt(words, QStringLiteral("C"), columnX(45));
        QVERIFY(b && c);
        // No word may stand strictly between the empty group's heading and the next heading on
        // that page, with one point allowed on either side.
        for (const PdfWord& word : words)
            QVERIFY2(!(word.page == b->page && word.y > b->y + 1 && word.y < c->y - 1),
                     qPrintable(QStringLiteral("%1 printed under the empty group").arg(word.text)));
        // 270 twips is 13.5 points, so the next heading follows the empty one after a single
        // header.
        QVERIFY(c->y - b->y < 270 / 20.0 + Tolerance);  // one group header's height
    }

    void fieldsThroughTheirFormats()
    {
        TestEnvironment env(TestEnvironment::EmptyTables);
        useOwnCallHistoryViews(env);
        const int adams = addContact(env, QStringLiteral("Ann"), QStringLiteral("Adams"));
        addCall(env, adams, QStringLiteral("2026-03-09"), QStringLiteral("14:05:00"), QStringLiteral("Order"));

        const Shown shown = show(env, 2);
        // Text1 name, Text2 date, Text3 time: the date keeps its one blank after the year.
        QCOMPARE(shown.detailTexts.value(1), QStringLiteral("03/09/2026 "));
        // The time renders in 12-hour form with its AM/PM marker. In the PDF the marker is a
        // separate word, so only the time is looked for below.
        QCOMPARE(shown.detailTexts.value(2), QStringLiteral("2:05 PM"));
        const QList<PdfWord> words = PdfProbe(shown.pdf).words();
        // Both values stand at their fields' lefts, 1725 and 2925 twips, in the PDF as well.
        QVERIFY(wordAt(words, QStringLiteral("03/09/2026"), columnX(1725)));
        QVERIFY(wordAt(words, QStringLiteral("2:05"), columnX(2925)));
    }

    void valuesPrintWholeInTheirColumns_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("contact");  // first name, last name, work phone, fax
        QTest::addColumn<QStringList>("texts");    // what must print whole...
        QTest::addColumn<QList<int>>("lefts");     // ...in the field that starts here...
        QTest::addColumn<QList<int>>("widths");    // ...and is this wide (twips)

        // Each contact list is first name, last name, work phone and fax; each texts entry pairs
        // with the lefts and widths entries at the same index.
        const QStringList tenDigits{"Ten", "Digits", "2125551234", "+44 20 7946 0000"};
        // A number that is not all digits prints as it was typed.
        const QStringList tenDigitTexts{"(212) 555-1234", "+44 20 7946 0000"};
        // Reports 1 and 3 put the phones at different lefts but give them the same widths, 1530
        // and 1695 twips.
        QTest::newRow("1 ten digits") << 1 << tenDigits << tenDigitTexts << QList<int>{8730, 11220}
                                      << QList<int>{1530, 1695};
        QTest::newRow("3 ten digits") << 3 << tenDigits << tenDigitTexts << QList<int>{7905, 10365}
                                      << QList<int>{1530, 1695};

        // Wider than their fields: they wrap to further lines instead of being cut.
        const QStringList longPhones{"Ann", "Archer", "+44 1224 496 0869", "+44 1224 496 0870 ext. 4411"};
        QTest::newRow("1 long phones") << 1 << longPhones << longPhones.mid(2) << QList<int>{8730, 11220}
                                       << QList<int>{1530, 1695};
        QTest::newRow("3 long phones") << 3 << longPhones << longPhones.mid(2) << QList<int>{7905, 10365}
                                       << QList<int>{1530, 1695};
        // A name too long for the name column, listed as "last, first" the way the reports print
        // it; each report puts that column at its own left and width.
        const QStringList longName{"Danielle-Marguerite", "Abernathy-Wolfenden", "2125551234", ""};
        const QStringList listed{"Abernathy-Wolfenden, Danielle-Marguerite"};
        QTest::newRow("1 long name") << 1 << longName << listed << QList<int>{900} << QList<int>{2700};
        QTest::newRow("2 long name") << 2 << longName << listed << QList<int>{195} << QList<int>{1470};
        QTest::newRow("3 long name") << 3 << longName << listed << QList<int>{1875} << QList<int>{2520};
        // A single word wider than the column, which can only fit by being broken inside the word.
        const QStringList oneWord{"Bartholomew", "Wolfeschlegelsteinhausenbergerdorff", "", ""};
        QTest::newRow("2 one long word") << 2 << oneWord
                                         << QStringList{"Wolfeschlegelsteinhausenbergerdorff, Bartholomew"}
                                         << QList<int>{195} << QList<int>{1470};
    }

    void valuesPrintWholeInTheirColumns()
    {
        QFETCH(int, number);
        QFETCH(QStringList, contact);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, lefts);
        QFETCH(QList<int>, widths);
        TestEnvironment env(TestEnvironment::EmptyTables);
        const int id = addContact(env, contact[0], contact[1], contact[2], contact[3]);
        // A call today makes report 3's week include this contact too.
        addCall(env, id, QDate::currentDate().toString(Qt::ISODate), QStringLiteral("11:00:00"),
                QStringLiteral("Hello"));

        const QList<PdfWord> words = PdfProbe(show(env, number).pdf).words();
        for (int t = 0; t < texts.size(); ++t) {
            // The words inside the field's column, in reading order, make up the whole value; a word
            // broken between lines joins up again once the blanks are left out.
            QString column;
            // Takes every word whose left lies between one point before the field's left and its
            // right edge, across all lines and pages, in reading order. For example, a field at
            // 900 twips and 2700 wide spans 89 to 225 points.
            for (const PdfWord& word : words)
                if (word.x > columnX(lefts[t]) - Tolerance && word.x < columnX(lefts[t] + widths[t]))
                    column += word.text;
            // Blanks are stripped from the expected text, so a break at a blank or inside a word
            // still matches.
            QVERIFY2(column.contains(QString(texts[t]).remove(QLatin1Char(' '))),
                     qPrintable(texts[t] + QStringLiteral(" not whole in: ") + column));
            // At least one word must start exactly at the field's left and begin the value, so the
            // text is neither indented nor pushed into the next column.
            const bool starts = std::any_of(words.begin(), words.end(), [&](const PdfWord& word) {
                return qAbs(word.x - columnX(lefts[t])) < Tolerance && texts[t].startsWith(word.text);
            });
            QVERIFY2(starts, qPrintable(texts[t] + QStringLiteral(" does not start at its column")));
        }
    }

    void longTextGrowsItsRow()
    {
        TestEnvironment env(TestEnvironment::EmptyTables);
        useOwnCallHistoryViews(env);
        const int adams = addContact(env, QStringLiteral("Ann"), QStringLiteral("Adams"));
        // Five notes lines joined with CR LF; the other two calls have one line and no notes.
        addCall(env, adams, QStringLiteral("2026-03-09"), QStringLiteral("14:05:00"), QStringLiteral("Order"),
                QStringLiteral("first\r\nsecond\r\nthird\r\nfourth\r\nfifth"));
        addCall(env, adams, QStringLiteral("2026-03-10"), QStringLiteral("09:00:00"), QStringLiteral("Next"),
                QStringLiteral("short"));
        addCall(env, adams, QStringLiteral("2026-03-11"), QStringLiteral("09:00:00"), QStringLiteral("Last"));

        const QList<PdfWord> words = PdfProbe(show(env, 2).pdf).words();
        // Only the long note's lines and the short note stand in the notes column; the call
        // without notes adds nothing.
        QCOMPARE(wordsAt(words, columnX(6465), {"Notes"}),
                 (QStringList{"first", "second", "third", "fourth", "fifth", "short"}));
        const PdfWord* first = wordAt(words, QStringLiteral("first"), columnX(6465));
        const PdfWord* fifth = wordAt(words, QStringLiteral("fifth"), columnX(6465));
        const PdfWord* order = wordAt(words, QStringLiteral("Order"), columnX(3855));
        const PdfWord* next = wordAt(words, QStringLiteral("Next"), columnX(3855));
        const PdfWord* last = wordAt(words, QStringLiteral("Last"), columnX(3855));
        QVERIFY(first && fifth && order && next && last);
        // The notes start on the same line as their row's subject.
        QCOMPARE(first->y, order->y);
        // The next row starts below the fifth line; a row of one line keeps its 285 twips.
        QVERIFY(next->y > fifth->bottom);
        // 285 twips is 14.25 points, the distance between two one-line rows.
        QVERIFY(qAbs((last->y - next->y) - 285 / 20.0) < 0.5);
    }

    void textLongerThanAPageContinuesOverPages()
    {
        TestEnvironment env(TestEnvironment::EmptyTables);
        useOwnCallHistoryViews(env);
        const int adams = addContact(env, QStringLiteral("Ann"), QStringLiteral("Adams"));
        QStringList lines;
        // 90 lines numbered with two digits, line01 to line90, so each is a distinct word and the
        // comparison below catches wrong order, lost lines and repeats.
        for (int n = 1; n <= 90; ++n)
            lines.append(QStringLiteral("line%1").arg(n, 2, 10, QLatin1Char('0')));
        addCall(env, adams, QStringLiteral("2026-03-09"), QStringLiteral("14:05:00"), QStringLiteral("Minutes"),
                lines.join(QStringLiteral("\r\n")));
        addCall(env, adams, QStringLiteral("2026-03-10"), QStringLiteral("09:00:00"), QStringLiteral("After"));

        const Shown shown = show(env, 2);
        // More lines than fit on one page force at least one page break inside the notes field.
        QVERIFY(shown.pages >= 2);
        const QList<PdfWord> words = PdfProbe(shown.pdf).words();
        QStringList printed;
        for (const PdfWord& word : words)
            if (word.text.startsWith(QStringLiteral("line")))
                printed.append(word.text);
        QCOMPARE(printed, lines);  // every line once, in order, none cut off between pages
        // The call after the long one ends up on the last page.
        QVERIFY(wordAt(words, QStringLiteral("After"), columnX(3855), shown.pages));
    }

    void reportWiderThanThePaperIsRefused()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        QString message;
        try {
            show(env, 1, QPageSize(QPageSize::A5));  // 13050 twips of report, 10406 between the margins
        } catch (const ReportError& error) {
            message = error.description();
        }
        // The message must give the report's width and mention landscape. If nothing was thrown,
        // message stays empty and the check fails.
        QVERIFY2(message.contains(QStringLiteral("13050")) && message.contains(QStringLiteral("landscape")),
                 qPrintable(message));
    }

    void missingQueryOrColumnIsAClearError_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("child query missing") << 1 << QStringList{"DROP VIEW qryRep1B"} << QStringList{"qryRep1B"};
        QTest::newRow("parent query missing") << 3 << QStringList{"DROP VIEW qryRep3A"} << QStringList{"qryRep3A"};
        // The view is rebuilt without the Notes column, and the message must name that column as
        // well as Text5 and cm2B.
        QTest::newRow("bound column missing")
            << 2
            << QStringList{"DROP VIEW qryRep2B",
                           "CREATE VIEW qryRep2B AS SELECT 'A' AS FirstLetter, 'x' AS fld01, "
                           "CallDate, CallTime, Subject FROM Calls"}
            << QStringList{"Notes", "Text5", "cm2B"};
    }

    void missingQueryOrColumnIsAClearError()
    {
        QFETCH(int, number);
        QFETCH(QStringList, statements);
        QFETCH(QStringList, mentions);
        TestEnvironment env(TestEnvironment::DemoData);
        for (const QString& statement : statements)
            env.exec(statement);
        bool shown = false;
        Printers::showModal = [&](ReportPreview&) { shown = true; };
        QString message;
        try {
            Printers::ShowReport(number);
        } catch (const DataError& error) {
            message = error.description();
        }
        // The preview never opened, so the error came while the data was read.
        QVERIFY(!shown);
        for (const QString& mention : mentions)
            QVERIFY2(message.contains(mention), qPrintable(message));
    }

    void malformedShapeTextIsAClearError()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        // Uses a local DataEnvironment rather than de1, opened with the report connection helper,
        // so the shape text runs directly without any report.
        DataEnvironment environment;
        openReportConnection(environment);
        try {
            // The text has no child command after APPEND, which ExecuteShape must reject as a
            // syntax error.
            ExecuteShape(environment.Cn1.connection(),
                         QStringLiteral("SHAPE {SELECT * FROM `qryRep1A`}  AS cm1 APPEND"));
            QFAIL("a shape text without its child command ran");
        } catch (const DataError& error) {
            QCOMPARE(error.number(), DataErrors::SyntaxError);
            QVERIFY(!error.description().isEmpty());
        }
    }

private:
    // Shared with Printers; init clears its name so no printer is touched.
    std::shared_ptr<FakePrinterSettings> m_printer;
};

QTEST_MAIN(TestReportOutput)
#include "tst_report_output.moc"
