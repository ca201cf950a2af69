// The application style with the keyboard focus always shown: the focus
// frame of a button, edit or list cell is drawn from the window's first
// sight, not only once a key has moved the focus.
#pragma once

namespace tovu::gui {

// Puts the focus-showing style over the application's style.
void useFocusFrames();

} // namespace tovu::gui
