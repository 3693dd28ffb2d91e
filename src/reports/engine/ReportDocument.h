#pragma once

#include "ReportLayout.h"
#include "data/ShapeCommand.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QSize>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// A report that cannot be laid out or written: too wide for the paper, a field bound to a section that
// has no row, a file that cannot be written.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromStdString(what()); }
};

// Told how far a long job has come; answers false to abandon it.
using ReportProgress = std::function<bool(qint64 done, qint64 total)>;

// A banded report bound to a parent/child row set, laid out into pages and painted with QPainter.
// Everything is measured in twips: a painter handed to paintPage() must map one unit to 1/1440 inch.
// Laying out fixes every band's page and position. It runs in steps: the first pages can be shown
// while the rest are laid out, "%P" reads "at least n" until the last page is known, and printing or
// writing a file finishes the laying out first. Pages are painted when shown, never kept as pictures.
class ReportDocument {
    Q_DECLARE_TR_FUNCTIONS(ReportDocument)

public:
    // One band, or the visible part of one, on a page.
    struct Placement {
        int section = 0;    // index into the definition's sections
        int row = -1;       // store row: the parent's for group bands, the child's for details
        int y = 0;          // top of the visible part on the page
        int height = 0;     // visible height
        int offset = 0;     // twips of the band already printed on earlier pages
        bool part = false;  // a band cut between pages: this page shows only its own lines
    };
    struct Page {
        std::vector<Placement> placements;
    };

    // Binds every text box to its column; throws DataError (UnknownField) when the rows lack one.
    ReportDocument(ReportDefinition definition, ShapedRows rows, QDateTime printedAt);

    const ReportDefinition& definition() const { return m_definition; }
    const ShapedRows& rows() const { return m_rows; }

    // Lays the whole report out on the paper in the report's own orientation. Throws ReportError when
    // the report is wider than the paper's width between the margins. Returns false when progress
    // abandoned it (the pages are gone then).
    bool layout(const QPageSize& paper, const ReportProgress& progress = {});
    // The same in steps: beginLayout checks the paper and starts afresh; layoutSome lays out about
    // `rows` more rows and returns true once the last page is done; finishLayout goes on to the end,
    // returning false when progress abandoned it (the pages so far stay, and it can go on later).
    void beginLayout(const QPageSize& paper);
    bool layoutSome(int rows);
    bool finishLayout(const ReportProgress& progress = {});
    bool isComplete() const { return m_complete; }
    qint64 rowsLaidOut() const { return m_state.done; }
    qint64 rowsToLayOut() const { return m_state.total; }
    bool isLaidOut() const { return !m_pages.empty(); }
    // Pages laid out so far; all of them once isComplete().
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const Page& page(int index) const { return m_pages.at(index); }
    QPageSize paper() const { return m_paper; }
    QPageLayout pageLayout() const;  // paper, orientation, no device margins
    QSize pageSizeTwips() const { return m_pageSize; }

    // Paints page `index` (0-based); the painter's origin is the paper's top left corner, in twips.
    void paintPage(QPainter& painter, int index) const;

    // Pages first..last (1-based, 0 for all) onto a device already set to pageLayout().
    bool render(QPagedPaintDevice& device, int first = 0, int last = 0, const ReportProgress& progress = {}) const;
    // Writes the whole report as a PDF file (laying it out to the end first); an existing file is
    // replaced only when the new one is complete. Throws ReportError when the file cannot be written;
    // false when abandoned.
    bool exportPdf(const QString& path, const ReportProgress& progress = {});
    // Prints on the printer in the report's orientation, laying out again for the printer's paper.
    bool print(QPrinter& printer, const ReportProgress& progress = {});

    // The text a bound field shows for a store row, through its display format.
    QString fieldText(int section, int element, int row) const;
    // The band's height for a row: its own height, or more when growing fields need more.
    int bandHeight(int section, int row) const;

    // The report's fonts are sized in twips so that they scale with the painter.
    static QFont fontFor(const ReportElement& element);

private:
    // Where a laying out in steps stands between two steps.
    struct LayoutState {
        int reportHeader = -1, pageHeader = -1, groupHeader = -1, detail = -1, groupFooter = -1, pageFooter = -1,
            reportFooter = -1;
        int footerHeight = 0;
        int limit = 0;     // the body's bottom
        int capacity = 0;  // the body of an empty page
        qreal spacing = 0;
        Page current;
        int y = 0;
        int bodyTop = 0;
        int parent = 0;  // the next parent row
        int child = -1;  // its next child; -1 while its group header is still to come
        int firstDetail = 0;
        qint64 done = 0;
        qint64 total = 0;
    };

    void bind();
    void startPage(bool first);
    void finishPage();
    void place(int section, int row, int height, int keep);
    int indexOf(SectionRole role) const;
    QString labelText(const QString& caption, int page) const;
    qreal lineSpacing() const;

    ReportDefinition m_definition;
    ShapedRows m_rows;
    QDateTime m_printedAt;
    std::vector<std::vector<int>> m_columns;  // [section][element] column in its row set, -1 for none
    struct FieldFont {
        QFont font;
        QFontMetricsF metrics;
        // Lines of texts measured in this field: dates, times and subjects come back row after row,
        // and measuring a text costs more than the rest of laying out its row.
        mutable QHash<QString, int> linesOf;
    };
    std::vector<std::vector<int>> m_growing;  // [section] text boxes: each grows when its text needs more lines
    std::vector<std::vector<FieldFont>> m_growingFonts;  // the fonts of m_growing's fields
    QPageSize m_paper;
    QSize m_pageSize;
    std::vector<Page> m_pages;
    LayoutState m_state;
    bool m_complete = false;
    bool m_fetchedAll = false;  // every child row read (rows read in steps)
};
