#pragma once

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

struct Services;

// Behaviours every window of the program shares: placement, colours, the optional skin, the
// application icon, the hand pointer and the start-up promotional page.

// Places the window in the middle of the available area of its screen: (screen - window) / 2.
// A window larger than the screen gets a negative offset, as the arithmetic says.
void CentreWindow(QWidget* window);
// The arithmetic of CentreWindow: the top-left corner of a window of the given size.
QPoint CentredPosition(const QRect& available, const QSize& window);

// Paints the window and its check boxes, option buttons, frames and labels in the button-face colour.
void ApplyButtonFaceColours(QWidget* window);

// Marks a container as a picture box: the skin paints it like the window's plain controls.
void MarkAsPictureBox(QWidget* widget);

// When "<programFolder>/x/o.cjs" exists: applies the skin's colours (window, picture boxes) and
// loads the file as the main window's style sheet. Returns whether a skin was applied.
bool ApplySkin(QWidget* mainWindow, const QString& programFolder);

bool FileExists(const QString& path);

// Loads "<programFolder>/HAND-M.CUR" with its own hotspot. *found tells whether the file was
// there and readable; without it the arrow is returned.
QCursor LoadPointerImage(const QString& programFolder, bool* found);

// Reads the hotspot of the first image of a .cur file; false when the file is not a cursor file.
bool ReadCursorHotspot(const QString& path, int* hotX, int* hotY);

class HoverRule;
// The window's hover rule with the hand pointer of the program folder (the arrow when the file is
// missing); the window's own background shows the default pointer.
HoverRule* LoadHoverRule(QWidget* window, const QString& programFolder);

// The application icon, drawn for Telvarin.
void ApplyIcon(QWidget* window);

// Opens the product page about once in a hundred start-ups. Never waits, never fails.
void RollPromotionalPage(Services& services);

// Converts twips (1440 to the inch) to pixels at the logical DPI of the widget's screen
// (the primary screen when widget is null).
int twipsToPixels(int twips, const QWidget* widget = nullptr);
// The reverse conversion, rounded to the nearest twip.
int pixelsToTwips(int pixels, const QWidget* widget = nullptr);

// The window-wide pointer: moving over a wired control shows the custom (hand) pointer, moving over
// the background or other wired parts shows the default one. A busy or wait pointer set by a running
// command is left alone. Controls not wired keep whatever pointer the window shows.
class HoverRule : public QObject {
    Q_OBJECT
public:
    enum PointerKind { Default, Busy, Custom };

    HoverRule(QWidget* window, QCursor custom, bool hasCustom);

    // Moving over these widgets shows the custom pointer.
    void handOver(QWidget* widget);
    // Moving over these widgets shows the default pointer.
    void defaultOver(QWidget* widget);

    // Callable from handlers: show the custom / default pointer (unless busy).
    void hand();
    void normal();

    // The window's current pointer kind (Busy when a busy/wait pointer is showing).
    PointerKind pointerKind() const;
    bool hasCustomCursor() const { return m_hasCustom; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool busy() const;
    void wire(QWidget* widget);

    QPointer<QWidget> m_window;
    QCursor m_custom;
    bool m_hasCustom;
    bool m_showingCustom = false;
    QSet<QObject*> m_handWidgets;
    QSet<QObject*> m_defaultWidgets;
};
