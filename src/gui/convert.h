// Small conversions between the runtime's values and Qt's.
#pragma once

#include <QColor>
#include <QKeyEvent>
#include <QSize>
#include <QString>

#include <algorithm>
#include <string>

#include "runtime/window/control.h"
#include "runtime/window/keys.h"

namespace tovu::gui {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

// The part of a list item that a person reads. An item padded with a long
// run of blanks (a caption, the blanks, then the column it stands for) reads
// as the part before them: the padding is there to push the rest out of
// sight. The item itself stays what the window chose.
inline QString shownItem(const std::string& item)
{
    static const std::string padding(16, ' ');
    std::string shown = item.substr(0, item.find(padding));
    if (shown.size() < item.size()) shown.erase(shown.find_last_not_of(' ') + 1);
    return qs(shown);
}

// A size declared in window units, in screen pixels.
inline QSize pixelsOf(const Rect& r) { return QSize(r.width * 7 / 32, r.height / 4); }

// The original's colour number (red + 256 * green + 65536 * blue).
inline QColor qcolor(Color c) { return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)); }

inline Modifiers modifiersOf(Qt::KeyboardModifiers m)
{
    Modifiers out = NoModifier;
    if (m & Qt::ShiftModifier) out |= ShiftModifier;
    if (m & Qt::ControlModifier) out |= ControlModifier;
    if (m & Qt::AltModifier) out |= AltModifier;
    return out;
}

// The runtime key of a key press; Key::None for the keys the widget keeps
// to itself (characters, editing keys).
inline Key keyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;  // Shift comes with the modifiers
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (qtKey - Qt::Key_F1));
    return Key::None;
}

// The horizontal alignment a data object's "alignment" property names
// ("0"/"left", "1"/"right", "2"/"center"); left when it names none.
inline Qt::Alignment horizontalAlignment(const std::string& a)
{
    if (a == "1" || a == "right") return Qt::AlignRight;
    if (a == "2" || a == "center") return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// The picture of ours that stands for a picture file the scripts name
// ("foldmark.bmp", "c:\tovu\foldmark.bmp"): data/pictures/STEM.png, bundled
// as ":/tovu/pictures/STEM.png". The original's picture files are not here.
inline QString bundledPicture(const std::string& file)
{
    QString name = qs(file);
    name = name.mid(std::max(name.lastIndexOf('\\'), name.lastIndexOf('/')) + 1);
    return QStringLiteral(":/tovu/pictures/") + name.section('.', 0, 0) + QStringLiteral(".png");
}

// The runtime key of a key press on a list that has the focus itself (no
// editor open in it): the keys of keyOf and the editing keys, which a list's
// keydown script may act on (a chooser discards its selected rows on Delete).
inline Key listKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Backspace: return Key::Backspace;
    default: return keyOf(qtKey);
    }
}

// "\r\n" of the runtime's multi-line texts against Qt's "\n".
inline QString toWidgetLines(const std::string& s) { return qs(s).replace("\r\n", "\n"); }
inline std::string fromWidgetLines(const QString& s)
{
    QString t = s;
    t.replace("\r\n", "\n").replace("\n", "\r\n");
    return ss(t);
}

// Positions in a multi-line editor's text (UTF-16, lines broken by "\n")
// and in its control's text (characters, lines broken by CR LF).
inline long controlPosition(const QString& widgetText, int pos)
{
    long n = 0;
    for (int i = 0; i < pos && i < widgetText.size(); ++i) {
        if (widgetText[i].isLowSurrogate()) continue;
        n += widgetText[i] == QLatin1Char('\n') ? 2 : 1;
    }
    return n;
}
inline int widgetPosition(const QString& widgetText, long pos)
{
    int i = 0;
    for (long n = 0; i < widgetText.size() && n < pos; ++i) {
        if (widgetText[i].isLowSurrogate()) continue;
        n += widgetText[i] == QLatin1Char('\n') ? 2 : 1;
    }
    while (i < widgetText.size() && widgetText[i].isLowSurrogate()) ++i;
    return i;
}

} // namespace tovu::gui
