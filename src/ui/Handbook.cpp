/*
 * Finds the installed HTML handbook, opens it in the browser, and binds F1 to open it at a
 * window's current section. IndexPath checks the program folder's help/index.html first, then each
 * desktop data folder's copy, and takes the first readable file. Open turns that path into a file
 * URL with the section as fragment. When no file is found, Open instead shows a refusal naming the
 * program folder.
 */
#include "Handbook.h"

#include "Services.h"

#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

QString Handbook::IndexPath(const QString& programFolder)
{
    QStringList candidates{QDir(programFolder).filePath(QStringLiteral("help/index.html"))};
    // A handbook put in a data folder of the desktop (~/.local/share, /usr/share) by other means.
    candidates +=
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("telvarin/help/index.html"));
    for (const QString& candidate : candidates) {
        const QFileInfo page(candidate);
        // The canonical path resolves symbolic links and relative parts, so the URL names the real
        // file.
        if (page.isFile() && page.isReadable())
            return page.canonicalFilePath();
    }
    return QString();
}

void Handbook::Open(Services& services, QWidget* parent, const QString& section)
{
    const QString page = IndexPath(services.programFolder());
    if (page.isEmpty()) {
        services.message(
            parent,
            MessageRequest::Refusal(QCoreApplication::translate(
                                        "Handbook",
                                        "The Telvarin Handbook is not installed.\r\n\r\nIt is looked for in the folder "
                                        "\"help\" of the program folder (%1).")
                                        .arg(QDir::toNativeSeparators(services.programFolder()))));
        return;
    }
    QUrl address = QUrl::fromLocalFile(page);
    // An empty section sets no fragment, so the page opens at its top.
    if (!section.isEmpty())
        address.setFragment(section);
    services.openWebPage(address.toString());
}

void Handbook::BindHelpKey(QWidget* window, Services& services, std::function<QString()> section)
{
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    key->setObjectName(QStringLiteral("HelpKey"));
    key->setContext(Qt::WindowShortcut);
    // The section callback runs at each key press, not at binding time, so the window can report
    // where it is at that moment. services is captured by reference and must outlive the window.
    QObject::connect(key, &QShortcut::activated, window,
                     [window, &services, section = std::move(section)] { Open(services, window, section()); });
}

void Handbook::BindHelpKey(QWidget* window, Services& services, const QString& section)
{
    BindHelpKey(window, services, [section] { return section; });
}
