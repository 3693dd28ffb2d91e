#include "ReportText.h"

#include <QTextLayout>
#include <algorithm>

namespace {

// Line breaks of stored text come as CR LF, CR or LF; the text layout breaks lines on its own separator.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// A field that is not meant for paragraphs reads line breaks in its value as blanks.
QString singleLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Lays `text` out in the element's box, lines one line spacing apart from the box's top. Text wider
// than its box wraps at word boundaries (a word longer than the box breaks anywhere): a value is never
// cut at the box's right edge, its row grows instead. Only a growing field keeps the value's own line
// breaks. Returns the line count.
int layoutText(QTextLayout& textLayout, const QString& text, const QFont& font, const ReportElement& element)
{
    textLayout.setText(element.canGrow ? withLineSeparators(text) : singleLine(text));
    textLayout.setFont(font);
    QTextOption option(element.alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textLayout.setTextOption(option);
    const qreal spacing = QFontMetricsF(font).lineSpacing();
    int lines = 0;
    textLayout.beginLayout();
    for (QTextLine line = textLayout.createLine(); line.isValid(); line = textLayout.createLine()) {
        line.setLineWidth(element.width);
        line.setPosition(QPointF(0, lines * spacing));
        ++lines;
    }
    textLayout.endLayout();
    return std::max(lines, 1);
}

}  // namespace

namespace ReportText {

int countLines(const QString& text, const QFont& font, const QFontMetricsF& metrics, const ReportElement& element)
{
    // Most values fit on one line; measuring their advance is far cheaper than a full text layout.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        metrics.horizontalAdvance(text) <= element.width)
        return 1;
    QTextLayout textLayout;
    return layoutText(textLayout, text, font, element);
}

void drawText(QPainter& painter, const QString& text, const QFont& font, const ReportElement& element, qreal visibleTop,
              qreal visibleBottom)
{
    QTextLayout textLayout;
    layoutText(textLayout, text, font, element);
    const QPointF origin(element.left, element.top);
    for (int i = 0; i < textLayout.lineCount(); ++i) {
        const QTextLine line = textLayout.lineAt(i);
        // Bands are cut at the top of a line: each line belongs to the part its top lies in.
        const qreal top = element.top + line.y();
        if (top < visibleTop - 1 || top >= visibleBottom - 1)
            continue;
        line.draw(&painter, origin);
    }
}

}  // namespace ReportText
