// The preview window of a report: paging and zoom from its controls and keys, printing a page range,
// writing a PDF, and laying out that can be abandoned.

#include "FakePrinterSettings.h"
#include "PdfProbe.h"
#include "data/ShapeCommand.h"
#include "database/Access1.h"
#include "reports/DataEnvironment.h"
#include "reports/DataReport2.h"
#include "reports/Printers.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportPreview.h"
#include "support/ReportEnvironment.h"
#include "support/TestEnvironment.h"
#include "ui/WindowBehaviours.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

namespace {
// What a screen reader announces for a widget.
QString spoken(QWidget* widget)
{
    // A null widget, such as a control that findChild did not find, gives an empty name instead of
    // a crash, so the caller's comparison fails cleanly.
    QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    // Only the Name text counts, so a widget that has a description but no name is treated as
    // unnamed.
    return face ? face->text(QAccessible::Name) : QString();
}
}  // namespace

// Qt Test runs each private slot as one case and calls init before it and cleanup after it, so the
// Printers hooks set in one case do not carry into the next.
class TestReportPreview : public QObject {
    Q_OBJECT

    // Shows report 2 over enough calls for several pages and runs `look` on its open window.
    void withPreview(TestEnvironment& env, const std::function<void(ReportPreview&)>& look)
    {
        // The recursive query counts i from 1 to 300 and adds one call per step for the lowest
        // ContactID, enough to spread report 2 over the three or more pages the paging case needs.
        env.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                           "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject, Notes) SELECT (SELECT "
                           "min(ContactID) FROM Contacts), '2026-03-09', '10:00:00', 'Call ' || i, 'Note ' || i "
                           "FROM n"));
        // If ShowReport returns without ever calling the hook, looked stays false and the check
        // after it fails, instead of the case passing with no checks run.
        bool looked = false;
        // The hook receives the preview that ShowReport builds. It shows the preview and waits
        // until the window is exposed, so the widgets have their real sizes before look inspects
        // them.
        Printers::showModal = [&](ReportPreview& preview) {
            preview.show();
            // A failing QVERIFY returns only from this lambda, so look is skipped and looked stays
            // false.
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            look(preview);
            looked = true;
        };
        Printers::ShowReport(2);
        QVERIFY(looked);
    }

