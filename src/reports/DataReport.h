#pragma once

#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPreview.h"

#include <QCoreApplication>
#include <memory>

class DataEnvironment;
struct Services;

// A report object: its layout and its preview window. Creating one of the three reports runs its
// DataReport_Initialize (window caption, printer orientation) before it reads any data.
class DataReport {
    Q_DECLARE_TR_FUNCTIONS(DataReport)

public:
    virtual ~DataReport();
    DataReport(const DataReport&) = delete;
    DataReport& operator=(const DataReport&) = delete;

    const ReportDefinition& definition() const { return m_definition; }
    ReportPreview& window() { return *m_window; }

    // Runs the report's command on the environment, lays the pages out (with a progress window when
    // that takes a moment) and shows the window modally. Returns false when the user abandoned the
    // laying out. Throws DataError (missing query or column) or ReportError (the report does not fit).
    bool Show(DataEnvironment& environment);

protected:
    DataReport(ReportDefinition definition, QWidget* parent, Services* services);

    // The sections every report shares: title band, date and time, page footer, empty footers.
    static ReportDefinition CommonLayout(const QString& name, const QString& caption, const QString& dataMember,
                                         int width, QPageLayout::Orientation orientation, int windowHeight,
                                         int titleLeft);
    // Column headings: regular Arial 9.75 pt, dark blue.
    static ReportElement Heading(const QString& name, const QString& caption, int left, int width, int top);
    static ReportElement Field(const QString& name, const QString& dataField, int left, int width, int top,
                               const QString& format = QString(), bool canGrow = false);
    // Inserts the page header, group header and detail into the shared frame, in printing order.
    static void SetBands(ReportDefinition& definition, ReportSection pageHeader, ReportSection groupHeader,
                         ReportSection detail);

    ReportDefinition m_definition;
    std::unique_ptr<ReportPreview> m_window;
};
