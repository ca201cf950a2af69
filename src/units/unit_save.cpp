#include "units/unit_save.h"

#include "runtime/db/transaction.h"
#include "runtime/dw/datastore.h"
#include "runtime/window/window.h"

namespace tovu::units {

std::optional<std::string> writeRows(dw::DataStore& ds, Transaction& t, const std::function<bool()>& beforeCommit)
{
    if (ds.update(false) == 1 && (!beforeCommit || beforeCommit()) && t.commit() == kSqlOk) {
        ds.resetUpdate();
        return std::nullopt;
    }
    std::string err = ds.sqlErrText().empty() ? t.sqlErrText() : ds.sqlErrText();
    t.rollback();
    return err;
}

void reportSaveFailure(Window& w, const std::string& error)
{
    w.messageBox("系统信息", error.empty() ? "数据存盘失败!" : "数据存盘失败!\n" + error, Icon::StopSign);
}

bool saveRows(Window& w, dw::DataStore& ds, Transaction& t)
{
    const auto err = writeRows(ds, t);
    if (err) reportSaveFailure(w, *err);
    return !err;
}

} // namespace tovu::units
