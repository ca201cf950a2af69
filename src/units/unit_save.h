// Writing a register window's rows: one update and COMMIT, or ROLLBACK and
// the clerk told, so that a failed save leaves the database as it was and
// the window's rows and flags as the clerk left them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tovu {
class Transaction;
class Window;
namespace dw {
class DataStore;
}

namespace units {

// Writes the store's changes and commits them once `beforeCommit` (when
// given) agrees; the store's changes are cleared only then. On failure, or
// when `beforeCommit` refuses, rolls back and returns what the clerk is told:
// the engine's message for a row changed by another clerk meanwhile, else
// "数据存盘失败!" with the database's reason.
std::optional<std::string> writeRows(dw::DataStore& ds, Transaction& t, const std::function<bool()>& beforeCommit = {});
// Shows the text of a failed writeRows, titled "系统信息".
void reportSaveFailure(Window& w, const std::string& text);
// writeRows, reporting a failure; true when written.
bool saveRows(Window& w, dw::DataStore& ds, Transaction& t);

} // namespace units
} // namespace tovu
