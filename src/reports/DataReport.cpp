/*
 * Builds the frame shared by the three reports and shows a report. Show runs the report's command,
 * lays out pages in steps behind a progress window, then gives the document to the preview window
 * and shows it modally. CommonLayout returns seven sections in printing order, with the page
 * header, group header and detail left empty. Each subclass fills those three through SetBands.
 * Heading and Field build the labels and bound text boxes, all 240 high.
 */
#include "DataReport.h"

#include "DataEnvironment.h"
#include "Printers.h"

#include <QElapsedTimer>

namespace {
constexpr int FirstPagesStep = 200;   // rows laid out between two looks at the clock
constexpr int WholeLayoutWait = 150;  // ms a report may take to be laid out whole before it opens
const QColor DarkBlue(0, 0, 128);
const QColor BandGrey(224, 224, 224);
}  // namespace

// m_definition is declared before m_window, so it has already been moved in when the window reads
// its size from it. Swapping the members would size the window from a moved-from definition.
DataReport::DataReport(ReportDefinition definition, QWidget* parent, Services* services)
    : m_definition(std::move(definition)),
      m_window(
          std::make_unique<ReportPreview>(QSize(m_definition.windowWidth, m_definition.windowHeight), parent, services))
{
    m_window->setObjectName(m_definition.name);
}

DataReport::~DataReport() = default;

bool DataReport::Show(DataEnvironment& environment)
{
    // The command runs before any progress window appears, so a DataError from a missing query
    // leaves this method before anything is shown.
    auto document = std::make_unique<ReportDocument>(m_definition, environment.command(m_definition.dataMember),
                                                     QDateTime::currentDateTime());
    {
        ProgressWindow progress(m_window->parentWidget(), tr("Preparing \"%1\"...").arg(m_definition.caption));
        const ReportProgress report = progress.callback();
        // A paper set by a test takes precedence; otherwise the preview's default paper is used.
        const QPageSize paper = Printers::paper ? Printers::paper() : ReportPreview::defaultPaper();
        document->beginLayout(paper);
        // The window opens with the first page; the preview lays out the rest while it is shown. A short
        // report is laid out whole before, so that it opens knowing its page count.
        QElapsedTimer timer;
        timer.start();
        // Each pass lays out FirstPagesStep rows, and layoutSome returns true once every row is
        // placed. The loop leaves early only when at least one page exists and WholeLayoutWait ms
        // have passed, so the window never opens without a page.
        while (!document->layoutSome(FirstPagesStep)) {
            if (document->pageCount() > 0 && timer.elapsed() >= WholeLayoutWait)
                break;
            // A false return from the callback means the user abandoned the layout: the document
            // is dropped and the window is never shown.
            if (!report(document->rowsLaidOut(), document->rowsToLayOut()))
                return false;
        }
    }
    // The progress window's scope has ended here, so it is gone before the report window opens.
    m_window->setDocument(std::move(document));
    if (Printers::showModal)
        Printers::showModal(*m_window);
    else
        m_window->exec();
    return true;
}

ReportDefinition DataReport::CommonLayout(const QString& name, const QString& caption, const QString& dataMember,
                                          int width, QPageLayout::Orientation orientation, int windowHeight,
                                          int titleLeft)
{
    ReportDefinition definition;
    definition.name = name;
    definition.caption = caption;
    definition.dataMember = dataMember;
    definition.width = width;
    definition.orientation = orientation;
    definition.windowHeight = windowHeight;

    // A grey band as wide as the report runs from 75 to 285, above the title at 390.
    ReportSection reportHeader{QStringLiteral("Section4"), SectionRole::ReportHeader, 1380, {}};
    ReportElement band;
    band.kind = ReportElement::Shape;
    band.name = QStringLiteral("Shape1");
    band.top = 75;
    band.height = 210;
    band.width = width;
    band.fill = BandGrey;
    band.outline = Qt::white;
    reportHeader.elements.push_back(band);
    ReportElement title;
    title.name = QStringLiteral("Label3");
    title.caption = caption;
    title.left = titleLeft;
    title.top = 390;
    title.width = 7000;
    title.height = 555;
    title.pointSize = 21.75;
    title.bold = true;
    reportHeader.elements.push_back(title);
    // Date and time stamps are right-aligned in the last 3000 units of the width. For report 1,
    // with width 13050, they start at 10050, at tops 400 and 640.
    for (const auto& [labelName, text, top] : {std::tuple{"Label1", "%D", 400}, std::tuple{"Label2", "%T", 640}}) {
        ReportElement stamp =
            Heading(QString::fromLatin1(labelName), QString::fromLatin1(text), width - 3000, 3000, top);
        stamp.alignment = Qt::AlignRight;
        reportHeader.elements.push_back(stamp);
    }

    ReportSection pageFooter{QStringLiteral("Section3"), SectionRole::PageFooter, 435, {}};
    // The page number uses the same right-hand column as the stamps.
    ReportElement pageNumber = Heading(QStringLiteral("Label10"), tr("Page %p of %P"), width - 3000, 3000, 165);
    pageNumber.alignment = Qt::AlignRight;
    pageFooter.elements.push_back(pageNumber);

    definition.sections.push_back(std::move(reportHeader));
    // Page header, group header and detail start with height 0 and no elements until SetBands
    // fills them. Group names derive from dataMember: "cm1" gives cm1_Header, cm1B_Detail and
    // cm1_Footer, matching the cm1B child in the shape text.
    definition.sections.push_back(ReportSection{QStringLiteral("Section2"), SectionRole::PageHeader, 0, {}});
    definition.sections.push_back(
        ReportSection{dataMember + QStringLiteral("_Header"), SectionRole::GroupHeader, 0, {}});
    definition.sections.push_back(ReportSection{dataMember + QStringLiteral("B_Detail"), SectionRole::Detail, 0, {}});
    definition.sections.push_back(
        ReportSection{dataMember + QStringLiteral("_Footer"), SectionRole::GroupFooter, 0, {}});
    definition.sections.push_back(std::move(pageFooter));
    definition.sections.push_back(ReportSection{QStringLiteral("Section5"), SectionRole::ReportFooter, 0, {}});
    return definition;
}

ReportElement DataReport::Heading(const QString& name, const QString& caption, int left, int width, int top)
{
    ReportElement label;
    label.name = name;
    label.caption = caption;
    label.left = left;
    label.width = width;
    label.top = top;
    label.height = 240;
    label.colour = DarkBlue;
    return label;
}

ReportElement DataReport::Field(const QString& name, const QString& dataField, int left, int width, int top,
                                const QString& format, bool canGrow)
{
    ReportElement field;
    field.kind = ReportElement::TextBox;
    field.name = name;
    field.dataField = dataField;
    field.left = left;
    field.width = width;
    field.top = top;
    field.height = 240;
    field.format = format;
    field.canGrow = canGrow;
    return field;
}

void DataReport::SetBands(ReportDefinition& definition, ReportSection pageHeader, ReportSection groupHeader,
                          ReportSection detail)
{
    // Sections are matched by role, not by name, and only height and elements are copied, so the
    // frame's names stay. Elements are moved out of the source, so a second section with the same
    // role would receive an empty list.
    for (ReportSection& section : definition.sections) {
        ReportSection* source = section.role == SectionRole::PageHeader    ? &pageHeader
                                : section.role == SectionRole::GroupHeader ? &groupHeader
                                : section.role == SectionRole::Detail      ? &detail
                                                                           : nullptr;
        if (source) {
            section.height = source->height;
            section.elements = std::move(source->elements);
        }
    }
}
