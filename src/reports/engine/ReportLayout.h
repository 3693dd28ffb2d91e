#pragma once

#include <QColor>
#include <QPageLayout>
#include <QString>
#include <vector>

// A banded report described as plain data, in twips (1440 to the inch). Positions are relative to the
// top left corner of their section, which starts at the left margin.

enum class SectionRole { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct ReportElement {
    enum Kind { Label, TextBox, Shape };

    Kind kind = Label;
    QString name;  // "Label4", "Text1", "Shape1"
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 240;

    QString caption;       // labels; "%D" "%T" "%p" "%P" are replaced when a page is painted
    QString dataField;     // text boxes: a column of the parent row (group header) or the child row (detail)
    QString format;        // text boxes: a display format, empty for none
    bool canGrow = false;  // keeps the value's own line breaks; any field wraps a value wider than its box

    double pointSize = 9.75;
    bool bold = false;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;

    // Shapes: the band's fill and outline.
    QColor fill = Qt::white;
    QColor outline = Qt::white;
};

struct ReportSection {
    QString name;  // "Section4", "cm1_Header", "cm1B_Detail"
    SectionRole role = SectionRole::Detail;
    int height = 0;  // the least height; growing fields make a band taller
    std::vector<ReportElement> elements;
};

struct ReportDefinition {
    QString name;     // "DataReport1"
    QString caption;  // the preview window's caption
    QString dataMember;
    int width = 0;  // the body's width, which must fit between the left and right margins
    int leftMargin = 900;
    int rightMargin = 600;
    int topMargin = 1440;
    int bottomMargin = 1440;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int windowWidth = 15240;  // the preview window's size
    int windowHeight = 11000;
    // In the order the roles print: report header, page header, group header, detail, group footer,
    // page footer, report footer.
    std::vector<ReportSection> sections;

    const ReportSection* section(SectionRole role) const
    {
        for (const ReportSection& s : sections)
            if (s.role == role)
                return &s;
        return nullptr;
    }
};
