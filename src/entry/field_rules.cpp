/*
 * Runs the rules of a section when a field changes, and translates between a code string in one
 * column and a row of tick boxes. Rules write through the change they are given, straight into the
 * store. Decoding and encoding walk the same box list, so its order also fixes the order of the
 * stored codes.
 */
#include "entry/field_rules.h"

#include <algorithm>

#include "shared/codestring.h"

namespace tovu::entry {

void ItemChange::set(std::initializer_list<std::string_view> cols, const Value& v) const
{
    for (std::string_view c : cols) set(c, v);
}

void FieldRules::add(std::vector<std::string> sections, Rule rule)
{
    rules_.push_back({std::move(sections), std::move(rule)});
}

long FieldRules::run(std::string_view section, const ItemChange& change) const
{
    for (const Entry& e : rules_) {
        if (std::find(e.sections.begin(), e.sections.end(), section) == e.sections.end()) continue;
        // Tests whether an answer is present, not its value: a rule that returns 0 ends the run
        // just as 1 or 2 does.
        if (Answer a = e.rule(change)) return *a;
    }
    return 0;
}

bool tickExclusive(const ItemChange& change, const std::vector<std::string>& members)
{
    if (change.text != "1" || std::find(members.begin(), members.end(), change.column) == members.end()) return false;
    // The ticked box itself is left out, because its new value is still being entered.
    for (const std::string& m : members)
        if (m != change.column) change.set(m, Value("0"));
    return true;
}

void TickFamily::decode(dw::DataStore& ds, long row) const
{
    const std::string value = ds.getItem(row, column).str();
    if (value.empty()) return;
    for (const auto& [box, code] : boxes) {
        bool present = false;
        switch (match) {
        case Match::Code: present = hasCode(value, code); break;
        case Match::StoredCode: present = hasStoredCode(value, code); break;
        case Match::Equals: present = value == code; break;
        }
        // Only "1" is written, so a tick left from an earlier value would stay; the boxes must be
        // "0" beforehand.
        if (present) ds.setItem(row, box, Value("1"));
    }
}

std::string TickFamily::encode(const dw::DataStore& ds, long row) const
{
    std::string out;
    for (const auto& [box, code] : boxes) {
        if (!ticked(ds, row, box)) continue;
        // With boxes 01, 02 and 03 and the first and last ticked, the three forms give "01;03;",
        // "03;" and "03"; the latter two assign, so a later box replaces an earlier one.
        switch (store) {
        case Store::Codes: out += code + ";"; break;
        case Store::LastCode: out = code + ";"; break;
        case Store::LastBare: out = code; break;
        }
    }
    return out;
}

std::vector<std::string> TickFamily::boxNames() const
{
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.first);
    return out;
}

bool ticked(const dw::DataStore& ds, long row, std::string_view col) { return equals(ds, row, col, "1"); }

std::optional<std::string> text(const dw::DataStore& ds, long row, std::string_view col)
{
    return ds.getItemString(row, col);
}

bool blank(const dw::DataStore& ds, long row, std::string_view col)
{
    auto t = text(ds, row, col);
    // Only the space character counts as blank, so a tab makes the field filled.
    return !t || t->find_first_not_of(' ') == std::string::npos;
}

bool equals(const dw::DataStore& ds, long row, std::string_view col, std::string_view value)
{
    auto t = text(ds, row, col);
    return t && *t == value;
}

} // namespace tovu::entry
