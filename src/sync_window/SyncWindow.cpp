/*
 * Runs one SyncJob at a time in a non-modal window. start() creates the job, wires its progress
 * signal to showCounts and its finished signal to ended, and resets the display. ended() drops the
 * job and shows the totals or the error; it may restart with the person's choice for an emptied
 * server, or offer the conflict chooser. chooseConflicts() loads the waiting conflicts, runs
 * SyncConflictDialog modally and restarts the sync when any were decided. m_options keeps the last
 * options for these restarts, and reject() cancels a running job instead of closing.
 */
#include "SyncWindow.h"

#include "SyncConflictDialog.h"
#include "ui/Handbook.h"
#include "ui/Services.h"
#include "database/Access1.h"
#include "data/Connection.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each count label starts at "0" until the first progress report arrives.
QLabel* count(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(name);
    label->setAccessibleDescription(name);  // shows a figure: described, not named
    return label;
}

}  // namespace

SyncWindow::SyncWindow(Services& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("SyncWindow"));
    setWindowTitle(QStringLiteral("Sync"));
    setAccessibleName(QStringLiteral("Sync"));
    setAccessibleDescription(QStringLiteral("SyncWindow"));
    setModal(false);

    PhaseLabel = new QLabel(this);
    PhaseLabel->setObjectName(QStringLiteral("PhaseLabel"));
    PhaseLabel->setAccessibleDescription(QStringLiteral("PhaseLabel"));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setAccessibleName(QStringLiteral("Sync progress"));
    Progress->setAccessibleDescription(QStringLiteral("Progress"));
    // A 0..0 range makes the bar a busy indicator, since no total is known while syncing.
    Progress->setRange(0, 0);
    SentCount = count(QStringLiteral("SentCount"), this);
    ReceivedCount = count(QStringLiteral("ReceivedCount"), this);
    MergedCount = count(QStringLiteral("MergedCount"), this);
    ConflictCount = count(QStringLiteral("ConflictCount"), this);
    auto* counts = new QFormLayout;
    counts->addRow(QStringLiteral("Sent:"), SentCount);
    counts->addRow(QStringLiteral("Received:"), ReceivedCount);
    counts->addRow(QStringLiteral("Merged:"), MergedCount);
    counts->addRow(QStringLiteral("Conflicts:"), ConflictCount);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setAccessibleDescription(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ChooseButton = new QPushButton(QStringLiteral("C&hoose…"), this);
    ChooseButton->setObjectName(QStringLiteral("ChooseButton"));
    // Hidden until a sync ends with conflicts.
    ChooseButton->setVisible(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(ChooseButton, &QPushButton::clicked, this, &SyncWindow::chooseConflicts);
    connect(CancelButton, &QPushButton::clicked, this, &SyncWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ChooseButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PhaseLabel);
    layout->addWidget(Progress);
    layout->addLayout(counts);
    layout->addWidget(Summary);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());
    Handbook::BindHelpKey(this, m_services, QStringLiteral("sync"));
}

SyncWindow::~SyncWindow() = default;

void SyncWindow::start(const SyncOptions& options)
{
    // A start while a job runs is ignored, including its options.
    if (running())
        return;
    m_options = options;
    m_job = std::make_unique<SyncJob>(options);
    connect(m_job.get(), &SyncJob::progress, this, &SyncWindow::showCounts);
    connect(m_job.get(), &SyncJob::finished, this, &SyncWindow::ended);
    Summary->clear();
    ChooseButton->setVisible(false);
    CancelButton->setText(QStringLiteral("Cancel"));
    CancelButton->setEnabled(true);
    Progress->setRange(0, 0);
    PhaseLabel->setText(QStringLiteral("Connecting…"));
    // Zeroed counts, so the figures of an earlier run do not linger while connecting.
    showCounts(SyncCounts{}, QStringLiteral("Connecting"));
    m_job->start();
}

