/*
 * Defines the Call History report on command cm2: portrait, 10185 wide, with one group per
 * FirstLetter value and the date, time, subject and notes of each call. After the layout is built,
 * the constructor sets the title and asks Printers for portrait (1).
 */
#include "DataReport2.h"

#include "Printers.h"

DataReport2::DataReport2(QWidget* parent, Services* services) : DataReport(Layout(), parent, services)
{
    DataReport_Initialize();
}

void DataReport2::DataReport_Initialize()
{
    m_window->setWindowTitle(tr("Call History"));
    Printers::SetPrinterOrientation(static_cast<quintptr>(m_window->winId()), 1);
}

ReportDefinition DataReport2::Layout()
{
    ReportDefinition report = CommonLayout(QStringLiteral("DataReport2"), tr("Call History"), QStringLiteral("cm2"),
                                           10185, QPageLayout::Portrait, 11115, 660);

    // The Subject heading at 4005 and the Notes heading at 6675 sit inside their fields, which
    // start at 3855 and 6465.
    ReportSection pageHeader{{}, SectionRole::PageHeader, 330, {}};
    pageHeader.elements = {
        Heading(QStringLiteral("Label4"), tr("Call Date"), 1725, 915, 45),
        Heading(QStringLiteral("Label5"), tr("Call Time"), 2925, 960, 45),
        Heading(QStringLiteral("Label6"), tr("Subject"), 4005, 810, 45),
        Heading(QStringLiteral("Label7"), tr("Notes"), 6675, 705, 45),
    };

    ReportSection groupHeader{{}, SectionRole::GroupHeader, 270, {}};
    ReportElement firstLetter = Field(QStringLiteral("txtFirstLetter"), QStringLiteral("FirstLetter"), 45, 1530, 15);
    firstLetter.bold = true;
    groupHeader.elements = {firstLetter};

    ReportSection detail{{}, SectionRole::Detail, 285, {}};
    // The fld01 column has no heading and starts at 195, just right of the group letter's start at
    // 45. Notes ends at 6465 + 3660 = 10125, inside the 10185 width. Subject and Notes are the
    // only fields allowed to grow.
    detail.elements = {
        Field(QStringLiteral("Text1"), QStringLiteral("fld01"), 195, 1470, 30),
        Field(QStringLiteral("Text2"), QStringLiteral("CallDate"), 1725, 1140, 30, QStringLiteral("mm/dd/yyyy\\ ")),
        Field(QStringLiteral("Text3"), QStringLiteral("CallTime"), 2925, 870, 30, QStringLiteral("h:mm AM/PM")),
        Field(QStringLiteral("Text4"), QStringLiteral("Subject"), 3855, 2565, 30, QString(), true),
        Field(QStringLiteral("Text5"), QStringLiteral("Notes"), 6465, 3660, 30, QString(), true),
    };

    SetBands(report, std::move(pageHeader), std::move(groupHeader), std::move(detail));
    return report;
}
