#pragma once

#include <QString>
#include <functional>

class QWidget;

// Runs `work` on a worker thread while the windows stay usable, with a busy progress window for
// anything longer than a moment; what `work` threw is thrown here once it has ended.
void RunInBackground(QWidget* parent, const QString& text, const std::function<void()>& work);
