/*
 * Implements the preview dialog: `ReportPageView` paints one page of a `ReportDocument` at a scale
 * in pixels per twip, and `ReportPreview` adds paging, zoom, printing and PDF export around it. A
 * document handed over partly laid out is finished in steps by a zero-interval timer that calls
 * `layoutSome`. Actions that need every page (last page, print, export) instead call
 * `completeLayout`, which runs `finishLayout` under a cancellable `ProgressWindow`. `updatePaging`
 * brings the page spin box, count label, accessible name and button states into line after each
 * page change or layout step. `applyZoom` recomputes the scale when the zoom choice changes and,
 * through the event filter, when the scroll area is resized.
 */
#include "ReportPreview.h"

#include "ui/Handbook.h"

#include "ui/Services.h"
#include "ui/WindowBehaviours.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int PageMargin = 12;   // pixels of grey around the page
constexpr int LayoutStep = 400;  // rows laid out per step while the preview is shown

// Zoom choices: a fit mode (negative) or a percentage.
constexpr int FitWholePage = -1;
constexpr int FitPageWidth = -2;
}  // namespace

// The 0–100 range is a placeholder; the callback sets the real maximum on each report.
ProgressWindow::ProgressWindow(QWidget* parent, const QString& text)
    : m_dialog(std::make_unique<QProgressDialog>(text, QCoreApplication::translate("ProgressWindow", "Cancel"), 0, 100,
                                                 parent))
{
    m_dialog->setWindowTitle(QStringLiteral("Telvarin"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // `QProgressDialog` shows itself only once a job looks set to outlast 500 ms, so short jobs
    // never flash a window.
    m_dialog->setMinimumDuration(500);
    // Reaching the maximum does not reset the dialog; it goes away when this object is destroyed.
    m_dialog->setAutoReset(false);
    m_dialog->setAccessibleName(text);
    m_dialog->setAccessibleDescription(QStringLiteral("ProgressWindow"));
}

ProgressWindow::~ProgressWindow() = default;

ReportProgress ProgressWindow::callback()
{
    // The callback holds a raw pointer to the dialog, so it must not be called after this
    // `ProgressWindow` is gone.
    QProgressDialog* dialog = m_dialog.get();
    return [dialog](qint64 done, qint64 total) {
        // The progress window counts in ints; scale very long jobs down.
        const int divisor = total > 1'000'000'000 ? 1000 : 1;
        // A total of 0 still gives a maximum of 1, which keeps the dialog from showing a busy bar.
        dialog->setMaximum(static_cast<int>(std::max<qint64>(total / divisor, 1)));
        // Done is capped at total, so an overshooting job never sets a value above the maximum.
        dialog->setValue(static_cast<int>(std::min(done, total) / divisor));
        // A visible modal dialog processes events within `setValue`. While it is still hidden,
        // events are processed here so the windows keep repainting.
        if (!dialog->isVisible())
            QCoreApplication::processEvents();
        // Returning false tells the layout, printing or export loop to stop.
        return !dialog->wasCanceled();
    };
}

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportPageView"));
    setAccessibleName(tr("Report page"));
    setAccessibleDescription(QStringLiteral("ReportPageView"));
    // Strong focus lets the page itself hold the focus, where a screen reader reads the page name
    // set by `updatePaging`.
    setFocusPolicy(Qt::StrongFocus);
}

void ReportPageView::setPage(int index)
{
    m_page = index;
    update();
}

void ReportPageView::setScale(double pixelsPerTwip)
{
    m_scale = pixelsPerTwip;
    // Resizing to the new size hint makes the scroll area's scroll bars match the zoomed page.
    resize(sizeHint());
    update();
}

QSize ReportPageView::sizeHint() const
{
    if (!m_document || !m_document->isLaidOut())
        return QSize(400, 300);
    const QSize page = m_document->pageSizeTwips();
    // An A4 portrait page of 11906 × 16838 twips at 0.05 gives 596 × 842 pixels, plus 24 for the
    // margins: 620 × 866.
    return QSize(qCeil(page.width() * m_scale) + 2 * PageMargin, qCeil(page.height() * m_scale) + 2 * PageMargin);
}

void ReportPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    // An unknown page draws only the grey background.
    if (!m_document || !m_document->isLaidOut() || m_page < 0 || m_page >= m_document->pageCount())
        return;
    const QSize page = m_document->pageSizeTwips();
    const QRectF paper(PageMargin, PageMargin, page.width() * m_scale, page.height() * m_scale);
    // A translucent copy offset by 3 pixels serves as the page's shadow.
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 80));
    painter.fillRect(paper, Qt::white);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The clip is set in widget pixels, before the transforms, so nothing drawn leaves the white
    // paper.
    painter.setClipRect(paper);
    painter.translate(paper.topLeft());
    // Translating before scaling puts twip (0,0) at the paper's corner, which is what `paintPage`
    // expects.
    painter.scale(m_scale, m_scale);
    m_document->paintPage(painter, m_page);
}

