// The Reports window driven as a person would: its buttons open the reports, failures are reported
// through the error trap and the window stays usable.

#include "FakePrinterSettings.h"
#include "reports/DataEnvironment.h"
#include "reports/Form3.h"
#include "reports/Printers.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportPreview.h"
#include "support/TestEnvironment.h"
#include "ui/WindowBehaviours.h"

#include <QPushButton>
#include <QtTest>

// Drives the Reports window with real mouse and key events. The launcher's printer is a portrait
// A4 fake, and its modal wait is a hook that only records, so each report click returns at once
// and the test reads what was shown from the members below.
class TestForm3 : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every test starts with a new fake
    // printer, empty records and A4 paper, whatever the machine's default paper is.
    void init()
    {
        m_printer = FakePrinterSettings::portraitA4();
        Printers::setPrinterSettings(m_printer);
        Printers::settingsSaved = false;
        Printers::paper = [] { return QPageSize(QPageSize::A4); };
        m_captions.clear();
        m_pages.clear();
        // Takes the place of the modal wait and records the caption and page count in showing
        // order. A failed QVERIFY here returns only from the hook, and QtTest still counts the
        // test as failed.
        Printers::showModal = [this](ReportPreview& preview) {
            m_captions.append(preview.windowTitle());
            m_pages.append(preview.document()->pageCount());
            QVERIFY(preview.isModal());
        };
    }

    // Runs after every test, failed ones too. It removes both hooks and the fake, so later code
    // reaches the real spooler interface, and unloads de1 so no report data outlives the test.
    void cleanup()
    {
        Printers::showModal = nullptr;
        Printers::paper = nullptr;
        Printers::setPrinterSettings(nullptr);
        de1.reset();
    }

    // Buttons 0 to 2 open reports; button 3 closes the window and is used by the closing tests.
    void buttonsShowTheirReports_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::newRow("PushButton1(0)") << 0 << "Alphabetical Contact Listing";
        QTest::newRow("PushButton1(1)") << 1 << "Call History";
        QTest::newRow("PushButton1(2)") << 2 << "Weekly Call Summary";
    }

    void buttonsShowTheirReports()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        TestEnvironment env(TestEnvironment::DemoData);
        Form3 form(env.services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Looking the button up by object name also checks that each control is named
        // "PushButton1_" plus its index.
        auto* button = form.findChild<QPushButton*>(QStringLiteral("PushButton1_%1").arg(index));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);  // and again: the window stays for the next report

        // The hook runs once per click because it returns at once, so two clicks record the same
        // caption twice.
        QCOMPARE(m_captions, (QStringList{caption, caption}));
        QVERIFY(m_pages.at(0) >= 1);
        QVERIFY(form.isVisible());
        // env.shown() holds every message box raised; an empty list means the error trap stayed
        // silent.
        QVERIFY(env.shown().isEmpty());
        // Whatever orientation the report used while it was shown, the fake printer ends portrait
        // again.
        QCOMPARE(m_printer->defaults.orientation, PrinterSettings::Portrait);
    }

    void missingQueryIsReportedAndTheWindowStaysUsable()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        // Keeps the view's CREATE text from sqlite_master so the same test can put the view back
        // later.
        const QString viewSql =
            env.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'qryRep2A'")).toString();
        QVERIFY(!viewSql.isEmpty());
        // Button 1 opens Call History, whose group rows come from this view, so its click must
        // fail before any preview opens.
        env.exec(QStringLiteral("DROP VIEW qryRep2A"));
        Form3 form(env.services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QTest::mouseClick(form.PushButton1[1], Qt::LeftButton);
        QCOMPARE(env.shown().size(), 1);
        const MessageRequest box = env.shown().first();
        QCOMPARE(box.title, QStringLiteral("Application Error"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY2(box.text.contains(QStringLiteral("qryRep2A")), qPrintable(box.text));
        // The error text ends with the location line of the failing click handler, in the trap's
        // CR LF layout.
        QVERIFY2(box.text.contains(QStringLiteral("\r\nin Telvarin11/7/2013.Form3.PushButton1_Click at line 106\r\r")),
                 qPrintable(box.text));
        QVERIFY(m_captions.isEmpty());
        QVERIFY(form.isVisible());
        QCOMPARE(m_printer->defaults.orientation, PrinterSettings::Portrait);

        // Once the query is back, the same button works on freshly opened data.
        env.exec(viewSql);
        QTest::mouseClick(form.PushButton1[1], Qt::LeftButton);
        QCOMPARE(m_captions, QStringList{QStringLiteral("Call History")});
        // Still one box: the second click raised no new error.
        QCOMPARE(env.shown().size(), 1);
    }

    void closingTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "button";
        QTest::newRow("close box") << "box";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Space on Close") << "space";
    }

    // Every way of closing must hide the window without opening a report or raising a message;
    // PushButton1[3] is the Close button.
    void closingTheWindow()
    {
        QFETCH(QString, how);
        TestEnvironment env(TestEnvironment::DemoData);
        Form3 form(env.services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (how == "button") {
            QTest::mouseClick(form.PushButton1[3], Qt::LeftButton);
        } else if (how == "box") {
            form.close();
        } else if (how == "escape") {
            QTest::keyClick(&form, Qt::Key_Escape);
        } else {
            // keyClick sends a press and a release, and a focused QPushButton clicks on the Space
            // release, so the Close handler runs as it does for a mouse click.
            form.PushButton1[3]->setFocus();
            QTest::keyClick(form.PushButton1[3], Qt::Key_Space);
        }
        QVERIFY(!form.isVisible());
        QVERIFY(m_captions.isEmpty());
        QVERIFY(env.shown().isEmpty());
    }

    void keyboardReachesEveryButtonInOrder()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        Form3 form(env.services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Activating the window lets QApplication::focusWidget report this window's widget after
        // setFocus; the loop below relies on that.
        form.activateWindow();
        form.PushButton1[0]->setFocus();
        QStringList order;
        // Records the focused button, then presses Tab from it, four times, so the list is the tab
        // order starting at button 0.
        for (int n = 0; n < 4; ++n) {
            order.append(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"PushButton1_0", "PushButton1_1", "PushButton1_2", "PushButton1_3"}));
        QTest::keyClick(form.PushButton1[2], Qt::Key_Space);
        QCOMPARE(m_captions, QStringList{QStringLiteral("Weekly Call Summary")});
        // Each button's accessible name must equal its caption, so screen readers announce the
        // visible text.
        for (QPushButton* button : form.PushButton1)
            QCOMPARE(button->accessibleName(), button->text());
    }

    void buttonsStackInsideTheWindow()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        Form3 form(env.services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The expected client size is the form's twips converted to pixels at this screen's
        // resolution. Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(form.size(), QSize(twipsToPixels(3615, &form), twipsToPixels(2160, &form)));
        QVERIFY(form.minimumSize() == form.maximumSize());  // a fixed border
        // The gap between the first two buttons is the pitch; each later button must sit one pitch
        // below the one before, within one pixel of rounding.
        const int gap = form.PushButton1[1]->y() - form.PushButton1[0]->y();
        for (int n = 0; n < 4; ++n) {
            const QRect r = form.PushButton1[n]->geometry();
            QCOMPARE(r.left(), form.PushButton1[0]->x());
            QCOMPARE(r.width(), form.PushButton1[0]->width());
            QVERIFY(form.rect().contains(r));
            if (n > 0)
                QVERIFY(qAbs(r.top() - form.PushButton1[n - 1]->geometry().top() - gap) <= 1);
        }
        // Every caption fits its button in Arial bold 11.25 pt.
        for (QPushButton* button : form.PushButton1) {
            QCOMPARE(button->font().pointSizeF(), 11.25);
            QVERIFY(button->font().bold());
            QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width());
        }
    }

    void handOverButtonsArrowOverTheWindow()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        Form3 form(env.services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.hoverRule());
        QTest::mouseMove(form.PushButton1[2], form.PushButton1[2]->rect().center());
        QCOMPARE(form.hoverRule()->pointerKind(), HoverRule::Custom);
        // The pointer goes two pixels inside the bottom-right corner, a spot the test treats as
        // bare window with no button under it.
        QTest::mouseMove(&form, QPoint(form.width() - 2, form.height() - 2));
        QCOMPARE(form.hoverRule()->pointerKind(), HoverRule::Default);
        QTest::mouseMove(form.PushButton1[3], form.PushButton1[3]->rect().center());
        QCOMPARE(form.hoverRule()->pointerKind(), HoverRule::Custom);
    }

private:
    // Shared with Printers through setPrinterSettings, so the test can read the defaults the fake
    // holds after a report.
    std::shared_ptr<FakePrinterSettings> m_printer;
    // Filled by the hook in showing order, in step with m_pages.
    QStringList m_captions;
    QList<int> m_pages;
};

QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
