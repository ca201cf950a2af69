/*
 * Takes unit codes apart by fixed character positions, derives the next free code from the highest
 * one in use, and converts code strings to picker slots and back. An empty result from the two
 * next-code functions means that no code can be given.
 */
#include "units/unit_codes.h"

#include <charconv>

#include "shared/codestring.h"  // codesOf, joinCodes

namespace tovu::units {

namespace {

// The number written in code[from, from + width), when the code has all of
// those characters and they are digits.
std::optional<int> numberAt(std::string_view code, std::size_t from, std::size_t width)
{
    // The length is tested first because substr throws when it starts past the end of the code.
    if (code.size() < from + width) return std::nullopt;
    const std::string_view digits = code.substr(from, width);
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole width must be consumed: "12a4" stops at the "a" and yields nullopt, not 12.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

std::string padded(int n, std::size_t width)
{
    std::string s = std::to_string(n);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

} // namespace

std::string prefixOf(std::string_view code, std::size_t n)
{
    return std::string(code.substr(0, n));
}

bool isFirstLevel(std::string_view code)
{
    return code.size() >= kUnitLength && code.substr(kFirstLevelLength, 2) == "00";
}

std::string firstLevelCodeOf(std::string_view code)
{
    return prefixOf(code, kFirstLevelLength) + "000";
}

std::string nextFirstLevelCode(std::string_view installation, const std::optional<std::string>& highest)
{
    int last = 0;
    if (highest && !highest->empty()) {
        const auto n = numberAt(*highest, kInstallationLength, 4);
        if (!n) return {};
        last = *n;
    }
    if (last >= 9999) return {};
    // With installation "001" and highest "0010012000", the digits 0012 give 13 and the result is
    // "0010013000".
    return std::string(installation) + padded(last + 1, 4) + "000";
}

std::string nextSubUnitCode(std::string_view firstLevel7, const std::optional<std::string>& highest)
{
    int last = 0;
    if (highest && !highest->empty()) {
        const auto n = numberAt(*highest, kFirstLevelLength, 2);
        if (!n) return {};
        last = *n;
    }
    if (last >= 99) return {};
    // For "0010012" and highest "0010012070" the result is "0010012080"; the parent's own code
    // holds 00 and so leads to 01.
    return std::string(firstLevel7) + padded(last + 1, 2) + "0";
}

SlotSplit splitSlots(const std::optional<std::string>& codeString, std::size_t slotCount)
{
    SlotSplit out;
    // There are slotCount entries even for a null string, so callers may index them without a size
    // test.
    out.slots.assign(slotCount, std::string());
    if (!codeString) return out;
    // Every non-empty entry, the last one also without its ";" (codesOf
    // counts a code only with its separator, so one more is added).
    const std::vector<std::string> codes = codesOf(*codeString + ";");
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i < slotCount)
            out.slots[i] = codes[i];
        else
            out.kept.push_back(codes[i]);
    }
    return out;
}

std::string joinSlots(const std::vector<std::string>& slots, const std::vector<std::string>& kept)
{
    // An emptied slot leaves no gap: slots A, "", C with kept K join to "A;C;K;", and the next
    // split shows C in the second slot.
    std::vector<std::string> codes = slots;
    codes.insert(codes.end(), kept.begin(), kept.end());
    return joinCodes(codes);
}

} // namespace tovu::units
