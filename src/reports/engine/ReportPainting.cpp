/*
 * Turns laid-out pages into drawing, in twips, on a painter the caller has already scaled.
 * `paintPage` walks a page's placements, clips each one to its strip of the page, and draws the
 * band's shapes and texts at the band's position. Labels pass through `labelText`, which expands
 * the codes for print date, print time, page and page count, while fields take their values from
 * `fieldText`. Text goes through `ReportText::drawText`, which wraps exactly as the layout counted
 * the lines.
 */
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

using ReportText::drawText;

QString ReportDocument::labelText(const QString& caption, int page) const
{
    // A caption without '%' needs no expansion and is returned as it is.
    if (!caption.contains(QLatin1Char('%')))
        return caption;
    QString text;
    const QLocale locale;
    for (int i = 0; i < caption.size(); ++i) {
        // A '%' at the very end has no code after it and is copied as it is.
        if (caption[i] == QLatin1Char('%') && i + 1 < caption.size()) {
            const QChar code = caption[i + 1];
            // Codes: D and T give the print date and time, p the 1-based page, P the page count.
            // "Page %p of %P" on index 1 of a complete 12-page report gives "Page 2 of 12".
            if (code == QLatin1Char('D')) {
                text += locale.toString(m_printedAt.date(), QLocale::ShortFormat);
            } else if (code == QLatin1Char('T')) {
                text += locale.toString(m_printedAt.time(), QLocale::ShortFormat);
            } else if (code == QLatin1Char('p')) {
                text += QString::number(page + 1);
            } else if (code == QLatin1Char('P')) {
                // A page shown while later ones are still being laid out.
                text += m_complete ? QString::number(pageCount())
                                   : QCoreApplication::translate("ReportDocument", "at least %1")
                                         .arg(std::max(pageCount(), page + 1));
            } else {
                // An unknown code keeps the '%', and the loop goes on with the next character
                // unskipped. So "%%p" on index 1 gives "%2": the first '%' is copied and the
                // second starts "%p".
                text += caption[i];
                continue;
            }
            // Skips the code character that has just been expanded.
            ++i;
        } else {
            text += caption[i];
        }
    }
    return text;
}

void ReportDocument::paintPage(QPainter& painter, int index) const
{
    const Page& page = m_pages.at(index);
    for (const Placement& placement : page.placements) {
        const ReportSection& band = m_definition.sections[placement.section];
        painter.save();
        // The clip spans the page width over this placement's strip, so a cut band cannot spill
        // onto the neighbouring strip. `IntersectClip` keeps any clip the caller set, such as the
        // preview's paper rectangle.
        painter.setClipRect(QRect(0, placement.y, m_pageSize.width(), placement.height), Qt::IntersectClip);
        // Band coordinate `offset` lands at page coordinate `y`: a part starting 2000 twips into
        // its band and placed at 1440 is shifted by −560.
        painter.translate(m_definition.leftMargin, placement.y - placement.offset);
        // A band printed whole shows all its lines; a part of a cut band only its own.
        const qreal visibleTop = placement.part ? placement.offset : -1e9;
        const qreal visibleBottom = placement.part ? placement.offset + placement.height : 1e9;
        for (size_t e = 0; e < band.elements.size(); ++e) {
            const ReportElement& element = band.elements[e];
            const QRectF box(element.left, element.top, element.width, element.height);
            if (element.kind == ReportElement::Shape) {
                // The painter is in twips here, so the outline is 15 twips wide on every device.
                painter.setPen(QPen(element.outline, 15));
                painter.setBrush(element.fill);
                painter.drawRect(box);
                continue;
            }
            // Labels are expanded per page. Fields are looked up by section, element index and the
            // data row this placement shows.
            const QString text = element.kind == ReportElement::Label
                                     ? labelText(element.caption, index)
                                     : fieldText(placement.section, static_cast<int>(e), placement.row);
            // Empty text is skipped before any font or pen is set for it.
            if (text.isEmpty())
                continue;
            const QFont font = fontFor(element);
            painter.setFont(font);
            painter.setPen(element.colour);
            // The visible bounds let `drawText` leave out lines that belong to the other part of a
            // cut band.
            drawText(painter, text, font, element, visibleTop, visibleBottom);
        }
        painter.restore();
    }
}
