#pragma once

#include <QtGlobal>
#include <functional>

// Called now and then during a long import or export with the work done so far and the whole
// (units are the caller's: contacts, rows or bytes; `total` may be 0 when unknown). Returning false
// cancels: whatever was begun is undone. It is called on the thread doing the work; a window that
// runs the work on a worker thread posts the figures to itself (queued) and answers from a flag.
using ProgressCallback = std::function<bool(qint64 done, qint64 total)>;

// Thrown by a reader whose progress callback answered false in the middle of one long card or row,
// so that Cancel acts there too; whoever runs the import catches it and undoes what was begun.
struct ReadCancelled {};
