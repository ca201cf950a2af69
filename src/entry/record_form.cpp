/*
 * Binds a form's header to sqlca and later saves it through the same transaction, so
 * startRecordForm must run before commitRecord.
 */
#include "entry/record_form.h"

#include <any>

#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "shared/functions.h"

namespace tovu::entry {

void startRecordForm(Window& w, str_parm& parm, SingleLineEdit& name, dw::DataWindow& header)
{
    if (auto* given = std::any_cast<str_parm>(&w.app().message.PowerObjectParm)) parm = *given;
    w.setTitle(parm.s_title);
    name.setText(parm.s_item_3);
    header.setDataObject(parm.s_datawindow);
    header.setTransObject(w.app().sqlca.get());
}

bool commitRecord(Window& w, dw::DataWindow& header)
{
    Transaction& sqlca = *w.app().sqlca;
    const bool updated = header.store().update(false) == 1;
    if (updated && sqlca.commit() == kSqlOk) {
        // The change flags are cleared only after the COMMIT, so a failed save can be repeated.
        header.store().resetUpdate();
        return true;
    }
    // The reason is read before the rollback, which could replace the error text.
    const std::string text = updated ? saveFailedText(sqlca.sqlErrText()) : updateFailedText(header.store());
    sqlca.rollback();
    w.messageBox("系统信息", text);
    return false;
}

} // namespace tovu::entry
