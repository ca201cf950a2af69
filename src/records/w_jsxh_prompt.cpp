#include "records/w_jsxh_prompt.h"

#include "records/list_tools.h"
#include "runtime/files/profile.h"

namespace tovu {

bool rebuildNumbering(Transaction& t, std::string* error)
{
    auto fail = [&](const std::string& what) {
        std::string text = what + t.sqlErrText();
        t.rollback();
        if (error) *error = text;
        return false;
    };
    // A record saved meanwhile counts itself in after the rebuild, or is
    // counted by it: its count step waits for this lock.
    if (t.lockTable("tovu_dmtj") == kSqlError) return fail("清空编号表失败：");
    if (t.execute("DELETE FROM tovu_dmtj") == kSqlError) return fail("清空编号表失败：");
    // A record without a category (imported records can have none) counts
    // as a basic-theory one, "3", as the required-section check names it.
    if (t.execute("INSERT INTO tovu_dmtj (xh, item_4, year, dqdm, cglb) "
                  "SELECT count(*), max(item_4), year, item_dqdm, cglb FROM "
                  "(SELECT item_4, substr(item_4, 1, 4) AS year, item_dqdm, "
                  "CASE WHEN item_cglb IS NULL OR trim(item_cglb) = '' THEN '3' ELSE item_cglb END AS cglb FROM tovu) r "
                  "GROUP BY year, item_dqdm, cglb") == kSqlError)
        return fail("重建编号表失败：");
    if (t.commit() == kSqlError) return fail("提交失败：");
    return true;
}

w_jsxh_prompt::w_jsxh_prompt(Application& app) : Window(app, "w_jsxh_prompt", WindowKind::Response)
{
    setTitle("提示");
    setGeometry(1047, 752, 1627, 736);
    setBackColor(rgb(192, 192, 192));
    mle_1.setDisplayOnly(true);
    mle_2.setDisplayOnly(true);
    mle_2.setTextColor(rgb(0, 0, 128));
    mle_2.setFont({"", 9, true});
    st_2.setTextColor(rgb(128, 0, 0));
    st_2.setFont({"", 0, true});
    st_3.setFont({"", 8, false});
    st_1.setFont({"", 0, true});
    st_jls.setTextColor(rgb(0, 0, 255));
    st_jls.setFont({"", 0, true});
    cb_js.setFont({"Arial", 0, true});
    cb_cancel.setFont({"Arial", 0, true});
    cb_js.clicked = [this] { cb_js_clicked(); };
    cb_cancel.clicked = [this] { cb_cancel_clicked(); };
    cb_cancel.setCancel(true);
    // mle_1 is only the sunken frame of the warning; the layout frames it itself.
    setLayout(column({row({"p_1", column({"mle_2", "st_2"})}), "st_3",
                      row({"st_1", "st_jls", "cb_js", "cb_cancel"})}));
}

void w_jsxh_prompt::open()
{
    lauto = files::profileString(records::autoRunSettingsFile(app()), "sjdr", "lauto", "0");
    if (lauto == "1") {
        cb_js.setVisible(false);
        cb_cancel.setVisible(false);
        cb_js.post_event("clicked");
    }
}

void w_jsxh_prompt::cb_js_clicked()
{
    std::string error;
    bool ok = app().sqlca && rebuildNumbering(*app().sqlca, &error);
    files::setProfileString(records::autoRunSettingsFile(app()), "sjdr", "lauto", "0");
    if (!ok) {
        if (!app().sqlca) error = "没有连接数据库。";
        messageBox("错误", "数据整理失败，编号表保持原样。\n" + error, Icon::StopSign);
        app().close(*this);
        return;
    }
    st_1.setText("处理完成!");
    app().closeWithReturn(*this, kRebuilt);
}

void w_jsxh_prompt::cb_cancel_clicked()
{
    files::setProfileString(records::autoRunSettingsFile(app()), "sjdr", "lauto", "0");
    app().close(*this);
}

} // namespace tovu
