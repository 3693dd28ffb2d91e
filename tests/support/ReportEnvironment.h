#pragma once

#include "database/Access1.h"
#include "reports/DataEnvironment.h"

// The reports' connection opened on the program's database, as the report launcher opens it.
inline void openReportConnection(DataEnvironment& environment)
{
    environment.Cn1.ConnectionString = QStringLiteral("PROVIDER=MSDataShape;DATA ") + Access1::BuildConnectionString();
    environment.Cn1.Open();
}
