// Report 2 ("Call History") over 100,000 calls: how long fetching the rows, laying out every page and
// painting a page take. Laying out must stay under 10 s, or the preview keeps the user waiting.

#include "data/Access1.h"
#include "reports/DataEnvironment.h"
#include "reports/DataReport2.h"
#include "reports/ReportDocument.h"
#include "support/LargeDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int Contacts = 2000;
    constexpr int Calls = 100000;

    QTemporaryDir folder;
    QElapsedTimer timer;
    timer.start();
    MakeLargeDatabase(folder.path(), Contacts, Calls);
    const qint64 makeMs = timer.restart();
    Access1::setProgramFolder(folder.path());

    DataEnvironment environment;
    environment.Cn1.ConnectionString = QStringLiteral("PROVIDER=MSDataShape;DATA ") + Access1::BuildConnectionString();
    environment.Cn1.Open();
    ShapedRows rows = environment.cm2();
    const qint64 fetchMs = timer.restart();
    const int calls = rows.child->rowCountInStore();
    const int groups = rows.parent->rowCountInStore();

    ReportDocument document(DataReport2::Layout(), std::move(rows), QDateTime::currentDateTime());
    timer.restart();
    int reports = 0;
    document.layout(QPageSize(QPageSize::A4), [&](qint64, qint64) {
        ++reports;
        return true;
    });
    const qint64 layoutMs = timer.restart();

    // One page as the preview paints it at 100 %.
    const QSize page = document.pageSizeTwips();
    QImage image(page.width() * 96 / 1440, page.height() * 96 / 1440, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(96 / 1440.0, 96 / 1440.0);
        document.paintPage(painter, document.pageCount() / 2);
    }
    const qint64 paintMs = timer.restart();

    document.exportPdf(folder.path() + QStringLiteral("/report2.pdf"));
    const qint64 exportMs = timer.restart();

    std::printf("bench_report: database of %d contacts and %d calls made in %lld ms\n", Contacts, Calls,
                static_cast<long long>(makeMs));
    std::printf("bench_report: report 2 rows fetched (%d groups, %d calls) in %lld ms\n", groups, calls,
                static_cast<long long>(fetchMs));
    std::printf("bench_report: report 2 laid out on %d A4 pages in %lld ms (%d progress reports; limit 10000 ms: %s)\n",
                document.pageCount(), static_cast<long long>(layoutMs), reports, layoutMs < 10000 ? "met" : "MISSED");
    std::printf("bench_report: one page painted for the preview in %lld ms\n", static_cast<long long>(paintMs));
    std::printf("bench_report: all %d pages written as PDF in %lld ms\n", document.pageCount(),
                static_cast<long long>(exportMs));
    Access1::setProgramFolder(QString());
    return 0;
}
