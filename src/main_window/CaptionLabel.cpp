/*
 * Draws a form caption cut to at most MaxShownLength average characters, with its whole text as
 * tooltip and an optional Alt key that focuses its buddy. setMnemonic grabs the shortcut that
 * event() answers, and paintEvent draws the key's underline itself whenever the caption is elided
 * or has a key.
 */
#include "CaptionLabel.h"

#include "ui/Mnemonics.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

int CaptionLabel::widthLimit() const
{
    // With an average character width of 7 pixels the limit is 7 × 40 = 280 pixels.
    return fontMetrics().averageCharWidth() * MaxShownLength;
}

QSize CaptionLabel::sizeHint() const
{
    QSize size = QLabel::sizeHint();
    size.setWidth(std::min(size.width(), widthLimit()));
    return size;
}

QSize CaptionLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(std::min(size.width(), widthLimit()));
    return size;
}

QString CaptionLabel::shownText() const
{
    // The text is elided to the narrower of the label's width and the limit, so even a wide window
    // cuts a long caption.
    const int width = std::min(contentsRect().width(), widthLimit());
    return fontMetrics().elidedText(text(), Qt::ElideRight, width);
}

void CaptionLabel::setMnemonic(int position)
{
    // The earlier grab is released first so that the old key stops focusing the box; a position
    // outside the text means no key.
    if (m_shortcutId != 0)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    m_mnemonic = position >= 0 && position < text().size() ? position : -1;
    if (m_mnemonic >= 0)
        m_shortcutId = grabShortcut(QKeySequence::mnemonic(Mnemonics::marked(text(), m_mnemonic)));
    update();
}

bool CaptionLabel::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && m_shortcutId != 0 &&
        static_cast<QShortcutEvent*>(event)->shortcutId() == m_shortcutId) {
        // The key is consumed even when the buddy is missing, disabled or unfocusable, so it does
        // nothing else.
        if (QWidget* box = buddy(); box && box->isEnabled() && box->focusPolicy() != Qt::NoFocus)
            box->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (event->type() == QEvent::ToolTip && shownText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void CaptionLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    if (shown == text() && m_mnemonic < 0) {
        QLabel::paintEvent(event);
        return;
    }
    int flags = QStyle::visualAlignment(layoutDirection(), alignment());
    // An elided caption keeps its start: the key's letter is underlined when it is still shown.
    const bool keyShown = m_mnemonic >= 0 && (shown == text() || m_mnemonic < shown.size() - 1);
    const QString painted = Mnemonics::marked(shown, keyShown ? m_mnemonic : -1);
    flags |= Qt::TextShowMnemonic;
    // Without the style's underline hint the key still works but its letter is drawn without an
    // underline.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
        flags |= Qt::TextHideMnemonic;
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), painted, foregroundRole());
}
