/*
 * Swaps the application font's family while keeping its point size.
 */
#include "gui/fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace tovu::gui {

bool useCjkFont()
{
    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (!QFontDatabase::families().contains(family)) return false;
    QFont f(family);
    // A font sized in pixels reports -1 here, hence the fallback.
    f.setPointSize(QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 10);
    QApplication::setFont(f);
    return true;
}

} // namespace tovu::gui
