/*
 * Defines the Weekly Call Summary on command cm3: landscape, 12060 wide, grouped by CallDate, the
 * same column cm3 relates parent and child on. Each detail row gives the call time, contact,
 * subject and the contact's phone, extension and fax. The constructor asks Printers for landscape
 * (2) once the layout is built.
 */
#include "DataReport3.h"

#include "Printers.h"
#include "ui/DisplayFormat.h"

DataReport3::DataReport3(QWidget* parent, Services* services) : DataReport(Layout(), parent, services)
{
    DataReport_Initialize();
}

void DataReport3::DataReport_Initialize()
{
    m_window->setWindowTitle(tr("Weekly Call Summary"));
    Printers::SetPrinterOrientation(static_cast<quintptr>(m_window->winId()), 2);
}

ReportDefinition DataReport3::Layout()
{
    ReportDefinition report = CommonLayout(QStringLiteral("DataReport3"), tr("Weekly Call Summary"),
                                           QStringLiteral("cm3"), 12060, QPageLayout::Landscape, 11115, 660);

    // The date heads each group; the detail rows start under "Time".
    ReportSection pageHeader{{}, SectionRole::PageHeader, 315, {}};
    // The Date heading at 15 sits over the group header's date at 45. Every other heading shares
    // its detail field's left edge: 930, 1875, 4440, 7905, 9495 and 10365.
    pageHeader.elements = {
        Heading(QStringLiteral("Label4"), tr("Date"), 15, 570, 45),
        Heading(QStringLiteral("Label5"), tr("Time"), 930, 600, 45),
        Heading(QStringLiteral("Label8"), tr("Contact Name"), 1875, 1500, 45),
        Heading(QStringLiteral("Label6"), tr("Subject"), 4440, 810, 45),
        Heading(QStringLiteral("Label7"), tr("Work Phone"), 7905, 1275, 45),
        Heading(QStringLiteral("Label9"), tr("Ext."), 9495, 495, 45),
        Heading(QStringLiteral("Label11"), tr("Fax Number"), 10365, 1305, 45),
    };

    ReportSection groupHeader{{}, SectionRole::GroupHeader, 315, {}};
    // Here the call date sits in the group header rather than the detail, in bold, with the same
    // format report 2 uses.
    ReportElement callDate =
        Field(QStringLiteral("Text2"), QStringLiteral("CallDate"), 45, 1140, 45, QStringLiteral("mm/dd/yyyy\\ "));
    callDate.bold = true;
    groupHeader.elements = {callDate};

    ReportSection detail{{}, SectionRole::Detail, 285, {}};
    // Subject is the only field that can grow. The fax field ends at 10365 + 1695 = 12060, exactly
    // the report width.
    detail.elements = {
        Field(QStringLiteral("Text3"), QStringLiteral("CallTime"), 930, 870, 30, QStringLiteral("h:mm AM/PM")),
        Field(QStringLiteral("Text1"), QStringLiteral("fld01"), 1875, 2520, 30),
        Field(QStringLiteral("Text4"), QStringLiteral("Subject"), 4440, 3435, 30, QString(), true),
        Field(QStringLiteral("Text5"), QStringLiteral("WorkPhone"), 7905, 1530, 30, DisplayFormat::PhoneNumber),
        Field(QStringLiteral("Text6"), QStringLiteral("WorkExtension"), 9495, 795, 30),
        Field(QStringLiteral("Text7"), QStringLiteral("FaxNumber"), 10365, 1695, 30, DisplayFormat::PhoneNumber),
    };

    SetBands(report, std::move(pageHeader), std::move(groupHeader), std::move(detail));
    return report;
}