void SyncWindow::showCounts(const SyncCounts& counts, const QString& phase)
{
    PhaseLabel->setText(phase + QStringLiteral("…"));
    SentCount->setText(QString::number(counts.sent));
    // Received shows received plus deleted here, both of which arrive from the server; 3 received
    // and 1 deleted shows 4.
    ReceivedCount->setText(QString::number(counts.received + counts.deletedHere));
    MergedCount->setText(QString::number(counts.merged));
    ConflictCount->setText(QString::number(counts.conflicts));
}

void SyncWindow::ended(const SyncCounts& counts, int kind, const QString& error)
{
    // Dropping the job first makes running() false, so the restart below can begin and Cancel now
    // closes the window.
    m_job.reset();
    // A 0..1 range at 1 turns the busy indicator into a full bar.
    Progress->setRange(0, 1);
    Progress->setValue(1);
    CancelButton->setText(QStringLiteral("Close"));
    showCounts(counts, error.isEmpty() ? QStringLiteral("Done") : QStringLiteral("Stopped"));
    // Emitted before any question and also on error, since contacts here may have changed partway.
    emit syncEnded(error.isEmpty());
    // kind arrives as an int from the signal; Yes restarts deleting here, No restarts sending
    // again, and Cancel falls through to show the error.
    if (kind == int(SyncError::Kind::EmptyServer)) {
        MessageRequest question{QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Cancel, QStringLiteral("Sync"), error};
        question.buttonTexts = {{QMessageBox::Yes, QStringLiteral("Delete Here Too")},
                                {QMessageBox::No, QStringLiteral("Send Again")}};
        const QMessageBox::StandardButton answer = m_services.message(this, question);
        if (answer != QMessageBox::Cancel) {
            SyncOptions options = m_options;
            options.emptyServer = answer == QMessageBox::Yes ? SyncOptions::EmptyServer::DeleteHere
                                                             : SyncOptions::EmptyServer::SendAgain;
            // start() stores these options in m_options, so a later restart repeats the chosen
            // empty-server answer.
            start(options);
            return;
        }
    }
    if (!error.isEmpty()) {
        Summary->setText(error + QStringLiteral("\nNothing more was changed here."));
        return;
    }
    // The summary lists deleted-here separately, although the Received count above includes it.
    QString text = QStringLiteral("Sync done: %1 sent, %2 received, %3 merged, %4 deleted here, %5 deleted on the "
                                  "server.")
                       .arg(counts.sent)
                       .arg(counts.received)
                       .arg(counts.merged)
                       .arg(counts.deletedHere)
                       .arg(counts.deletedThere);
    if (counts.conflicts > 0)
        text += QStringLiteral("\n%1 contact(s) were changed differently on both sides: choose what to keep.")
                    .arg(counts.conflicts);
    for (const QString& problem : counts.problems)
        text += u'\n' + problem;
    Summary->setText(text);
    ChooseButton->setVisible(counts.conflicts > 0);
    if (counts.conflicts > 0)
        ChooseButton->setFocus();
    else
        CancelButton->setFocus();
}

void SyncWindow::chooseConflicts()
{
    QList<SyncConflict> conflicts;
    try {
        ConnectionPtr connection = Access1::OpenConnection();
        conflicts = SyncStore(*connection).conflicts();
    } catch (const DataError& error) {
        m_services.message(this, MessageRequest::Refusal(error.description()));
        return;
    }
    // With nothing waiting, no dialog opens.
    if (conflicts.isEmpty())
        return;
    SyncConflictDialog chooser(m_services, conflicts, this);
    chooser.exec();
    // Any decided contact changed data here, so listeners are told before the sync sends the
    // choices on.
    if (chooser.chosen() > 0) {
        emit syncEnded(true);
        start(m_options);  // the choices go to the server now
    }
}

void SyncWindow::reject()
{
    if (running()) {
        // Cancel only asks the job to stop; the window stays open until finished arrives and
        // ended() runs. The button is disabled so it cannot cancel twice.
        m_job->cancel();
        CancelButton->setEnabled(false);
        PhaseLabel->setText(QStringLiteral("Cancelling…"));
        return;
    }
    // Reached only when no job runs, so Escape and the close box close the window.
    QDialog::reject();
}
