// The numbering clean-up prompt: rebuilds the numbering table tovu_dmtj
// from the records, at once and without buttons when the automatic-run flag
// lauto of the application folder's "tovu10.INI" is "1".
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

// Rebuilds tovu_dmtj: one row per data year, unit and category of tovu with
// its count and highest registration number. Both statements run in one
// transaction, which is committed; on any failure it is rolled back, the old
// table stays, and `error` says what failed. It holds the lock on tovu_dmtj
// that the count steps of a record save take too.
bool rebuildNumbering(Transaction& t, std::string* error);

class w_jsxh_prompt : public Window {
public:
    // The answer of a prompt that rebuilt the table; any other answer
    // (leaving, the close box, a failed rebuild) is "".
    static constexpr const char* kRebuilt = "1";

    MultiLineEdit mle_1{*this, "mle_1"};
    MultiLineEdit mle_2{*this, "mle_2",
                        "已有新的数据导入，必须进行数据整理后，方能继续数据处理、数据查询及数据导出！"};
    Picture p_1{*this, "p_1", "EXCL.BMP"};
    StaticText st_2{*this, "st_2", "如果数据存储异常终止，也需执行本程序！"};
    StaticText st_3{*this, "st_3", "本程序可能需要较长时间，取决于数据量的大小及您计算机的速度。"};
    StaticText st_1{*this, "st_1"};
    StaticText st_jls{*this, "st_jls"};
    CommandButton cb_cancel{*this, "cb_cancel", "退出"};
    CommandButton cb_js{*this, "cb_js", "执行"};

    std::string lauto;

    explicit w_jsxh_prompt(Application& app);

protected:
    void open() override;
    void cb_js_clicked();
    void cb_cancel_clicked();
};

} // namespace tovu