// `sizeTwips` is only the dialog's starting size.
ReportPreview::ReportPreview(QSize sizeTwips, QWidget* parent, Services* services)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("ReportPreview"));
    // Named by the report's title once the report sets it (changeEvent); until then by what it is.
    setAccessibleName(tr("Report preview"));
    setAccessibleDescription(QStringLiteral("DataReport"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint);
    setModal(true);
    if (m_services)
        Handbook::BindHelpKey(this, *m_services, QStringLiteral("reports"));

    auto makeButton = [this](const QString& text, const QString& name, const QString& description) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // The accessible name drops the mnemonic '&' and any "...": "P&rint..." is read as
        // "Print".
        button->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
        button->setAccessibleDescription(description);
        // With auto-default off, no button becomes the one that Enter presses on its own.
        button->setAutoDefault(false);
        return button;
    };
    m_first = makeButton(tr("&First"), QStringLiteral("FirstPage"), tr("Shows the first page"));
    m_previous = makeButton(tr("&Previous"), QStringLiteral("PreviousPage"), tr("Shows the previous page"));
    m_next = makeButton(tr("&Next"), QStringLiteral("NextPage"), tr("Shows the next page"));
    m_last = makeButton(tr("&Last"), QStringLiteral("LastPage"), tr("Shows the last page"));
    m_print = makeButton(tr("P&rint..."), QStringLiteral("PrintReport"), tr("Prints the report"));
    m_export = makeButton(tr("&Export PDF..."), QStringLiteral("ExportPdf"), tr("Saves the report as a PDF file"));
    m_close = makeButton(tr("&Close"), QStringLiteral("ClosePreview"), tr("Closes the preview"));

    m_pageNumber = new QSpinBox(this);
    m_pageNumber->setObjectName(QStringLiteral("PageNumber"));
    // A placeholder range until `updatePaging` sets the real one.
    m_pageNumber->setRange(1, 1);
    auto* pageLabel = new QLabel(tr("P&age:"), this);
    pageLabel->setBuddy(m_pageNumber);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("PageCount"));
    // Shows data ("of 12"): a screen reader reads its text, so it gets no fixed name.
    m_pageCount->setAccessibleDescription(QStringLiteral("PageCount"));

    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("Zoom"));
    m_zoom->addItem(tr("Whole page"), FitWholePage);
    m_zoom->addItem(tr("Page width"), FitPageWidth);
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    // Index 1 is "Page width", so the preview opens fitted to the width.
    m_zoom->setCurrentIndex(1);
    auto* zoomLabel = new QLabel(tr("&Zoom:"), this);
    zoomLabel->setBuddy(m_zoom);

    // The view has no parent yet; `setWidget` gives it to the scroll area.
    m_view = new ReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PreviewScrollArea"));
    m_scroll->setAccessibleName(tr("Report pages"));
    m_scroll->setAccessibleDescription(QStringLiteral("PreviewScrollArea"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The fit zooms follow the scroll area itself: the dialog is resized before its layout has
    // given the scroll area its new size.
    m_scroll->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_first, m_previous, pageLabel, m_pageNumber, m_pageCount,
                                                           m_next, m_last, zoomLabel, m_zoom})
        bar->addWidget(widget);
    bar->addStretch();
    bar->addWidget(m_print);
    bar->addWidget(m_export);
    bar->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    setTabOrder(m_first, m_previous);
    setTabOrder(m_previous, m_pageNumber);
    setTabOrder(m_pageNumber, m_next);
    setTabOrder(m_next, m_last);
    setTabOrder(m_last, m_zoom);
    setTabOrder(m_zoom, m_view);
    setTabOrder(m_view, m_print);
    setTabOrder(m_print, m_export);
    setTabOrder(m_export, m_close);

    connect(m_first, &QPushButton::clicked, this, &ReportPreview::firstPage);
    connect(m_previous, &QPushButton::clicked, this, &ReportPreview::previousPage);
    connect(m_next, &QPushButton::clicked, this, &ReportPreview::nextPage);
    connect(m_last, &QPushButton::clicked, this, &ReportPreview::lastPage);
    // The spin box counts from 1 and `showPage` from 0.
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int number) { showPage(number - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    // `qOverload` picks the parameterless `print` and `exportPdf`, the slots that ask the user.
    connect(m_print, &QPushButton::clicked, this, qOverload<>(&ReportPreview::print));
    connect(m_export, &QPushButton::clicked, this, qOverload<>(&ReportPreview::exportPdf));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    new QShortcut(QKeySequence::MoveToPreviousPage, this, this, &ReportPreview::previousPage);
    new QShortcut(QKeySequence::MoveToNextPage, this, this, &ReportPreview::nextPage);
    new QShortcut(QKeySequence::MoveToStartOfDocument, this, this, &ReportPreview::firstPage);
    new QShortcut(QKeySequence::MoveToEndOfDocument, this, this, &ReportPreview::lastPage);
    new QShortcut(QKeySequence::Print, this, this, qOverload<>(&ReportPreview::print));
    new QShortcut(QKeySequence::ZoomIn, this, this,
                  [this] { m_zoom->setCurrentIndex(std::min(m_zoom->currentIndex() + 1, m_zoom->count() - 1)); });
    new QShortcut(QKeySequence::ZoomOut, this, this,
                  [this] { m_zoom->setCurrentIndex(std::max(m_zoom->currentIndex() - 1, 0)); });

    m_layoutTimer = new QTimer(this);
    // A zero interval runs one layout step each time the event loop is free, so the user can page
    // and zoom between steps.
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &ReportPreview::continueLayout);

    // The dialog's starting size is converted from twips to this widget's pixels.
    resize(twipsToPixels(sizeTwips.width(), this), twipsToPixels(sizeTwips.height(), this));
    // With no document yet, this leaves every page button, Print and Export disabled.
    updatePaging();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setDocument(std::unique_ptr<ReportDocument> document)
{
    // The timer stops before the document is swapped, so no step runs between the two documents.
    m_layoutTimer->stop();
    m_document = std::move(document);
    m_view->setDocument(m_document.get());
    m_view->setPage(0);
    updatePaging();
    applyZoom();
    // Only a document that has started its layout is continued here; one not laid out at all is
    // left as it is.
    if (m_document && m_document->isLaidOut() && !m_document->isComplete())
        m_layoutTimer->start();
}

void ReportPreview::continueLayout()
{
    // The timer is stopped as soon as there is nothing left to lay out.
    if (!m_document || !m_document->isLaidOut() || m_document->isComplete()) {
        m_layoutTimer->stop();
        return;
    }
    const int before = m_document->pageCount();
    // A true result means the layout has finished, so the timer stops and the pages are painted
    // again.
    if (m_document->layoutSome(LayoutStep)) {
        m_layoutTimer->stop();
        m_view->update();  // "Page 1 of at least 3" becomes "Page 1 of 40"
    }
    // The paging controls change only when pages were added or the count became final, not after
    // every step.
    if (m_document->pageCount() != before || m_document->isComplete())
        updatePaging();
}

bool ReportPreview::completeLayout(const QString& text)
{
    // False with no laid-out document, so callers take it as "not ready".
    if (!m_document || !m_document->isLaidOut())
        return false;
    if (m_document->isComplete())
        return true;
    bool complete = false;
    {
        // The progress window is destroyed at the end of the block, before the repaint and paging
        // update.
        ProgressWindow progress(this, text);
        complete = m_document->finishLayout(progress.callback());
    }
    // After a cancel the timer keeps running, so layout goes on in the background.
    if (complete)
        m_layoutTimer->stop();
    m_view->update();
    updatePaging();
    return complete;
}

int ReportPreview::currentPage() const
{
    return m_view->page();
}

void ReportPreview::showPage(int index)
{
    if (!m_document || !m_document->isLaidOut())
        return;
    // Out-of-range requests stick to the ends: Previous on the first page asks for −1 and stays on
    // page 0.
    index = std::clamp(index, 0, m_document->pageCount() - 1);
    m_view->setPage(index);
    // A new page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
    updatePaging();
}

void ReportPreview::firstPage()
{
    showPage(0);
}

void ReportPreview::previousPage()
{
    showPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    showPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    if (!m_document)
        return;
    // The last page is known once the whole report is laid out; cancelled, the last page so far.
    completeLayout(tr("Preparing \"%1\"...").arg(windowTitle()));
    showPage(m_document->pageCount() - 1);
}

void ReportPreview::updatePaging()
{
    const int count = m_document && m_document->isLaidOut() ? m_document->pageCount() : 0;
    const int page = currentPage();
    {
        // Blocking signals keeps `setValue` from calling `showPage` back through `valueChanged`.
        const QSignalBlocker blocker(m_pageNumber);
        // With no pages the range becomes 0 to 0 and the box shows 0.
        m_pageNumber->setRange(count > 0 ? 1 : 0, std::max(count, 0));
        m_pageNumber->setValue(count > 0 ? page + 1 : 0);
    }
    // No document counts as complete, so the label reads "of 0" rather than "of at least 0".
    const bool complete = !m_document || m_document->isComplete();
    m_pageCount->setText(complete ? tr("of %1").arg(count) : tr("of at least %1").arg(count));
    // The page on show, as text for a screen reader: the page view is what has the focus while reading.
    m_view->setAccessibleName(count > 0 ? (complete ? tr("Report page %1 of %2").arg(page + 1).arg(count)
                                                    : tr("Report page %1 of at least %2").arg(page + 1).arg(count))
                                        : tr("Report page"));
    m_first->setEnabled(page > 0);
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < count);
    // Last stays enabled on the last known page while layout is unfinished, since more pages may
    // follow.
    m_last->setEnabled(page + 1 < count || !complete);
    m_print->setEnabled(count > 0);
    m_export->setEnabled(count > 0);
}

