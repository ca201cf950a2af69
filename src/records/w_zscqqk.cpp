#include "records/w_zscqqk.h"

namespace tovu {

w_zscqqk::w_zscqqk(Application& app) : Window(app, "w_zscqqk", WindowKind::Response)
{
    setTitle("知识产权情况");
    setCloseBox(false);
    setGeometry(1075, 485, 3969, 2293);
    sle_mc.setDisplayOnly(true);
    st_2.setTextColor(rgb(0, 0, 255));
    sle_mc.setTextColor(rgb(0, 0, 255));
    // user_enterkey: Enter is sent on as Tab, and the list's own Enter
    // handling does not run.
    dw_1.keydown = [this](Key key, Modifiers) -> long {
        if (key != Key::Enter) return 0;
        dw_1.sendKey(Key::Tab);
        return 1;
    };
    setLayout(column({row({"st_2", "sle_mc"}), "dw_1"}));
}

} // namespace tovu
