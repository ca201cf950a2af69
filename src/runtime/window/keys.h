// Keys and modifier keys of the person's keyboard and mouse actions.
#pragma once

#include <cstdint>

namespace tovu {

enum class Key {
    None,
    Enter, Tab, Escape, Backspace, Delete, Insert, Space,
    Up, Down, Left, Right, PageUp, PageDown, Home, End,
    Shift, Control, Alt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Character,  // any printable character; the text comes with the typing actions
};

enum Modifier : std::uint8_t { NoModifier = 0, ShiftModifier = 1, ControlModifier = 2, AltModifier = 4 };
using Modifiers = std::uint8_t;

} // namespace tovu