void ReportPreview::applyZoom()
{
    if (!m_document || !m_document->isLaidOut())
        return;
    const int choice = m_zoom->currentData().toInt();
    const QSize page = m_document->pageSizeTwips();
    // Room for the page whether or not scroll bars show, so that a fit never flips them on and off.
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    // The room leaves out the margins on both sides, 4 more pixels, and a vertical scroll bar's
    // width whether it shows or not.
    const QSize room = m_scroll->contentsRect().size() - QSize(2 * PageMargin + 4 + bar, 2 * PageMargin + 4);
    // A percentage is exact size: at 96 dpi and 100%, 96/1440 ≈ 0.0667 pixels per twip.
    double scale = logicalDpiX() / 1440.0 * choice / 100.0;
    if (choice == FitPageWidth)
        scale = std::max(room.width(), 50) / static_cast<double>(page.width());
    else if (choice == FitWholePage)
        scale = std::min(std::max(room.width(), 50) / static_cast<double>(page.width()),
                         std::max(room.height(), 50) / static_cast<double>(page.height()));
    m_view->setScale(scale);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize)
        applyZoom();
    // The filter only watches, and every event goes on to the scroll area.
    return QDialog::eventFilter(watched, event);
}

QPageSize ReportPreview::defaultPaper()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull()) {
        const QPageSize paper = printer.defaultPageSize();
        if (paper.isValid())
            return paper;
    }
    // Without a default printer or a valid paper size: Letter where the locale measures in US
    // units, otherwise A4.
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                        : QPageSize::A4);
}

