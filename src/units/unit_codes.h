// The unit code rules of the work-unit register and the split and join of a
// unit's code strings into picker slots. Pure functions: no database, no state.
//
// A unit code has ten characters: the installation code (3), the
// first-level number (4 digits, 0001-9999), the sub-unit number (2 digits,
// "00" for a first-level unit, 01-99 for its sub-units) and "0".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovu::units {

inline constexpr std::size_t kInstallationLength = 3;
inline constexpr std::size_t kFirstLevelLength = 7;  // installation code + first-level number
inline constexpr std::size_t kUnitLength = 9;        // + sub-unit number

// The first n characters of a code (the whole code when shorter).
std::string prefixOf(std::string_view code, std::size_t n);
// A first-level unit's code: characters 8-9 are "00".
bool isFirstLevel(std::string_view code);
// The code of the first-level unit a code belongs to: its first seven
// characters and "000".
std::string firstLevelCodeOf(std::string_view code);

// The code of the next first-level unit of an installation, given the
// highest code that begins with the installation code (none: the first,
// installation + "0001000"). Empty when the number would pass 9999 or the
// highest code holds no number there.
std::string nextFirstLevelCode(std::string_view installation, const std::optional<std::string>& highest);
// The code of the next sub-unit of a first-level unit (its first seven
// characters), given the highest code that begins with them (none, or the
// parent's own: number 01). Empty when the number would pass 99.
std::string nextSubUnitCode(std::string_view firstLevel7, const std::optional<std::string>& highest);

// A code string shown in `slotCount` slots: the codes of the string in
// their order (empty entries and blanks around codes skipped, a last code
// without ";" counted), the first slotCount of them in the slots (the rest
// empty) and those that do not fit kept apart, so that a join writes them
// back.
struct SlotSplit {
    std::vector<std::string> slots;
    std::vector<std::string> kept;
};
SlotSplit splitSlots(const std::optional<std::string>& codeString, std::size_t slotCount);
// The code string of filled slots in slot order, then the kept codes, each
// followed by ";"; "" when there are none.
std::string joinSlots(const std::vector<std::string>& slots, const std::vector<std::string>& kept = {});

} // namespace tovu::units
