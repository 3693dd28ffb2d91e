#pragma once

#include "DataReport.h"

// "Weekly Call Summary": The calls of the week by date, with the contact's numbers; landscape paper.
class DataReport3 : public DataReport {
    Q_DECLARE_TR_FUNCTIONS(DataReport3)

public:
    explicit DataReport3(QWidget* parent = nullptr, Services* services = nullptr);

    static ReportDefinition Layout();

private:
    void DataReport_Initialize();
};
