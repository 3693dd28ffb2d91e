// A failure in a handler without an error trap: the run-time error box, then the end of the program.
// The program ends the process, so each case runs in a child process: this executable started again
// with the name of the failure to raise.

#include "app/TelvarinApplication.h"
#include "data/DataError.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace {

const char* const ChildFlag = "--raise-in-handler";

// An object whose event handler fails the way a handler of the program can.
class FailingHandler : public QObject {
public:
    explicit FailingHandler(QString kind) : m_kind(std::move(kind)) {}

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (m_kind == "data")
            throw DataError(3021, "Either BOF or EOF is True, or the current record has been deleted.");
        if (m_kind == "standard")
            throw std::out_of_range("Subscript out of range");
        if (m_kind == "other")
            throw 7;
        return true;
    }

private:
    QString m_kind;
};

// The child: raises the failure inside the event loop, answers the box as a user would (printing
// what it showed), and lets the program end as it will. Reaching the end of the loop means the
// program went on after the failure.
int runChild(int argc, char** argv, const QString& kind)
{
    TelvarinApplication app(argc, argv);
    FailingHandler handler(kind);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        std::printf("title=%s\nicon=%d\ntext=%s\n", qPrintable(box->windowTitle()), int(box->icon()),
                    qPrintable(QString(box->text()).replace("\r", "\\r").replace("\n", "\\n")));
        std::fflush(stdout);
        box->button(QMessageBox::Ok)->click();
    });
    closer.start(20);
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QTimer::singleShot(200, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    std::printf("went on after the failure\n");
    return 0;
}

}  // namespace

class TestRuntimeError : public QObject {
    Q_OBJECT
private slots:
    void reportedThenEnds_data();
    void reportedThenEnds();
};

void TestRuntimeError::reportedThenEnds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    const QString critical = QString::number(int(QMessageBox::Critical));
    QTest::newRow("data layer failure")
        << "data" << 1
        << "title=Telvarin\nicon=" + critical +
               "\ntext=Run-time error '3021':\\r\\n\\r\\nEither BOF or EOF is True, or the current record has been "
               "deleted.\n";
    QTest::newRow("standard exception") << "standard" << 1
                                        << "title=Telvarin\nicon=" + critical +
                                               "\ntext=Run-time error '0':\\r\\n\\r\\nSubscript out of range\n";
    QTest::newRow("anything else") << "other" << 1
                                   << "title=Telvarin\nicon=" + critical +
                                          "\ntext=Run-time error '0':\\r\\n\\r\\nUnknown error\n";
    QTest::newRow("no failure") << "none" << 0 << "went on after the failure\n";
}

void TestRuntimeError::reportedThenEnds()
{
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {ChildFlag, kind});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), output);
    if (exitCode != 0)
        QVERIFY(child.readAllStandardError().contains("Run-time error"));
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], ChildFlag) == 0)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestRuntimeError test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runtime_error.moc"
