// The query window's value lists: the candidate values of the field chosen
// for the next condition, from the code tables, the unit lists or the
// classification tree pickers.
#include <set>

#include "query/w_query.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"
#include "shared/structures.h"

namespace tovu {

namespace {


// A value list's source: its statement, whether rows without a name are
// left out, and whether a missing name shows as one blank.
struct Source {
    const char* sql;
    bool skipNameless;
    bool blankForNull;
};

// The columns whose values are code strings or keyword lists: a condition
// on them tests containment.
const std::set<std::string>& containmentColumns()
{
    static const std::set<std::string> cols = {"item_125", "item_124_1", "item_126", "item_32_1", "item_200", "item_14"};
    return cols;
}

} // namespace

void w_query::ddlb_colname_selectionchanged()
{
    app().setPointer(Pointer::HourGlass);
    // 2, 3.
    std::string column = ddlb_colname.text();
    if (const auto slash = column.find('/'); slash != std::string::npos) column = column.substr(slash + 1);
    if (l_cglb > "1" && (column == "item_305" || column == "item_51" || column == "item_21")) column += "_l";
    // 4.
    ddlb_data.reset();
    ddlb_data.setText("");
    std::string picked;
    const ValueListForm form = valueListForm();
    const bool ztflh = column == "item_12" || column == "item_12_1";
    const bool xkfl = form.xkflPicker && (column == "item_15" || column == "item_15_1");
    // 5. Branches 1 and 2: the classification trees.
    if (ztflh || xkfl) {
        const std::string prefix = ztflh ? "d_cdxx_ztflh" : "d_cdxx_xkfl";
        str_multifl tree{prefix + "1", prefix + "2", prefix + "3", prefix + "4", ztflh ? form.ztflhLabel : "学科分类号"};
        if (app().hasWindowClass("w_selectfl")) {
            app().openByNameWithParm("w_selectfl", tree);
            if (app().message.StringParm != "null") picked = app().message.StringParm;
        }
    } else {
        // Branches 3 to 8: the code tables.
        Transaction& t = *app().sqlca;
        std::vector<std::string> items;
        auto add = [&](const Value& code, const Value& name, const Source& src) {
            const std::string n = text::trim(name.str());
            if (src.skipNameless && n.empty()) return;
            items.push_back(text::trim(code.str()) + "    " + (name.isNull() && src.blankForNull ? std::string(" ") : n));
        };
        Source src{form.starredNames ? "SELECT xxdm, xxmc FROM zdxx WHERE zddm = ? ORDER BY sort"
                                     : "SELECT xxdm, xxmc FROM zdxx WHERE zddm = ? AND substr(xxmc, 1, 1) <> '*' ORDER BY sort",
                   true, false};
        std::vector<Value> params;
        int op = 1;
        if (column == "item_64") src = {"SELECT province_id, province_name FROM province", false, false};
        else if (column == "item_63") src = {"SELECT bwdm, bwmc FROM lsbw", true, false};
        else if (column == "item_41_1" && form.ownListTables) src = {"SELECT item_41_1, xxmc FROM dfjhzdxx", true, false};
        else if (column == "item_dqdm") src = {"SELECT unit_code, unit_name FROM userlist", false, true};
        else if (column == "outcomebelong" && form.ownListTables) src = {"SELECT unitcode, item_9 FROM unit", false, true};
        else {
            params.emplace_back(column);
            if (containmentColumns().count(column)) op = 7;
        }
        bool failed = false;
        if (column == "item_dqdm") {
            std::vector<Value> own;
            if (t.selectInto("SELECT unit_code, unit_name FROM userid", {}, own) == kSqlError) failed = true;
            else if (own.size() == 2 && !own[0].isNull()) add(own[0], own[1], src);
        }
        ResultSet rows;
        if (!failed && t.query(src.sql, params, rows) == kSqlError) failed = true;
        if (failed) {
            const std::string why = t.sqlErrText();
            t.rollback();
            messageBox("错误", "取值列表未能读出：" + why, Icon::StopSign);
        } else {
            for (const auto& r : rows.rows) add(r[0], r[1], src);
        }
        // The list is sorted: it shows its items in code order.
        for (const std::string& item : items) ddlb_data.addItem(item);
        // The operator follows the column also when its list is empty.
        if (ddlb_data.totalItems() > 0) ddlb_data.selectItem(1);
        ddlb_op.selectItem(op);
    }
    // 6.
    if (ddlb_data.totalItems() == 0) {
        ddlb_data.setAllowEdit(true);
        if (column == "brq" || column == "erq") ddlb_data.setText("yyyy.mm");
        else if (!picked.empty()) ddlb_data.setText(picked);
    } else {
        ddlb_data.setAllowEdit(false);
    }
}

} // namespace tovu
