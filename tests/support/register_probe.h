// A second program beside this one on a SQLite register (the register
// helper's "probe"), and what this one reads of the same table, for the tests
// that the two still share the register.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"

namespace tovu::test {

// What the second program prints after committing n into probe: every n of
// probe in order, separated by blanks.
inline std::string probeBeside(const std::string& reg, int n)
{
    const std::string cmd = std::string("'") + TOVU_REGISTER_HELPER + "' probe '" + reg + "' " + std::to_string(n);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "cannot start the helper";
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return status == 0 ? out : "helper failed: " + out;
}

// Every n of probe as this connection reads it, in the same form.
inline std::string probeValues(Transaction& t)
{
    auto c = t.openCursor("SELECT n FROM probe ORDER BY n", {});
    std::vector<Value> row;
    std::string out;
    while (c && c->fetch(row) == kSqlOk) out += (out.empty() ? "" : " ") + row[0].str();
    return out;
}

} // namespace tovu::test