bool ReportPreview::exportPdf(const QString& path)
{
    // Layout and writing show two progress windows in turn; cancelling the first writes nothing.
    if (!completeLayout(tr("Writing %1...").arg(path)))
        return false;
    ProgressWindow progress(this, tr("Writing %1...").arg(path));
    // A file that cannot be written throws out of here to the caller.
    return m_document->exportPdf(path, progress.callback());
}

bool ReportPreview::printOn(QPrinter& printer)
{
    ProgressWindow progress(this, tr("Printing %1...").arg(windowTitle()));
    // `ReportDocument::print` lays the report out again when the printer's paper differs from the
    // current one.
    const bool done = m_document->print(printer, progress.callback());
    // Another paper may have moved the bands to other pages.
    showPage(std::min(currentPage(), m_document->pageCount() - 1));
    // The page size may have changed with the paper, so the zoom is recomputed.
    applyZoom();
    return done;
}

void ReportPreview::print()
{
    if (!m_document || !m_document->isLaidOut())
        return;
    // The print dialog offers the page range: every page must be known.
    if (!completeLayout(tr("Preparing \"%1\"...").arg(windowTitle())))
        return;
    QPrinter printer(QPrinter::HighResolution);  // the default printer
    printer.setDocName(windowTitle());
    // Setting the orientation before the dialog lets the dialog show the report's orientation.
    printer.setPageOrientation(m_document->definition().orientation);
    QPrintDialog dialog(&printer, this);
    // The dialog offers only pages that exist, 1 to the page count.
    dialog.setMinMax(1, m_document->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Any `std::exception` from printing is shown as a message instead of leaving the slot.
    try {
        printOn(printer);
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
    }
}

void ReportPreview::exportPdf()
{
    if (!m_document || !m_document->isLaidOut())
        return;
    QString path = QFileDialog::getSaveFileName(this, tr("Export PDF"), suggestedPdfPath(), tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    // "sales" becomes "sales.pdf", while "Sales.PDF" is kept as chosen.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        exportPdf(path);
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
    }
}

QString ReportPreview::suggestedPdfPath() const
{
    // Never the program folder: the user's own documents, or home where there are none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no Documents folder, or one that does not exist, the home folder is proposed.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString name = m_document ? m_document->definition().caption : QString();
    if (name.isEmpty())
        name = windowTitle();
    // A title is a file name here: no folder separators, no blank name.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.trimmed().isEmpty())
        name = tr("Report");
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

void ReportPreview::changeEvent(QEvent* event)
{
    // An empty title keeps the constructor's generic accessible name.
    if (event->type() == QEvent::WindowTitleChange && !windowTitle().isEmpty())
        setAccessibleName(windowTitle());
    QDialog::changeEvent(event);
}

void ReportPreview::showError(const QString& text)
{
    // The services' message handler, when there is one, shows the text as a refusal; otherwise a
    // plain critical message box does.
    if (m_services && m_services->message) {
        m_services->message(this, MessageRequest::Refusal(text));
    } else {
        QMessageBox::critical(this, tr("Error"), text);
    }
}
