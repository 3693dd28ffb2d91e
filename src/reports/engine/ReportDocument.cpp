#include "ReportDocument.h"
#include "ReportText.h"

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

// The layout of a report: its rows bound to the bands, the bands placed on pages a batch of rows at a
// time. ReportPainting.cpp paints a page, ReportOutput.cpp prints and writes PDF files.

namespace {

constexpr int ProgressStep = 2000;  // rows between two progress reports
constexpr int FetchStep = 1000;     // child rows read at a time when they come in steps

}  // namespace

using ReportText::countLines;

ReportDocument::ReportDocument(ReportDefinition definition, ShapedRows rows, QDateTime printedAt)
    : m_definition(std::move(definition)), m_rows(std::move(rows)), m_printedAt(std::move(printedAt))
{
    bind();
}

QFont ReportDocument::fontFor(const ReportElement& element)
{
    QFont font;
    // Arial, or a face with Arial's widths where it is not installed, so that columns fit as designed.
    // (A style hint would let the font matcher pick a sans serif of other widths first.)
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setPixelSize(qRound(element.pointSize * 20));  // 20 twips to the point
    font.setBold(element.bold);
    return font;
}

void ReportDocument::bind()
{
    if (!m_definition.dataMember.isEmpty() && m_definition.dataMember != m_rows.parentName)
        throw ReportError(
            QCoreApplication::translate("ReportDocument", "The report %1 needs the rows of the command %2, not %3.")
                .arg(m_definition.name, m_definition.dataMember, m_rows.parentName));

    m_columns.assign(m_definition.sections.size(), {});
    m_growing.assign(m_definition.sections.size(), {});
    m_growingFonts.assign(m_definition.sections.size(), {});
    for (size_t s = 0; s < m_definition.sections.size(); ++s) {
        const ReportSection& section = m_definition.sections[s];
        for (size_t e = 0; e < section.elements.size(); ++e) {
            const ReportElement& element = section.elements[e];
            int column = -1;
            if (element.kind == ReportElement::TextBox) {
                RecordsetPtr source;
                QString command;
                if (section.role == SectionRole::GroupHeader || section.role == SectionRole::GroupFooter) {
                    source = m_rows.parent;
                    command = m_rows.parentName;
                } else if (section.role == SectionRole::Detail) {
                    source = m_rows.child;
                    command = m_rows.childName;
                } else {
                    throw ReportError(
                        QCoreApplication::translate("ReportDocument",
                                                    "The field %1 of the report %2 stands in the section %3, "
                                                    "which prints no row.")
                            .arg(element.name, m_definition.name, section.name));
                }
                column = source ? source->fieldIndex(element.dataField) : -1;
                if (column < 0)
                    throw DataError(
                        DataErrors::UnknownField,
                        QCoreApplication::translate("ReportDocument",
                                                    "The report %1 cannot be built: its field %2 shows the column "
                                                    "\"%3\", which the command %4 does not return.")
                            .arg(m_definition.name, element.name, element.dataField, command));
                m_growing[s].push_back(static_cast<int>(e));
                // Every field of every row is measured: its font is made once.
                const QFont font = fontFor(element);
                m_growingFonts[s].push_back({font, QFontMetricsF(font), {}});
            }
            m_columns[s].push_back(column);
        }
    }
}

QString ReportDocument::fieldText(int section, int element, int row) const
{
    const ReportSection& band = m_definition.sections.at(section);
    const ReportElement& field = band.elements.at(element);
    const RecordsetPtr& source = band.role == SectionRole::Detail ? m_rows.child : m_rows.parent;
    const QVariant value = source->valueAt(row, m_columns[section][element]);
    if (value.isNull())
        return {};
    return DisplayFormat::Apply(value, field.format);
}

int ReportDocument::bandHeight(int section, int row) const
{
    const ReportSection& band = m_definition.sections[section];
    int height = band.height;
    const std::vector<int>& growing = m_growing[section];
    for (size_t g = 0; g < growing.size(); ++g) {
        const int e = growing[g];
        const ReportElement& element = band.elements[e];
        const QString text = fieldText(section, e, row);
        if (text.isEmpty())
            continue;
        const FieldFont& font = m_growingFonts[section][g];
        auto known = font.linesOf.constFind(text);
        if (known == font.linesOf.constEnd()) {
            if (font.linesOf.size() >= 4096)  // a field of texts that rarely repeat: start afresh
                font.linesOf.clear();
            known = font.linesOf.insert(text, countLines(text, font.font, font.metrics, element));
        }
        const int lines = *known;
        // The box holds its first line; every further line makes it (and the band) one line taller.
        const qreal extra = (lines - 1) * font.metrics.lineSpacing();
        const int below = std::max(0, band.height - (element.top + element.height));
        height = std::max(height, element.top + element.height + static_cast<int>(std::ceil(extra)) + below);
    }
    return height;
}

