#include "units/unit_save.h"

#include "runtime/db/transaction.h"
#include "runtime/dw/datastore.h"
#include "runtime/window/window.h"
#include "shared/functions.h"

namespace tovu::units {

std::optional<std::string> writeRows(dw::DataStore& ds, Transaction& t, const std::function<bool()>& beforeCommit)
{
    const bool written = ds.update(false) == 1;
    if (written && (!beforeCommit || beforeCommit()) && t.commit() == kSqlOk) {
        ds.resetUpdate();
        return std::nullopt;
    }
    // A row another clerk changed or took meanwhile is told in the engine's
    // words; any other failure with the database's reason.
    std::string text = !written ? updateFailedText(ds) : saveFailedText(t.sqlErrText());
    t.rollback();
    return text;
}

void reportSaveFailure(Window& w, const std::string& text)
{
    w.messageBox("系统信息", text.empty() ? std::string("数据存盘失败!") : text, Icon::StopSign);
}

bool saveRows(Window& w, dw::DataStore& ds, Transaction& t)
{
    const auto err = writeRows(ds, t);
    if (err) reportSaveFailure(w, *err);
    return !err;
}

} // namespace tovu::units
