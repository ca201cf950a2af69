// The language of Qt's own dialogs and buttons (the print setup, the file
// dialogs, the standard buttons): Chinese, as every text of the program is.
#pragma once

namespace tovu::gui {

// Loads Qt's Chinese translations (qtbase_zh_CN.qm from Qt's translations
// folder, Debian's qt6-translations-l10n) into the running application,
// whatever the system's locale: the program speaks only Chinese. False
// when the translations are not installed; Qt's texts then stay English.
bool useChineseTranslations();

} // namespace tovu::gui