qreal ReportDocument::lineSpacing() const
{
    ReportElement text;
    return QFontMetricsF(fontFor(text)).lineSpacing();
}

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(m_paper, m_definition.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

int ReportDocument::indexOf(SectionRole role) const
{
    for (size_t s = 0; s < m_definition.sections.size(); ++s)
        if (m_definition.sections[s].role == role)
            return static_cast<int>(s);
    return -1;
}

void ReportDocument::beginLayout(const QPageSize& paper)
{
    m_pages.clear();
    m_complete = false;
    m_state = LayoutState();
    m_paper = paper;
    QSizeF inches = paper.size(QPageSize::Inch);
    if (m_definition.orientation == QPageLayout::Landscape)
        inches.transpose();
    m_pageSize = QSize(qRound(inches.width() * 1440), qRound(inches.height() * 1440));

    const int printable = m_pageSize.width() - m_definition.leftMargin - m_definition.rightMargin;
    if (m_definition.width > printable)
        throw ReportError(
            QCoreApplication::translate("ReportDocument",
                                        "The report \"%1\" is %2 twips wide, but the %3 paper (%4) leaves only "
                                        "%5 twips between its margins. Choose wider paper.")
                .arg(m_definition.caption, QString::number(m_definition.width),
                     m_definition.orientation == QPageLayout::Landscape ? tr("landscape") : tr("portrait"),
                     paper.name(), QString::number(printable)));

    LayoutState& st = m_state;
    st.reportHeader = indexOf(SectionRole::ReportHeader);
    st.pageHeader = indexOf(SectionRole::PageHeader);
    st.groupHeader = indexOf(SectionRole::GroupHeader);
    st.detail = indexOf(SectionRole::Detail);
    st.groupFooter = indexOf(SectionRole::GroupFooter);
    st.pageFooter = indexOf(SectionRole::PageFooter);
    st.reportFooter = indexOf(SectionRole::ReportFooter);
    st.footerHeight = st.pageFooter >= 0 ? m_definition.sections[st.pageFooter].height : 0;
    st.limit = m_pageSize.height() - m_definition.bottomMargin - st.footerHeight;
    st.spacing = lineSpacing();
    const int pageHeaderHeight = st.pageHeader >= 0 ? m_definition.sections[st.pageHeader].height : 0;
    st.capacity = st.limit - m_definition.topMargin - pageHeaderHeight;
    const int parents = m_rows.parent ? m_rows.parent->rowCountInStore() : 0;
    st.total = m_rows.child ? m_rows.child->rowCountInStore() + parents : parents;

    startPage(true);
    if (st.bodyTop >= st.limit) {
        m_pages.clear();
        throw ReportError(
            QCoreApplication::translate("ReportDocument",
                                        "The %1 paper is too short for the headers and footers of the report \"%2\".")
                .arg(paper.name(), m_definition.caption));
    }
}

void ReportDocument::startPage(bool first)
{
    LayoutState& st = m_state;
    st.current = Page();
    st.y = m_definition.topMargin;
    if (first && st.reportHeader >= 0) {
        const int h = m_definition.sections[st.reportHeader].height;
        st.current.placements.push_back({st.reportHeader, -1, st.y, h, 0});
        st.y += h;
    }
    if (st.pageHeader >= 0) {
        const int h = m_definition.sections[st.pageHeader].height;
        st.current.placements.push_back({st.pageHeader, -1, st.y, h, 0});
        st.y += h;
    }
    st.bodyTop = st.y;
}

void ReportDocument::finishPage()
{
    LayoutState& st = m_state;
    if (st.pageFooter >= 0)
        st.current.placements.push_back({st.pageFooter, -1, st.limit, st.footerHeight, 0});
    m_pages.push_back(std::move(st.current));
    st.current = Page();
}

// Places a band. A band that does not fit the rest of the page goes to the next page whole; one that
// no page could hold is cut between two lines of its text and continues on the following pages.
// `keep` is the height that must follow on the same page (a group header keeps its first detail).
void ReportDocument::place(int section, int row, int height, int keep)
{
    LayoutState& st = m_state;
    if (height <= 0 && m_definition.sections[section].elements.empty())
        return;
    const ReportSection& band = m_definition.sections[section];
    int textTop = 0;
    if (row >= 0 && !m_growing[section].empty()) {
        textTop = band.elements[m_growing[section].front()].top;
        for (int e : m_growing[section])
            textTop = std::min(textTop, band.elements[e].top);
    }
    int offset = 0;
    while (true) {
        const int remaining = height - offset;
        const int wanted = remaining + (offset == 0 ? keep : 0);
        if (st.y + wanted <= st.limit) {
            st.current.placements.push_back({section, row, st.y, remaining, offset, offset > 0});
            st.y += remaining;
            return;
        }
        if (st.y > st.bodyTop && wanted <= st.capacity) {
            finishPage();
            startPage(false);
            continue;
        }
        // Too tall for any page: as many whole lines as this page still holds, the rest on the next.
        const int available = st.limit - st.y;
        int cut = offset + available;
        if (!m_growing[section].empty() && row >= 0) {
            const int lines = static_cast<int>(std::floor((offset + available - textTop) / st.spacing));
            cut = lines > 0 ? textTop + static_cast<int>(std::ceil(lines * st.spacing)) : offset;
            if (cut > offset + available)
                cut = textTop + static_cast<int>(std::ceil((lines - 1) * st.spacing));
        }
        if (cut <= offset) {
            if (st.y > st.bodyTop) {  // not one more line fits here: start on a fresh page
                finishPage();
                startPage(false);
                continue;
            }
            cut = offset + std::max(available, 1);  // a line taller than a page: cut through it
        }
        st.current.placements.push_back({section, row, st.y, cut - offset, offset, true});
        offset = cut;
        finishPage();
        startPage(false);
    }
}

bool ReportDocument::layoutSome(int rows)
{
    if (m_complete)
        return true;
    LayoutState& st = m_state;
    const int parents = m_rows.parent ? m_rows.parent->rowCountInStore() : 0;
    int work = 0;  // rows laid out and rows read in this step
    // Reads more child rows when the layout needs them; false when there are none left to read.
    auto fetch = [&] {
        if (!m_rows.fetchMore || m_fetchedAll)
            return false;
        const int before = m_rows.child->rowCountInStore();
        m_fetchedAll = m_rows.fetchMore(m_rows, FetchStep);
        work += m_rows.child->rowCountInStore() - before;
        st.total = m_rows.child->rowCountInStore() + parents;
        if (m_fetchedAll && m_rows.childrenInOrder && !m_rows.childrenInOrder()) {
            // Children came out of their parents' order: what was laid out may lack some of them.
            beginLayout(m_paper);
        }
        return true;
    };
    auto allChildrenOf = [&](int p) { return m_fetchedAll || !m_rows.hasAllChildrenOf || m_rows.hasAllChildrenOf(p); };
    while (st.parent < parents) {
        if (work >= rows)
            return false;
        const int p = st.parent;
        static const std::vector<int> noChildren;
        const auto childrenOf = [&]() -> const std::vector<int>& {
            return p < static_cast<int>(m_rows.childrenOf.size()) ? m_rows.childrenOf[p] : noChildren;
        };
        if (st.child < 0) {
            // The header keeps its first detail: it must be read, or known not to exist.
            if (childrenOf().empty() && !allChildrenOf(p)) {
                fetch();
                continue;
            }
            st.firstDetail = 0;
            if (st.detail >= 0 && !childrenOf().empty())
                st.firstDetail = bandHeight(st.detail, childrenOf().front());
            // A header keeps its first detail with it; of a detail taller than a page, its first lines.
            const int keep = st.firstDetail <= st.capacity
                                 ? st.firstDetail
                                 : std::min(st.firstDetail, m_definition.sections[st.detail].height);
            if (st.groupHeader >= 0)
                place(st.groupHeader, p, bandHeight(st.groupHeader, p), keep);
            st.child = 0;
        }
        if (st.detail >= 0) {
            while (st.child < static_cast<int>(childrenOf().size())) {
                if (work >= rows)
                    return false;
                const int c = st.child;
                const int height = c == 0 ? st.firstDetail : bandHeight(st.detail, childrenOf()[c]);
                place(st.detail, childrenOf()[c], height, 0);
                ++st.child;
                ++st.done;
                ++work;
            }
        }
        if (!allChildrenOf(p)) {
            fetch();
            continue;
        }
        if (st.groupFooter >= 0)
            place(st.groupFooter, p, bandHeight(st.groupFooter, p), 0);
        ++st.done;
        ++work;
        ++st.parent;
        st.child = -1;
    }
    if (st.reportFooter >= 0)
        place(st.reportFooter, -1, m_definition.sections[st.reportFooter].height, 0);
    finishPage();
    m_complete = true;
    return true;
}

bool ReportDocument::finishLayout(const ReportProgress& progress)
{
    while (!layoutSome(ProgressStep)) {
        if (progress && !progress(m_state.done, m_state.total))
            return false;
    }
    if (progress)
        progress(m_state.total, m_state.total);
    return true;
}

bool ReportDocument::layout(const QPageSize& paper, const ReportProgress& progress)
{
    beginLayout(paper);
    if (finishLayout(progress))
        return true;
    m_pages.clear();
    m_state = LayoutState();
    return false;
}
