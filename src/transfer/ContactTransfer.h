#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class ImportJob;
struct ImportSummary;
struct JobProgress;
class QDialog;
class QProgressDialog;
class QWidget;
struct Services;

// The import and export of contacts as the main window's menu starts them: the file asked for, the
// table of an Access database and the mapping of a file's columns chosen, the work run on a worker
// thread behind a progress window with Cancel, and the outcome told. The window hands in what it
// knows (its field captions, the contact it shows) and is told when imported contacts are to be
// shown.
class ContactTransfer {
public:
    // The window the flows belong to, and its ways of showing windows (tests replace them).
    struct Window {
        QWidget* parent = nullptr;
        Services* services = nullptr;
        // Shows a window modally and returns when it has closed.
        std::function<int(QDialog&)> showModal;
        // Told of each progress window before its work starts.
        std::function<void(QProgressDialog&)> progressShown;
        // How long work may take before its progress window shows (ms).
        int progressDelay = 400;
    };

    explicit ContactTransfer(Window window);

    // Asks for a file and imports it. `captions` are the field captions of the record form (by
    // caption slot), which the mapping window names fields by; `imported` is called once contacts
    // have been stored, before the outcome is told.
    void importContacts(const QStringList& captions, const std::function<void()>& imported);
    // Asks for the format and the file, and writes every contact or, when the user chooses so, the
    // one with `contactId` (shown as `name`).
    void exportContacts(std::optional<qint64> contactId, const QString& name);

private:
    std::unique_ptr<ImportJob> prepareVCardImport(const QString& path);
    std::unique_ptr<ImportJob> prepareTableImport(const QString& path, const QString& table = QString());
    std::unique_ptr<ImportJob> prepareDatabaseImport(const QString& path);
    void runImport(ImportJob& job, const QString& fileName, const std::function<void()>& imported);
    bool runImportPass(ImportJob& job, const QString& fileName, ImportSummary& summary);
    // Runs `work` on a worker thread, the window answering meanwhile, with a progress window for
    // anything longer than a moment; what `work` threw is thrown here.
    void runWithProgress(const QString& text, JobProgress& progress, const std::function<void()>& work);

    Window m_window;
    Services& m_services;
    QWidget* m_parent;
    QStringList m_captions;
};
