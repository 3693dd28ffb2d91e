// Report 1 against a real CUPS server and its PDF printer, started by cups_integration.test.sh: the
// default printer is landscape while the report is shown and portrait again afterwards, its paper
// never changes, and a page printed from the preview reaches the printer.

#include "reports/DataEnvironment.h"
#include "reports/Printers.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportPreview.h"
#include "support/TestEnvironment.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// One default option of the printer as lpoptions lists it for this user; empty when it has none.
QString lpoption(const QString& printer, const QString& option)
{
    QProcess lpoptions;
    lpoptions.start(QStringLiteral("lpoptions"), {QStringLiteral("-p"), printer});
    if (!lpoptions.waitForFinished(30000))
        return QStringLiteral("<lpoptions did not answer>");
    const QString listed = QString::fromUtf8(lpoptions.readAllStandardOutput());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(?:^|\\s)%1=(\\S+)").arg(QRegularExpression::escape(option))).match(listed);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

class TestCupsPrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qgetenv("TELVARIN_CUPS_TEST") != "1")
            QSKIP("needs the print server that tests/reports/cups_integration.test.sh starts");
        m_printer = QString::fromLocal8Bit(qgetenv("TELVARIN_CUPS_PRINTER"));
        QVERIFY(!m_printer.isEmpty());
    }

    void reportOneTurnsTheRealPrinterAndPrints()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        Printers::setPrinterSettings(nullptr);  // the real spooler
        QCOMPARE(Printers::printerSettings().defaultPrinter(), m_printer);
        const QString mediaBefore = lpoption(m_printer, QStringLiteral("media"));
        QCOMPARE(lpoption(m_printer, QStringLiteral("orientation-requested")), QStringLiteral("3"));

        QString orientationDuring;
        QString mediaDuring;
        bool printed = false;
        QPageLayout::Orientation printedOrientation = QPageLayout::Portrait;
        Printers::showModal = [&](ReportPreview& preview) {
            orientationDuring = lpoption(m_printer, QStringLiteral("orientation-requested"));
            mediaDuring = lpoption(m_printer, QStringLiteral("media"));
            // What the Print button does after the print dialog: page 1 to the default printer.
            QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
            QCOMPARE(printer.printerName(), m_printer);
            printer.setDocName(QString::fromLocal8Bit(qgetenv("TELVARIN_CUPS_JOB")));
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(1, 1);
            printed = preview.printOn(printer);
            printedOrientation = printer.pageLayout().orientation();
        };
        Printers::ShowReport(1);
        Printers::showModal = nullptr;

        QCOMPARE(orientationDuring, QStringLiteral("4"));
        QCOMPARE(mediaDuring, mediaBefore);
        QVERIFY(printed);
        QCOMPARE(printedOrientation, QPageLayout::Landscape);
        QCOMPARE(lpoption(m_printer, QStringLiteral("orientation-requested")), QStringLiteral("3"));
        QCOMPARE(lpoption(m_printer, QStringLiteral("media")), mediaBefore);
    }

private:
    QString m_printer;
};

QTEST_MAIN(TestCupsPrinting)
#include "tst_cups_printing.moc"
