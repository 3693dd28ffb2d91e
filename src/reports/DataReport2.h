#pragma once

#include "DataReport.h"

// "Call History": Every call by the first letter of the contact's name, with subject and notes; portrait paper.
class DataReport2 : public DataReport {
    Q_DECLARE_TR_FUNCTIONS(DataReport2)

public:
    explicit DataReport2(QWidget* parent = nullptr, Services* services = nullptr);

    static ReportDefinition Layout();

private:
    void DataReport_Initialize();
};
