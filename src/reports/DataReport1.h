#pragma once

#include "DataReport.h"

// "Alphabetical Contact Listing": The contacts by contact type, with their company, title and numbers; landscape paper.
class DataReport1 : public DataReport {
    Q_DECLARE_TR_FUNCTIONS(DataReport1)

public:
    explicit DataReport1(QWidget* parent = nullptr, Services* services = nullptr);

    static ReportDefinition Layout();

private:
    void DataReport_Initialize();
};
