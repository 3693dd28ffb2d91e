/*
 * Sends a laid-out report to a paged device. `render` paints a range of pages on any
 * `QPagedPaintDevice`, and `exportPdf` and `print` set up the device and finish the layout before
 * calling it. Pages are drawn in twips (1440 per inch), scaled to each device's logical DPI, while
 * `paintPage` draws the bands. The progress callback is asked after each page, and a false answer
 * stops the output and makes the method return false. A device or file that cannot be opened
 * throws `ReportError`, and the PDF goes through `QSaveFile`, so a cancelled export never replaces
 * the target file.
 */
#include "ReportDocument.h"

#include "data/DataError.h"
#include "ui/DisplayFormat.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>
#include <cmath>

bool ReportDocument::render(QPagedPaintDevice& device, int first, int last, const ReportProgress& progress) const
{
    // Page numbers are 1-based and inclusive, and 0 means "from the start" or "to the end": 0 and
    // 0 on 12 pages print 1 to 12, and a `last` of 20 prints up to 12.
    if (first <= 0)
        first = 1;
    if (last <= 0 || last > pageCount())
        last = pageCount();
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(
            QCoreApplication::translate("ReportDocument", "The report \"%1\" cannot be sent to its output.")
                .arg(m_definition.caption));
    // The painter works in twips. The PDF writer at 1440 dpi gets a scale of 1.0, and a 600-dpi
    // printer gets 600/1440 ≈ 0.417.
    const qreal scale = device.logicalDpiX() / 1440.0;
    for (int page = first; page <= last; ++page) {
        // A new page is started only between pages; starting one before the first would leave a
        // blank sheet.
        if (page > first)
            device.newPage();
        // Saving and restoring around each page keeps the scale from compounding from one page to
        // the next.
        painter.save();
        painter.scale(scale, device.logicalDpiY() / 1440.0);
        paintPage(painter, page - 1);
        painter.restore();
        // Progress counts pages of this range: printing pages 3 to 5 reports 1/3, 2/3 and 3/3.
        if (progress && !progress(page - first + 1, last - first + 1)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

bool ReportDocument::exportPdf(const QString& path, const ReportProgress& progress)
{
    if (!isLaidOut() && !m_complete)
        throw ReportError(QCoreApplication::translate("ReportDocument", "The report \"%1\" has not been laid out.")
                              .arg(m_definition.caption));
    // Lays out whatever pages are still missing; false means the user cancelled.
    if (!finishLayout(progress))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QCoreApplication::translate("ReportDocument", "The file \"%1\" cannot be written: %2")
                              .arg(path, file.errorString()));
    bool complete = false;
    {
        // The writer lives in its own block, so it is destroyed before the file is committed or
        // discarded.
        QPdfWriter writer(&file);
        // At 1440 dpi one device unit is one twip, so `render` draws unscaled.
        writer.setResolution(1440);
        writer.setPageLayout(pageLayout());
        writer.setTitle(m_definition.caption);
        writer.setCreator(QStringLiteral("Telvarin"));
        complete = render(writer, 0, 0, progress);
    }
    if (!complete) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw ReportError(QCoreApplication::translate("ReportDocument", "The file \"%1\" cannot be written: %2")
                              .arg(path, file.errorString()));
    return true;
}

bool ReportDocument::print(QPrinter& printer, const ReportProgress& progress)
{
    // Whatever the printer's own default, every job goes out in the orientation the layout needs.
    printer.setFullPage(true);
    // Full page with zero margins puts the painter's origin at the paper's corner, where the
    // layout's twip coordinates start.
    printer.setPageOrientation(m_definition.orientation);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    const QPageSize paper = printer.pageLayout().pageSize();
    // Other paper can move bands to other pages, so the report is laid out again for it.
    if (!isLaidOut() || !paper.isEquivalentTo(m_paper)) {
        if (!layout(paper, progress))
            return false;
    } else if (!finishLayout(progress)) {
        return false;
    }
    int first = 0;
    int last = 0;
    // Without a chosen range, 0 and 0 tell `render` to print every page.
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    return render(printer, first, last, progress);
}