private slots:
    void init()
    {
        // Every case starts from portrait A4 settings with nothing saved, and the paper hook
        // reports A4.
        Printers::setPrinterSettings(FakePrinterSettings::portraitA4());
        Printers::settingsSaved = false;
        Printers::paper = [] { return QPageSize(QPageSize::A4); };
    }

    void cleanup()
    {
        // The hooks are cleared so that no later case runs against a preview hook or paper hook
        // left from this one.
        Printers::showModal = nullptr;
        Printers::paper = nullptr;
        Printers::setPrinterSettings(nullptr);
        de1.reset();
    }

    void pagingFromButtonsAndKeys()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        withPreview(env, [](ReportPreview& preview) {
            const int pages = preview.document()->pageCount();
            QVERIFY(pages >= 3);
            auto* next = preview.findChild<QPushButton*>(QStringLiteral("NextPage"));
            auto* previous = preview.findChild<QPushButton*>(QStringLiteral("PreviousPage"));
            auto* last = preview.findChild<QPushButton*>(QStringLiteral("LastPage"));
            auto* first = preview.findChild<QPushButton*>(QStringLiteral("FirstPage"));
            auto* number = preview.findChild<QSpinBox*>(QStringLiteral("PageNumber"));
            QVERIFY(next && previous && last && first && number);

            // currentPage counts from 0 while the spin box counts from 1, so one click on Next
            // gives index 1 and shows 2.
            QCOMPARE(preview.currentPage(), 0);
            // On the first page the buttons that move back are disabled.
            QVERIFY(!previous->isEnabled() && !first->isEnabled());
            QTest::mouseClick(next, Qt::LeftButton);
            QCOMPARE(preview.currentPage(), 1);
            QCOMPARE(number->value(), 2);
            QTest::mouseClick(last, Qt::LeftButton);
            QCOMPARE(preview.currentPage(), pages - 1);
            QVERIFY(!next->isEnabled() && !last->isEnabled());
            // A disabled button takes no click, so the index stays on the last page.
            QTest::mouseClick(next, Qt::LeftButton);  // disabled: stays on the last page
            QCOMPARE(preview.currentPage(), pages - 1);
            // PageUp moves back one page, from index pages - 1 to pages - 2.
            QTest::keyClick(&preview, Qt::Key_PageUp);
            QCOMPARE(preview.currentPage(), pages - 2);
            // Spin box value 1 maps to index 0.
            number->setValue(1);
            QCOMPARE(preview.currentPage(), 0);
            number->setValue(pages + 5);  // the spin box keeps to the pages there are
            // QSpinBox clamps to its maximum. With 5 pages, setValue(10) becomes 5, which is index
            // 4.
            QCOMPARE(preview.currentPage(), pages - 1);
            // Once the layout is complete the label reads "of N". While it is unfinished it reads
            // "of at least N".
            QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("PageCount"))->text(),
                     QStringLiteral("of %1").arg(pages));
        });
    }

    void zoomChangesThePageSize()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        withPreview(env, [](ReportPreview& preview) {
            // At 1440 twips per inch, 15240 by 11115 twips is about 10.58 by 7.72 inches,
            // converted to pixels for this widget.
            QCOMPARE(preview.size(), QSize(twipsToPixels(15240, &preview), twipsToPixels(11115, &preview)));
            auto* zoom = preview.findChild<QComboBox*>(QStringLiteral("Zoom"));
            auto* view = preview.findChild<ReportPageView*>(QStringLiteral("ReportPageView"));
            QVERIFY(zoom && view);
            zoom->setCurrentIndex(zoom->findText(QStringLiteral("100%")));
            const int full = view->width();
            zoom->setCurrentIndex(zoom->findText(QStringLiteral("50%")));
            // Doubling the width at 50% must land within 30 pixels of the width at 100%. For
            // example, 900 at full size and 440 at half size gives 880, 20 short, which passes.
            QVERIFY(qAbs(view->width() * 2 - full) <= 30);  // the grey margin does not scale
            zoom->setCurrentIndex(zoom->findText(QStringLiteral("Whole page")));
            // Whole page shrinks the view until its height fits inside the window.
            QVERIFY(view->height() <= preview.height());
        });
    }

    void everyControlIsNamed()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        withPreview(env, [](ReportPreview& preview) {
            // The window title and the accessible name both come from the report's title.
            QCOMPARE(preview.windowTitle(), QStringLiteral("Call History"));
            // Announced by the report's title; the page on show and the page count read as text.
            QCOMPARE(spoken(&preview), QStringLiteral("Call History"));
            const int pages = preview.document()->pageCount();
            QCOMPARE(spoken(preview.findChild<QLabel*>(QStringLiteral("PageCount"))),
                     QStringLiteral("of %1").arg(pages));
            // nextPage moves to index 1, so the page view announces page 2.
            preview.nextPage();
            QCOMPARE(spoken(preview.findChild<ReportPageView*>(QStringLiteral("ReportPageView"))),
                     QStringLiteral("Report page 2 of %1").arg(pages));
            // Hidden widgets, unnamed ones and Qt's internal qt_ children are skipped, so only
            // named visible controls must be reachable.
            for (QWidget* widget : preview.findChildren<QWidget*>()) {
                if (!widget->isVisible() || widget->objectName().isEmpty() ||
                    widget->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                // A control passes if it has an accessible name or if some label names it as its
                // buddy.
                const bool labelled = !spoken(widget).isEmpty();
                bool buddied = false;
                // Every label is checked, and buddied stays true once any label matches.
                for (QLabel* label : preview.findChildren<QLabel*>())
                    buddied = buddied || label->buddy() == widget;
                QVERIFY2(labelled || buddied, qPrintable(widget->objectName()));
                // StrongFocus includes the TabFocus bit and passes. A control that takes focus
                // only by click fails.
                if (widget->focusPolicy() != Qt::NoFocus)
                    QVERIFY2(widget->focusPolicy() & Qt::TabFocus, qPrintable(widget->objectName()));
            }
        });
    }

    void exportSuggestsTheTitleInDocuments_data()
    {
        // Three rows: Documents directly under home, a user-dirs file that points documents at
        // $HOME/Papers, and no documents folder at all, where the suggestion falls back to home
        // itself.
        QTest::addColumn<QString>("userDirs");  // XDG user-dirs.dirs; empty for none
        QTest::addColumn<bool>("makeDocuments");
        QTest::addColumn<QString>("expectedFolder");  // relative to home
        QTest::newRow("Documents in home") << "" << true << "Documents";
        QTest::newRow("Documents elsewhere") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n" << true << "Papers";
        QTest::newRow("no Documents folder") << "" << false << "";
    }

    void exportSuggestsTheTitleInDocuments()
    {
        QFETCH(QString, userDirs);
        QFETCH(bool, makeDocuments);
        QFETCH(QString, expectedFolder);
        TestEnvironment env(TestEnvironment::DemoData);
        // The fake home sits inside the test folder, so the real user's folders play no part.
        const QString home = env.folder() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.config")));
        // With makeDocuments false, expectedFolder is empty and no folder is made.
        if (makeDocuments)
            QVERIFY(QDir(home).mkpath(expectedFolder));
        if (!userDirs.isEmpty()) {
            QFile dirs(home + QStringLiteral("/.config/user-dirs.dirs"));
            QVERIFY(dirs.open(QIODevice::WriteOnly));
            // The file closes when dirs leaves scope at the brace, so its contents are written
            // before the preview looks them up.
            dirs.write(userDirs.toUtf8());
        }
        // hadConfig tells an unset XDG_CONFIG_HOME from an empty one, so the restore below can
        // unset it instead of setting it empty.
        const QByteArray oldHome = qgetenv("HOME");
        const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Both variables point at the fake home, so the documents-folder lookup sees only the
        // folders made above.
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        QString suggested;
        withPreview(env, [&](ReportPreview& preview) { suggested = preview.suggestedPdfPath(); });
        // The environment is restored before QCOMPARE, because a failing QCOMPARE returns from the
        // function and would leave HOME changed for later cases.
        qputenv("HOME", oldHome);
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", oldConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
        // The file name is the report title plus .pdf, for example home/Papers/Call History.pdf,
        // or home/Call History.pdf when there is no documents folder.
        QCOMPARE(suggested, QDir(home).filePath(expectedFolder.isEmpty() ? QStringLiteral("Call History.pdf")
                                                                         : expectedFolder + "/Call History.pdf"));
        // home lies under env.folder(), so this rules out only a file placed directly in
        // env.folder().
        QVERIFY(!suggested.startsWith(env.folder() + QStringLiteral("/Call")));  // never the program folder
    }

    void printingAPageRangeInTheReportsOrientation()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        const QString path = env.folder() + QStringLiteral("/printed.pdf");
        withPreview(env, [&](ReportPreview& preview) {
            QPrinter printer(QPrinter::HighResolution);
            // Writing to a PDF file instead of a device lets PdfProbe inspect the output
            // afterwards.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::Letter));   // another paper than the preview's
            printer.setPageOrientation(QPageLayout::Landscape);  // and the wrong orientation for report 2
            // The range is one-based, so from 2 to 3 prints the report's second and third pages,
            // giving two PDF pages.
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            QVERIFY(preview.printOn(printer));
            // printOn lays the document out again on the printer's paper, so the document's paper
            // becomes Letter.
            QCOMPARE(preview.document()->paper().id(), QPageSize::Letter);
        });
        const PdfProbe pdf(path);
        QCOMPARE(pdf.pageCount(), 2);
        const QSizeF size = pdf.pageSize();
        // The report keeps its portrait orientation even though the printer asked for landscape.
        QVERIFY(size.height() > size.width());
        // Letter is 8.5 inches wide, which is 612 points at 72 points per inch.
        QCOMPARE(qRound(size.width()), 612);  // Letter
        // The printed text carries "Page 2 of N", so page numbers follow the report rather than
        // the printed range.
        QVERIFY(pdf.layoutText(1, 1).contains(QRegularExpression(QStringLiteral("Page 2 of \\d+"))));
    }

    void exportToAFolderThatCannotBeWritten()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        withPreview(env, [&](ReportPreview& preview) {
            // The parent folder does not exist, so the export must fail.
            const QString path = env.folder() + QStringLiteral("/no-such-folder/report.pdf");
            QString message;
            // If exportPdf returns without throwing, message stays empty and the check fails. The
            // description must name the path so the user can see which file failed.
            try {
                preview.exportPdf(path);
            } catch (const ReportError& error) {
                message = error.description();
            }
            QVERIFY2(message.contains(path), qPrintable(message));
        });
    }

    void layingOutCanBeAbandoned()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        DataEnvironment environment;
        openReportConnection(environment);
        env.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                           "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) SELECT (SELECT "
                           "min(ContactID) FROM Contacts), '2026-03-09', '10:00:00', 'Call ' || i FROM n"));
        ReportDocument document(DataReport2::Layout(), environment.cm2(), QDateTime::currentDateTime());
        QList<qint64> reported;
        // The callback gets the amount done so far and returns whether to go on. It returns true
        // after the first report (size 1) and false after the second (size 2), so the layout stops
        // after exactly two reports and returns false.
        QVERIFY(!document.layout(QPageSize(QPageSize::A4), [&](qint64 done, qint64) {
            reported.append(done);
            return reported.size() < 2;
        }));
        QCOMPARE(reported.size(), 2);
        // The abandoned layout leaves the document not laid out. Calling layout again with no
        // callback runs it to the end, and 5000 calls fill more than 50 pages.
        QVERIFY(!document.isLaidOut());
        QVERIFY(document.layout(QPageSize(QPageSize::A4)));
        QVERIFY(document.pageCount() > 50);
    }

    // Children read in steps against their parents' order: the layout made while they came is made
    // again, and the pages are those of the rows read at once.
    void childrenOutOfOrderLayTheSamePages()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        DataEnvironment environment;
        openReportConnection(environment);
        // Children relate to parents through FirstLetter. The descending sort on the child query
        // is what makes the children arrive in a different order from their parents.
        const QString text = QStringLiteral(
            "SHAPE {SELECT * FROM `qryRep2A`} AS cm2 APPEND ({SELECT * FROM `qryRep2B` ORDER BY FirstLetter DESC} "
            "AS cm2B RELATE 'FirstLetter' TO 'FirstLetter') AS cm2B");
        // whole reads every row at once and is laid out in one call. stepped reads in steps of 1.
        ReportDocument whole(DataReport2::Layout(), ExecuteShape(environment.Cn1.connection(), text),
                             QDateTime::currentDateTime());
        QVERIFY(whole.layout(QPageSize(QPageSize::A4)));
        ReportDocument stepped(DataReport2::Layout(), ExecuteShapeInSteps(environment.Cn1.connection(), text, 1),
                               QDateTime::currentDateTime());
        // layoutSome returns true once the layout is finished, so the empty loop runs it in slices
        // of 5 until the end.
        stepped.beginLayout(QPageSize(QPageSize::A4));
        while (!stepped.layoutSome(5)) {
        }
        // If the children had come in order, the comparison below would prove nothing.
        QVERIFY(!stepped.rows().childrenInOrder());
        QCOMPARE(stepped.pageCount(), whole.pageCount());
        for (int page = 0; page < whole.pageCount(); ++page) {
            QCOMPARE(stepped.page(page).placements.size(), whole.page(page).placements.size());
            for (size_t i = 0; i < whole.page(page).placements.size(); ++i)
                QCOMPARE(stepped.page(page).placements[i].row, whole.page(page).placements[i].row);
        }
    }

    void previewedBeforeItsLayoutFinished_data()
    {
        QTest::addColumn<QString>("action");
        // Three ways to finish the layout: events running while the preview is shown, lastPage,
        // and exportPdf.
        QTest::newRow("the rest laid out while shown") << "wait";
        QTest::newRow("Last finishes the layout") << "last";
        QTest::newRow("export finishes the layout") << "export";
    }

    // The preview opens on the first pages of a report still being laid out; whatever finishes it, the
    // pages are those of the report laid out whole at once.
    void previewedBeforeItsLayoutFinished()
    {
        QFETCH(QString, action);
        TestEnvironment env(TestEnvironment::DemoData);
        DataEnvironment environment;
        openReportConnection(environment);
        // Joining with three contacts gives 3 × 3000 = 9000 calls. Every seventh one has a long
        // note, so band heights vary and page breaks are uneven.
        env.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject, Notes) SELECT ContactID, "
                           "'2026-03-09', '10:00:00', 'Call ' || i, CASE WHEN i % 7 = 0 THEN 'A longer note that "
                           "grows the band ' || i ELSE NULL END FROM n, (SELECT ContactID FROM Contacts LIMIT 3)"));
        ReportDocument whole(DataReport2::Layout(), environment.cm2(), QDateTime::currentDateTime());
        QVERIFY(whole.layout(QPageSize(QPageSize::A4)));

        // A unique_ptr is used because setDocument takes ownership. After the move, partial is
        // empty and the document is reached through preview.document().
        auto partial =
            std::make_unique<ReportDocument>(DataReport2::Layout(), environment.cm2(), QDateTime::currentDateTime());
        partial->beginLayout(QPageSize(QPageSize::A4));
        // layoutSome(10) must report unfinished while fewer than two pages exist. The loop stops
        // as soon as two pages are ready, leaving the layout partway done.
        while (partial->pageCount() < 2)
            QVERIFY(!partial->layoutSome(10));
        ReportPreview preview(QSize(12000, 9000));
        preview.setDocument(std::move(partial));
        const ReportDocument* shown = preview.document();
        auto* count = preview.findChild<QLabel*>(QStringLiteral("PageCount"));
        // For an unfinished layout the count says "at least", and Last stays enabled because more
        // pages may follow.
        QCOMPARE(count->text(), QStringLiteral("of at least %1").arg(shown->pageCount()));
        QVERIFY(preview.findChild<QPushButton*>(QStringLiteral("LastPage"))->isEnabled());

        const QString path = env.folder() + QStringLiteral("/report.pdf");
        if (action == "wait") {
            preview.show();
            // QTRY_VERIFY_WITH_TIMEOUT processes events while it polls, for up to 20000 ms, giving
            // the shown preview time to finish the layout.
            QTRY_VERIFY_WITH_TIMEOUT(shown->isComplete(), 20000);
        } else if (action == "last") {
            // lastPage has to finish the layout first, because it lands on the final page of the
            // whole report.
            preview.lastPage();
            QCOMPARE(preview.currentPage(), whole.pageCount() - 1);
        } else {
            // The export writes every page, so it too must finish the layout. Its PDF page count
            // matches the report laid out at once.
            QVERIFY(preview.exportPdf(path));
            QCOMPARE(PdfProbe(path).pageCount(), whole.pageCount());
        }
        // Whichever way the layout was finished, it is complete and the label has dropped "at
        // least".
        QVERIFY(shown->isComplete());
        QCOMPARE(count->text(), QStringLiteral("of %1").arg(whole.pageCount()));
        QCOMPARE(shown->pageCount(), whole.pageCount());
        for (int page = 0; page < whole.pageCount(); ++page) {
            const auto& expected = whole.page(page).placements;
            const auto& actual = shown->page(page).placements;
            QCOMPARE(actual.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                // Section, row, position, height and offset must all match, so the layout done in
                // slices places every band exactly where the single run did.
                QCOMPARE(actual[i].section, expected[i].section);
                QCOMPARE(actual[i].row, expected[i].row);
                QCOMPARE(actual[i].y, expected[i].y);
                QCOMPARE(actual[i].height, expected[i].height);
                QCOMPARE(actual[i].offset, expected[i].offset);
            }
        }
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because a class
// with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
