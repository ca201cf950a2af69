// The data clean-up window: the numbering clean-up, and the check for
// records of a year whose required sections were never entered, written to
// "tovucheck.txt" in the application folder and shown in the viewer.
#pragma once

#include <functional>
#include <string>

#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

struct SectionCheckResult {
    enum Outcome { Pass, Gaps, DatabaseError, FileError } outcome = Pass;
    long records = 0;      // records examined
    long incomplete = 0;   // records written to the report
    std::string error;     // what failed, for DatabaseError and FileError
};

// Examines the records whose item_4 is LIKE `pattern` and writes one block
// per record that lacks a required section to `reportFile` (GBK, CR LF),
// replacing its content; a failed check leaves the earlier file as it was.
// `progress` is told the number of each record as it is examined.
SectionCheckResult checkRequiredSections(Transaction& t, const std::string& pattern,
                                         const std::string& reportFile,
                                         const std::function<void(long)>& progress = {});

class w_sjzl : public Window {
public:
    StaticText st_1{*this, "st_1"};
    StaticText st_2{*this, "st_2", "数据整理"};
    StaticText st_yy{*this, "st_yy", "请选择年份"};
    CommandButton cb_check{*this, "cb_check", "检测必填项"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};
    GroupBox gb_2{*this, "gb_2"};
    CommandButton cb_jsxh{gb_2, "cb_jsxh", "数据整理"};
    dw::DataWindow dw_yy{*this, "dw_yy", "d_tovu_year_list"};

    explicit w_sjzl(Application& app);

    // The report file of the check.
    std::string reportFile() const;

protected:
    void open() override;
    void cb_jsxh_clicked();
    void cb_check_clicked();
};

} // namespace tovu
