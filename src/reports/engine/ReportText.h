#pragma once

#include "ReportLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

// The text of a report's fields as the layout measures it and the painting draws it: the same
// wrapping on both sides, so that a field takes on paper the lines the layout gave it.
namespace ReportText {

// Lines a field needs at its width.
int countLines(const QString& text, const QFont& font, const QFontMetricsF& metrics, const ReportElement& element);

// Draws the lines of the text that start between visibleTop and visibleBottom (band coordinates): the
// lines of a band cut between two pages print on the page they belong to and nowhere else, so that
// even the PDF's text layer holds each line once.
void drawText(QPainter& painter, const QString& text, const QFont& font, const ReportElement& element, qreal visibleTop,
              qreal visibleBottom);

}  // namespace ReportText
