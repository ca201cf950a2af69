// The application font: a CJK font, so that Chinese text renders.
#pragma once

namespace tovu::gui {

// Sets the application font to "Noto Sans CJK SC" when it is installed;
// returns whether it was found.
bool useCjkFont();

} // namespace tovu::gui
