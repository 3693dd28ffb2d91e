/*
 * Defines the Alphabetical Contact Listing on command cm1: landscape, 13050 wide, with a group
 * header showing ContactType and six columns per detail row. Layout is built first, because it is
 * passed to the base constructor. DataReport_Initialize then sets the window title and asks
 * Printers to switch the default printer to landscape.
 */
#include "DataReport1.h"

#include "Printers.h"
#include "ui/DisplayFormat.h"

DataReport1::DataReport1(QWidget* parent, Services* services) : DataReport(Layout(), parent, services)
{
    DataReport_Initialize();
}

void DataReport1::DataReport_Initialize()
{
    m_window->setWindowTitle(tr("Alphabetical Contact Listing"));
    // winId creates the native window if needed so its handle can be passed; 2 selects landscape
    // in SetPrinterOrientation.
    Printers::SetPrinterOrientation(static_cast<quintptr>(m_window->winId()), 2);
}

ReportDefinition DataReport1::Layout()
{
    ReportDefinition report = CommonLayout(QStringLiteral("DataReport1"), tr("Alphabetical Contact Listing"),
                                           QStringLiteral("cm1"), 13050, QPageLayout::Landscape, 11010, 675);

    ReportSection pageHeader{{}, SectionRole::PageHeader, 375, {}};
    // Each heading shares its detail field's left edge so the columns line up, except the fax
    // column: its heading is at 11265 and its field at 11220.
    pageHeader.elements = {
        Heading(QStringLiteral("Label4"), tr("Contact Name"), 900, 1500, 75),
        Heading(QStringLiteral("Label5"), tr("Company Name"), 3660, 1650, 75),
        Heading(QStringLiteral("Label6"), tr("Title"), 6180, 675, 75),
        Heading(QStringLiteral("Label7"), tr("Work Phone"), 8730, 1275, 75),
        Heading(QStringLiteral("Label8"), tr("Ext."), 10335, 495, 75),
        Heading(QStringLiteral("Label9"), tr("Fax Number"), 11265, 1305, 75),
    };

    ReportSection groupHeader{{}, SectionRole::GroupHeader, 330, {}};
    ReportElement contactType = Field(QStringLiteral("txtContactType"), QStringLiteral("ContactType"), 75, 3270, 45);
    contactType.bold = true;
    groupHeader.elements = {contactType};

    // Fields are wider than their headings. The contact name runs from 900 to 3600, just short of
    // the company column at 3660.
    ReportSection detail{{}, SectionRole::Detail, 285, {}};
    detail.elements = {
        Field(QStringLiteral("Text1"), QStringLiteral("fld01"), 900, 2700, 30),
        Field(QStringLiteral("Text2"), QStringLiteral("CompanyName"), 3660, 2445, 30),
        Field(QStringLiteral("Text3"), QStringLiteral("Title"), 6180, 2505, 30),
        Field(QStringLiteral("Text4"), QStringLiteral("WorkPhone"), 8730, 1530, 30, DisplayFormat::PhoneNumber),
        Field(QStringLiteral("Text5"), QStringLiteral("WorkExtension"), 10335, 795, 30),
        Field(QStringLiteral("Text6"), QStringLiteral("FaxNumber"), 11220, 1695, 30, DisplayFormat::PhoneNumber),
    };

    // Only height and elements are taken from these sections, so their empty names do not matter.
    SetBands(report, std::move(pageHeader), std::move(groupHeader), std::move(detail));
    return report;
}
