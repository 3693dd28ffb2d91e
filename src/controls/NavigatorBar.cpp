/*
 * Builds a bar of four navigation buttons around a caption label for one record source, and turns
 * button clicks into the source's move methods. Each click goes through move, which reports a
 * refusal from the store through the source and otherwise raises the source's userMoved. The
 * buttons are enabled only while the source has an open record set with rows, checked again
 * whenever the current row or the record set changes.
 */
#include "NavigatorBar.h"

#include "RecordSource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {
QToolButton* makeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& name)
{
    // The icon is the only thing shown on the button, so the accessible name carries its meaning;
    // StrongFocus makes it reachable with Tab.
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAccessibleName(name);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}
}  // namespace

NavigatorBar::NavigatorBar(RecordSource* source, const QString& itemName, QWidget* parent)
    : QWidget(parent), m_source(source)
{
    // In a right-to-left layout the icons are swapped, so first and last still point toward where
    // rows begin and end in the reading direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_first = makeButton(this, rtl ? QStyle::SP_MediaSkipForward : QStyle::SP_MediaSkipBackward,
                         tr("First %1").arg(itemName));
    m_previous = makeButton(this, rtl ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaSeekBackward,
                            tr("Previous %1").arg(itemName));
    m_next =
        makeButton(this, rtl ? QStyle::SP_MediaSeekBackward : QStyle::SP_MediaSeekForward, tr("Next %1").arg(itemName));
    m_last =
        makeButton(this, rtl ? QStyle::SP_MediaSkipBackward : QStyle::SP_MediaSkipForward, tr("Last %1").arg(itemName));
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::StyledPanel);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_first);
    layout->addWidget(m_previous);
    // The caption takes the space the four buttons leave.
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_last);
    // The tab order follows the buttons left to right; the caption label takes no focus.
    setTabOrder(m_first, m_previous);
    setTabOrder(m_previous, m_next);
    setTabOrder(m_next, m_last);

    connect(m_first, &QToolButton::clicked, this, [this] { move(&RecordSource::moveFirst); });
    connect(m_previous, &QToolButton::clicked, this, [this] { move(&RecordSource::movePrevious); });
    connect(m_next, &QToolButton::clicked, this, [this] { move(&RecordSource::moveNext); });
    connect(m_last, &QToolButton::clicked, this, [this] { move(&RecordSource::moveLast); });
    connect(source, &RecordSource::currentChanged, this, &NavigatorBar::updateButtons);
    connect(source, &RecordSource::recordsetChanged, this, &NavigatorBar::updateButtons);
    updateButtons();
}

void NavigatorBar::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

QString NavigatorBar::caption() const
{
    return m_caption->text();
}

// A move stores the row being left; when the store refuses it the row stays current and the user is
// told why, so nothing typed is lost.
void NavigatorBar::move(void (RecordSource::*step)())
{
    // The source may have been deleted; the QPointer is then null and the click does nothing.
    if (!m_source)
        return;
    try {
        (m_source->*step)();
    } catch (const DataError& error) {
        // The source announces the row that stayed current before the message is shown.
        m_source->SyncCurrent();
        m_source->reportError(error.description());
        return;
    }
    // userMoved is raised only after a move that succeeded, and only for moves made with this bar.
    emit m_source->userMoved();
}

void NavigatorBar::updateButtons()
{
    const RecordsetPtr recordset = m_source ? m_source->recordset() : RecordsetPtr();
    // The four buttons share one state: none is disabled at the first or last row, since the moves
    // clamp there.
    const bool rows = recordset && recordset->state() == Recordset::adStateOpen && recordset->recordCount() > 0;
    for (QToolButton* button : {m_first, m_previous, m_next, m_last})
        button->setEnabled(rows);
}
