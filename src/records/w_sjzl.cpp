/*
 * Finds records whose required sections are empty and lets a person start that check for one year.
 * checkRequiredSections() does the database and file work without touching a window and reports
 * through its result and the progress callback. w_sjzl supplies the year pattern, turns the
 * outcome into a message or the viewer, and clears the progress text afterwards. Check and viewer
 * both take their path from reportFile(), so they must keep agreeing on it.
 */
#include "records/w_sjzl.h"

#include <optional>

#include "records/list_tools.h"
#include "records/w_show_shjg.h"
#include "runtime/files/linefile.h"
#include "runtime/files/path.h"

namespace tovu {

namespace {

// Null and the empty string both count as not entered.
bool missing(const Value& v) { return v.isNull() || v.str().empty(); }

// Codes other than "1" and "2" get the third title.
std::string categoryTitle(const Value& cglb)
{
    if (cglb == Value("1")) return "应用技术类成果";
    if (cglb == Value("2")) return "软科学类成果";
    return "基础理论类成果";
}

} // namespace

// Fetches through a cursor, one record at a time, and gathers a record's gaps before writing, so
// that its heading appears only when at least one gap follows. Columns are read by position: r[2]
// is the category and r[10] the person's name, so a change to the SELECT list must move these
// indexes too.
SectionCheckResult checkRequiredSections(Transaction& t, const std::string& pattern, const std::string& reportFile,
                                         const std::function<void(long)>& progress)
{
    SectionCheckResult result;
    // The error text is taken before the rollback, which is itself a database call. The counts
    // reached so far stay in the result.
    auto dbError = [&](const std::string& what) {
        result.outcome = SectionCheckResult::DatabaseError;
        result.error = what + t.sqlErrText();
        t.rollback();  // PostgreSQL takes no statement after a failed one
        return result;
    };
    // Empty at first so that the file is opened inside the try, where a failure becomes FileError.
    std::optional<files::LineFile> report;
    try {
        report.emplace(reportFile, files::OpenMode::Replace);
        // One pass: each record with the name of its first person (by rank),
        // null when it has none, read through the person key's index.
        auto records = t.openCursor(
            "SELECT item_4, item_dqdm, item_cglb, item_120, item_3, item_9, item_1, item_62, item_126, item_32, "
            "(SELECT p.item_180 FROM cgwcr p WHERE p.item_4 = tovu.item_4 AND p.item_dqdm = tovu.item_dqdm "
            "ORDER BY p.item_187 LIMIT 1) FROM tovu WHERE item_4 LIKE ?",
            {Value(pattern)});
        std::vector<Value> r;
        for (;;) {
            long code = records->fetch(r);
            if (code == kSqlNotFound) break;
            if (code != kSqlOk) return dbError("读取成果记录失败：");
            ++result.records;
            if (progress) progress(result.records);
            const bool noPersons = missing(r[10]);

            const bool category1 = r[2] == Value("1");
            std::vector<std::string> lines;
            if (missing(r[6])) lines.push_back("        成果概况未填！");
            if (missing(r[7])) lines.push_back("        第一完成单位情况未填！");
            if (missing(r[8]))
                lines.push_back(category1 ? "        成果立项、评价情况未填！" : "        课题立项、评价情况未填！");
            // For example, category "2" with r[7] and r[9] null and the rest filled gets one line,
            // for r[7]; r[9] is required of category "1" alone.
            if (category1 && missing(r[9])) lines.push_back("        知识产权、成果应用情况未填！");
            if (noPersons) lines.push_back("        成果完成人员名单未填！");
            if (lines.empty()) continue;

            ++result.incomplete;
            report->writeLine("=====================================>>>");
            report->writeLine("  部门（地方）登记号：" + r[3].str());
            report->writeLine("  成果名称：" + r[4].str());
            report->writeLine("  成果第一完成单位：" + r[5].str());
            report->writeLine("  成果类别：" + categoryTitle(r[2]));
            for (const auto& line : lines) report->writeLine(line);
        }
        records->close();
        // Reached only after the last record; a failed fetch returns earlier. Closing inside the
        // try lets a failure at this point end as FileError.
        report->close();
    } catch (const std::exception& e) {
        result.outcome = SectionCheckResult::FileError;
        result.error = e.what();
        return result;
    }
    result.outcome = result.incomplete ? SectionCheckResult::Gaps : SectionCheckResult::Pass;
    return result;
}

w_sjzl::w_sjzl(Application& app) : Window(app, "w_sjzl", WindowKind::Response)
{
    setTitle("数据整理");
    setCloseBox(false);
    setGeometry(741, 476, 2231, 1284);
    setBackColor(rgb(192, 192, 192));
    st_1.setTextColor(rgb(0, 0, 255));
    st_2.setTextColor(rgb(0, 0, 128));
    st_2.setFont({"楷体_GB2312", 22, true});
    st_2.setBorder(true);
    st_yy.setTextColor(rgb(255, 0, 0));
    st_yy.setFont({"", 0, true});
    cb_jsxh.clicked = [this] { cb_jsxh_clicked(); };
    cb_check.clicked = [this] { cb_check_clicked(); };
    cb_exit.clicked = [this] { this->app().close(*this); };
    setLayout(column({"st_1", "st_2", row({"st_yy", "dw_yy"}), group("gb_2", {row({"cb_jsxh", "cb_check", "cb_exit"})})}));
}

std::string w_sjzl::reportFile() const
{
    return app().resolve(files::appPath(app().gs_apppath, "tovucheck.txt")).string();
}

void w_sjzl::open()
{
    dw_yy.setTransObject(app().sqlca.get());
    if (dw::DataStore* years = dw_yy.store().getChild("yyear")) {
        years->setTransObject(app().sqlca.get());
        years->retrieve();
    }
    dw_yy.store().insertRow(0);
    dw_yy.setRow(1);
}

void w_sjzl::cb_jsxh_clicked()
{
    // A failed rebuild has told the person itself.
    if (records::runNumberingCleanUp(app(), true)) messageBox("", "数据整理完成！");
}

void w_sjzl::cb_check_clicked()
{
    st_1.setText("正在检测......");
    // Moves a year still being edited into the row before it is read.
    dw_yy.acceptText();
    std::string year = dw_yy.rowCount() > 0 ? dw_yy.store().getItem(1, "yyear").str() : std::string();
    if (!app().sqlca) {
        messageBox("错误", "没有连接数据库。", Icon::StopSign);
        st_1.setText("");
        return;
    }
    // Year "2019" gives the pattern "2019%"; an empty year gives "%", which takes in every record
    // whose item_4 is not null.
    SectionCheckResult r = checkRequiredSections(*app().sqlca, year + "%", reportFile(), [this](long n) {
        st_1.setText("正在检测......" + std::to_string(n));
    });
    switch (r.outcome) {
    case SectionCheckResult::Gaps:
        app().openWithParm<w_show_shjg>(reportFile());
        break;
    case SectionCheckResult::Pass:
        messageBox("", "检测通过! 没有丢失必填的表。");
        break;
    case SectionCheckResult::DatabaseError:
        messageBox("错误", "检测必填项失败，检测结果不完整：\n" + r.error, Icon::StopSign);
        break;
    case SectionCheckResult::FileError:
        messageBox("错误", "检测结果文件" + reportFile() + "无法写入：\n" + r.error, Icon::StopSign);
        break;
    }
    st_1.setText("");
}

} // namespace tovu
