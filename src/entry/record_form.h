// Steps that the forms of one achievement record share: taking the opener's
// parameter and writing the record's row in one transaction.
#pragma once

#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "shared/structures.h"

namespace tovu::entry {

// Takes the opener's str_parm into `parm`, titles the window with s_title,
// shows the achievement name s_item_3 in `name` and binds `header` to the
// object s_datawindow on sqlca (not yet retrieved).
void startRecordForm(Window& w, str_parm& parm, SingleLineEdit& name, dw::DataWindow& header);

// Writes the changes of `header`'s rows: the update and its COMMIT, true; or
// a ROLLBACK and "数据存盘失败!" (titled "系统信息") with the reason, false,
// the rows keeping their changes.
bool commitRecord(Window& w, dw::DataWindow& header);

} // namespace tovu::entry
