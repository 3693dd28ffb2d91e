/*
 * Runs work on a QThread while a modal event loop keeps the windows painting. An exception from
 * work is captured, and the caller sees it only after the thread has been joined.
 */
#include "BackgroundWork.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <exception>

void RunInBackground(QWidget* parent, const QString& text, const std::function<void()>& work)
{
    std::exception_ptr failure;
    // Capturing failure by reference holds only because the function waits for the thread before
    // returning.
    QThread* thread = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QProgressDialog progress(text, QString(), 0, 0, parent);
    progress.setObjectName(QStringLiteral("BackgroundProgress"));
    progress.setAccessibleName(QStringLiteral("Progress"));
    progress.setWindowTitle(QStringLiteral("Telvarin"));
    progress.setWindowModality(Qt::WindowModal);
    // The busy dialog has range 0..0 and no cancel button, and appears only after 400 ms.
    progress.setMinimumDuration(400);
    progress.setCancelButton(nullptr);
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Calling quit before exec has no effect. If the thread has already finished, exec would wait
    // forever, so the loop is skipped.
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
    progress.reset();
    if (failure)
        std::rethrow_exception(failure);
}
