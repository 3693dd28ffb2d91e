#pragma once

#include <QDate>
#include <QSqlDatabase>

// Fills a freshly created database with fictional contacts, five contact types and a few hundred
// calls spread over the months before `today` and over the week holding it. The same date always
// gives the same data. Throws DataError.
void FillDemoData(QSqlDatabase& db, const QDate& today);
