// Report 2 (call history, every call of every contact): the time to its first page, fetched, laid
// out and painted as the preview shows it, and to the whole layout; against the raw reads the same
// pages need at least, through the SQLite C API in the same process: the rows of the first page
// (the first contacts by name, a top-N sort, and their calls), and every row of both queries.
#include "support/BenchRun.h"

#include "data/ShapeCommand.h"
#include "database/Access1.h"
#include "database/Schema.h"
#include "reports/DataEnvironment.h"
#include "reports/DataReport2.h"
#include "reports/engine/ReportDocument.h"

#include <sqlite3.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

namespace {

qint64 stepAll(sqlite3* db, const QString& sql, int* rows)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    qint64 sink = 0;
    *rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            if (sqlite3_column_text(statement, c))
                sink += sqlite3_column_bytes(statement, c);
        ++*rows;
    }
    sqlite3_finalize(statement);
    return sink;
}

void paintFirstPage(const ReportDocument& document)
{
    const QSize page = document.pageSizeTwips();
    QImage image(page.width() * 96 / 1440, page.height() * 96 / 1440, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(96 / 1440.0, 96 / 1440.0);
    document.paintPage(painter, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return BenchRun::Main(argc, argv, "Report 2, first page and whole layout (ms)", [](int contacts) {
        Access1::setProgramFolder(BenchRun::Folder(contacts));
        const QString path = BenchRun::Folder(contacts) + "/Contacts.mdb";
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        int rows = 0;
        // Both tables read once, so that both sides find every page in the cache.
        stepAll(db, "SELECT count(LastName), count(FirstName) FROM Contacts", &rows);
        stepAll(db, "SELECT count(Subject), count(Notes) FROM Calls", &rows);

        QElapsedTimer timer;
        timer.start();
        DataEnvironment environment;
        environment.Cn1.ConnectionString =
            QStringLiteral("PROVIDER=MSDataShape;DATA ") + Access1::BuildConnectionString();
        environment.Cn1.Open();
        ReportDocument document(DataReport2::Layout(), environment.cm2(), QDateTime::currentDateTime());
        const double fetched = timer.nsecsElapsed() / 1e6;
        document.beginLayout(QPageSize(QPageSize::A4));
        while (document.pageCount() < 1 && !document.layoutSome(50)) {
        }
        paintFirstPage(document);
        const double firstPage = timer.nsecsElapsed() / 1e6;
        int onFirstPage = 0;
        for (const ReportDocument::Placement& placement : document.page(0).placements)
            onFirstPage += placement.row >= 0 ? 1 : 0;
        document.finishLayout();
        const double whole = timer.nsecsElapsed() / 1e6;
        const int calls = document.rows().child->rowCountInStore();

        // The same report with every row read before the layout starts, as reports were made before
        // they were read in steps.
        timer.restart();
        {
            ReportDocument atOnce(DataReport2::Layout(),
                                  ExecuteShape(environment.Cn1.connection(), DataEnvironment::cm2Text),
                                  QDateTime::currentDateTime());
            atOnce.layout(QPageSize(QPageSize::A4));
        }
        const double wholeAtOnce = timer.nsecsElapsed() / 1e6;

        // The first page's rows the cheapest way the store gives them: the first contacts that have
        // calls by the report's keys (a top-N sort of the contacts), then their calls through the key;
        // the first row names the first group.
        const QString letter = Schema::LetterExpression("c");
        const QString order = Schema::NameOrderExpression("c");
        const QString firstRows =
            QStringLiteral(
                "SELECT %1 AS FirstLetter, %2 AS fld01, k.CallDate, k.CallTime, k.Subject, k.Notes, c.ContactID "
                "FROM (SELECT c.ContactID FROM Contacts AS c WHERE EXISTS (SELECT 1 FROM Calls AS k WHERE "
                "k.ContactID = c.ContactID) ORDER BY %1, %3 LIMIT %4) AS f "
                "JOIN Contacts AS c ON c.ContactID = f.ContactID JOIN Calls AS k ON k.ContactID = c.ContactID "
                "ORDER BY %1, %3, k.CallDate, k.CallTime, k.CallID LIMIT %4")
                .arg(letter, Schema::ListedNameExpression("c"), order)
                .arg(onFirstPage);
        timer.restart();
        stepAll(db, firstRows, &rows);
        const double rawFirst = timer.nsecsElapsed() / 1e6;
        int parents = 0;
        timer.restart();
        stepAll(db, "SELECT * FROM qryRep2A", &parents);
        stepAll(db, "SELECT * FROM qryRep2B", &rows);
        const double rawWhole = timer.nsecsElapsed() / 1e6;
        sqlite3_close(db);

        BenchRun::Print("report 2: first page shown", contacts, firstPage, rawFirst);
        BenchRun::Print("report 2: whole layout", contacts, whole, rawWhole);
        BenchRun::Print("report 2: whole, rows read at once first", contacts, wholeAtOnce, rawWhole);
        BenchRun::Note("  ", contacts,
                       QString::asprintf("%d calls, %d pages; rows fetched in %.0f ms; %d bands on page 1", calls,
                                         document.pageCount(), fetched, onFirstPage));
    });
}
