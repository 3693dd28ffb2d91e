#pragma once

#include "ReportDocument.h"

#include <QDialog>
#include <QPageSize>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QProgressDialog;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;
struct Services;

// A cancellable progress window for long jobs (laying out, printing, writing a PDF); it appears only
// once a job has run for a moment, and keeps the window responsive meanwhile.
class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& text);
    ~ProgressWindow();
    ReportProgress callback();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

// The page being previewed, drawn at the chosen zoom.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);
    void setDocument(const ReportDocument* document) { m_document = document; }
    void setPage(int index);
    int page() const { return m_page; }
    void setScale(double pixelsPerTwip);
    double scale() const { return m_scale; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ReportDocument* m_document = nullptr;
    int m_page = 0;
    double m_scale = 0.05;
};

// The modal preview window of a report: paging, zoom, printing and export to PDF. A report still
// being laid out shows its first pages at once; the window lays out the rest in short steps while
// the user looks ("of at least n" pages until the count is known), and printing, writing a PDF or
// going to the last page finish it first, with a progress window that can cancel.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // `services` (optional) shows the window's messages; without it they go to plain message boxes.
    explicit ReportPreview(QSize sizeTwips, QWidget* parent = nullptr, Services* services = nullptr);
    ~ReportPreview() override;

    void setDocument(std::unique_ptr<ReportDocument> document);
    ReportDocument* document() const { return m_document.get(); }

    int currentPage() const;  // 0-based
    void showPage(int index);

    // Writes the report to `path`, showing progress on long reports. Returns false when it was
    // abandoned; throws ReportError when the file cannot be written.
    bool exportPdf(const QString& path);
    // Where Export PDF proposes to write: "<report title>.pdf" in the user's Documents folder, or home.
    QString suggestedPdfPath() const;
    // Prints on an already set-up printer in the report's orientation.
    bool printOn(QPrinter& printer);

    // The paper of the default printer, or the locale's usual paper when there is no printer.
    static QPageSize defaultPaper();

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void print();      // the system print dialog, the default printer chosen
    void exportPdf();  // asks where to write the PDF

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyZoom();
    void updatePaging();
    // Lays out one more step of an unfinished report while the window is shown.
    void continueLayout();
    // Lays out the rest at once, with a progress window; false when the user cancelled.
    bool completeLayout(const QString& text);
    void showError(const QString& text);

    std::unique_ptr<ReportDocument> m_document;
    Services* m_services;
    ReportPageView* m_view;
    QScrollArea* m_scroll;
    QPushButton* m_first;
    QPushButton* m_previous;
    QSpinBox* m_pageNumber;
    QLabel* m_pageCount;
    QPushButton* m_next;
    QPushButton* m_last;
    QComboBox* m_zoom;
    QPushButton* m_print;
    QPushButton* m_export;
    QPushButton* m_close;
    QTimer* m_layoutTimer;
};
