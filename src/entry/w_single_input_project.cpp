// The project source and evaluation section (d_tovu_lxpjjl, and
// d_tovu_pjjl_jcll for categories 2 and 3): the topic-source boxes with
// the national plan and the second-level plan, the funding amounts and the
// evaluation date.
#include <array>
#include <cmath>

#include "entry/w_dfjhxx_choice.h"
#include "entry/section_load.h"
#include "entry/w_single_input.h"
#include "runtime/db/transaction.h"
#include "runtime/values/date.h"
#include "shared/codestring.h"
#include "shared/functions.h"

namespace tovu {

namespace {

using namespace entry;

const std::vector<std::string> kProjects{"d_tovu_lxpjjl", "d_tovu_pjjl_jcll"};

struct Source {
    const char* box;
    const char* code;
    const char* loadCaption;   // "" for the national plan, which has no second-level plan
    const char* focusCaption;
};
constexpr std::array<Source, 10> kSources{{
    {"ktly1", "01", "", ""},
    {"ktly2", "02", "部门计划", "部门计划"},
    {"ktly3", "03", "地方计划", "地方计划"},
    {"ktly5", "05", "部门基金", "部门基金"},
    {"ktly6", "06", "地方基金", "地方基金"},
    {"ktly7", "07", "国际合作", "国际合作"},
    {"ktly8", "08", "横向委托", "横向委托"},
    {"ktly9", "09", "民间基金", "民间基金"},
    {"ktly10", "10", "自选", "自选课题"},
    {"ktly19", "19", "其他", "其他"},
}};

const entry::TickFamily& sourceFamily()
{
    static const entry::TickFamily f = [] {
        entry::TickFamily t{"item_126", {}, entry::TickFamily::Match::Code, entry::TickFamily::Store::LastCode};
        for (const Source& s : kSources) t.boxes.emplace_back(s.box, s.code);
        return t;
    }();
    return f;
}

// The earlier-plan codes still offered; the retired 01, 02, 17 and 21 are not.
const std::vector<std::string> kEarlierPlans{"03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
                                             "15", "16", "18", "19", "20", "22", "23", "24", "25", "26", "99"};
const std::vector<std::string> kPlans135{"1", "2", "3", "4", "5"};

bool isOneOf(const std::string& text, const std::vector<std::string>& codes)
{
    return std::find(codes.begin(), codes.end(), text) != codes.end();
}

// The funding amounts in the order they are summed; the three level
// amounts also make up the local funding item_142.
constexpr std::array<const char*, 10> kAmounts{"item_141", "item_142_1", "item_142_2", "item_142_3", "item_143",
                                               "item_144", "item_145", "item_148", "item_243", "item_244"};
constexpr std::array<const char*, 3> kLevelAmounts{"item_142_1", "item_142_2", "item_142_3"};
const Decimal kAmountLimit = Decimal::fromInt(10000000);

// Rounds to a whole number, half away from zero.
Decimal roundWhole(Decimal d)
{
    const std::int64_t c = d.cents();
    const std::int64_t whole = (c >= 0 ? c + 50 : c - 50) / Decimal::kOne;
    return Decimal::fromInt(whole);
}

// Ticks the national plan and clears every other topic source.
void tickNational(const ItemChange& c)
{
    c.set("ktly1", Value("1"));
    for (const Source& s : kSources)
        if (std::string_view(s.box) != "ktly1") c.set(s.box, Value("0"));
}

} // namespace

std::string entry::loadProjectRow(dw::DataStore& ds, long row, Transaction& sqlca)
{
    std::string dfjh;
    // 1. - 2.
    const std::string s = ds.getItem(row, "item_126").str();
    sourceFamily().decode(ds, row);
    for (const Source& src : kSources) {
        if (std::string_view(src.code) == "01" || !hasCode(s, src.code)) continue;
        ds.setItem(row, "dfjhbs", Value(src.loadCaption));
        dfjh = src.code;
    }
    // 3. The stored second-level plan by its name. Codes of second-level
    // plans repeat under different sources, so the name is the one of the
    // entry under the record's source; without one the code shows.
    if (auto plan = entry::text(ds, row, "item_41_1")) {
        std::vector<Value> name;
        if (!dfjh.empty() && sqlca.selectInto("SELECT xxmc FROM dfjhzdxx WHERE item_126 = ? AND item_41_1 = ?",
                                              {Value(dfjh), Value(*plan)}, name) == kSqlOk)
            ds.setItem(row, "dfjhxs", name[0]);
        else
            ds.setItem(row, "dfjhxs", Value(*plan));
    }
    // 4. Retired national-plan codes, tested on the code as read.
    const auto g = entry::text(ds, row, "gjkjjh");
    if (!g) return dfjh;
    if (*g == "01") {
        ds.setItem(row, "gjkjjhfl", Value("1"));
        ds.setItem(row, "gjkjjh_135", Value("2"));
    } else if (*g == "02") {
        ds.setItem(row, "gjkjjhfl", Value("1"));
        ds.setItem(row, "gjkjjh_135", Value("1"));
    } else if (*g == "17" || *g == "21") {
        ds.setItem(row, "gjkjjh", Value("99"));
        ds.setItem(row, "gjkjjhfl", Value("2"));
    }
    if (equals(ds, row, "item_126", "01") && isOneOf(*g, kEarlierPlans)) ds.setItem(row, "gjkjjhfl", Value("2"));
    return dfjh;
}

void w_single_input::loadProject(long row) { dfjh = entry::loadProjectRow(dw_1.store(), row, *app().sqlca); }

void w_single_input::focusProject(long row, const std::string& column)
{
    dw::DataStore& ds = dw_1.store();
    // 1. The re-choice of the second-level plan.
    if (column == "rechoice" && !dfjh.empty()) {
        if (planEntries(dfjh) > 0) {
            const str_dfjhxx answer = choosePlan(dfjh);
            if (!answer.empty()) {
                ds.setItem(row, "item_41_1", Value(answer.item_41_1));
                ds.setItem(row, "dfjhxs", Value(answer.xxmc));
                dw_1.setColumn("item_127");
            }
        } else {
            ds.setItem(row, "item_41_1", Value(""));
            ds.setItem(row, "dfjhxs", Value(""));
        }
    }
    // 2. The caption of the box the focus enters.
    for (const Source& s : kSources)
        if (column == s.box && std::string_view(s.box) != "ktly1") ds.setItem(row, "dfjhbs", Value(s.focusCaption));
}

long w_single_input::planEntries(const std::string& source)
{
    dw::DataStore entries;
    if (!entries.setDataObject("d_cdxx_dfjhxx_edit")) return -1;
    entries.setTransObject(app().sqlca.get());
    return entries.retrieve({Value(source)});
}

str_dfjhxx w_single_input::choosePlan(const std::string& source)
{
    if (!app().hasWindowClass("w_dfjhxx_choice")) return {};
    app().openByNameWithParm("w_dfjhxx_choice", source);
    return w_dfjhxx_choice::answer(app().message);
}

bool w_single_input::saveProject(long row)
{
    dw::DataStore& ds = dw_1.store();
    // 1. - 2.
    if (equals(ds, row, "gjkjjh", "99") && blank(ds, row, "gjkjjh_qt_sm"))
        return stop("系统提示", "国家科技计划为“其他”时请具体说明", "gjkjjh_qt_sm");
    if (entry::text(ds, row, "gjkjjh") && !equals(ds, row, "gjkjjh", "99")) ds.setItem(row, "gjkjjh_qt_sm", Value(""));
    // 3. - 4. One source is stored: the last ticked box in family order.
    const std::string m = sourceFamily().encode(ds, row);
    const bool national = ticked(ds, row, "ktly1");
    ds.setItem(row, "item_126", Value(m));
    // 5. - 8.
    if (national && blank(ds, row, "item_127")) return stop("错误提示", "国家项目必须填写课题编号", "item_127");
    if (national && blank(ds, row, "item_127_1")) return stop("错误提示", "国家项目必须填写课题名称", "item_127_1");
    if (equals(ds, row, "gjkjjhfl", "1") && blank(ds, row, "gjkjjh_135"))
        return stop("错误提示", "请选择具体的十三五计划", "gjkjjh_135");
    if (equals(ds, row, "gjkjjhfl", "2") && blank(ds, row, "gjkjjh"))
        return stop("错误提示", "请选择具体的以往国家计划", "gjkjjh");
    // 9. - 10.
    if (m == "19;" && blank(ds, row, "ktly_qt_sm")) return stop("系统提示", "课题来源为“其他”时请具体说明", "ktly_qt_sm");
    if (m != "19;") ds.setItem(row, "ktly_qt_sm", Value(""));
    // 11. The evaluation date.
    if (blank(ds, row, "pjrq_yy")) {
        ds.setItem(row, "item_34", Value(""));
        return true;
    }
    auto part = [&](const char* col) {
        const auto v = entry::text(ds, row, col);
        return v ? date_s(v).value_or("") : std::string("01");
    };
    const std::string t = entry::text(ds, row, "pjrq_yy").value_or("") + "." + part("pjrq_mm") + "." + part("pjrq_dd");
    if (!Value(t).toDate()) return stop("系统提示信息", "非法日期！", "pjrq_dd");
    ds.setItem(row, "item_34", Value(t));
    return true;
}

void w_single_input::addProjectRules()
{
    // The national-plan fields: a real choice makes the national plan the
    // only topic source; the blank button clears it.
    rules_.add(kProjects, [](const ItemChange& c) -> entry::FieldRules::Answer {
        if (c.is("gjkjjh") || c.is("gjkjjh_135")) {
            if (isOneOf(c.text, c.is("gjkjjh") ? kEarlierPlans : kPlans135)) {
                tickNational(c);
            } else {
                c.set("ktly1", Value("0"));
                c.set(c.column, Value(" "));
            }
        } else if (c.is("gjkjjhfl")) {
            if (c.text == "1" || c.text == "2") {
                tickNational(c);
                c.set(c.text == "1" ? "gjkjjh" : "gjkjjh_135", Value(" "));
            } else {
                c.set({"ktly1"}, Value("0"));
                c.set({"gjkjjh", "gjkjjh_135"}, Value(" "));
            }
        }
        return entry::FieldRules::next;
    });
    // The topic-source boxes: ticking one of 02 to 19 makes it the only
    // source, clears the national plan and offers its second-level plans.
    rules_.add(kProjects, [this](const ItemChange& c) -> entry::FieldRules::Answer {
        dfjh.clear();
        if (c.text != "1") return entry::FieldRules::next;
        for (const Source& s : kSources) {
            if (!c.is(s.box) || std::string_view(s.box) == "ktly1") continue;
            for (const Source& other : kSources)
                if (std::string_view(other.box) != s.box) c.set(other.box, Value("0"));
            c.set({"gjkjjh", "gjkjjhfl", "gjkjjh_135"}, Value(" "));
            dfjh = s.code;
        }
        if (dfjh.empty()) return entry::FieldRules::next;
        str_dfjhxx answer;
        if (planEntries(dfjh) > 0) answer = choosePlan(dfjh);
        c.set("item_41_1", Value(answer.item_41_1));
        c.set("dfjhxs", Value(answer.xxmc));
        return entry::FieldRules::next;
    });
    // The amounts: every filled amount becomes a whole number and the two
    // totals are summed from the rounded amounts, which must stay in range.
    rules_.add(kProjects, [this](const ItemChange& c) -> entry::FieldRules::Answer {
        if (std::find(kAmounts.begin(), kAmounts.end(), c.column) == kAmounts.end()) return entry::FieldRules::next;
        dw::DataStore& ds = c.store();
        std::array<std::optional<Decimal>, kAmounts.size()> values;
        Decimal total, local;
        for (std::size_t i = 0; i < kAmounts.size(); ++i) {
            std::optional<Decimal> v = c.is(kAmounts[i]) ? Decimal::parse(c.text) : ds.getItemDecimal(c.row, kAmounts[i]);
            if (v) v = roundWhole(*v);
            values[i] = v;
            total += v.value_or(Decimal());
            if (std::find(kLevelAmounts.begin(), kLevelAmounts.end(), std::string_view(kAmounts[i])) != kLevelAmounts.end())
                local += v.value_or(Decimal());
        }
        if (total >= kAmountLimit) {
            const std::string head = c.is("item_144") ? "超出了" : "为负数或者超出了";
            messageBox("系统提示", "所输入的值" + c.text + head + "库中所能接受的最大值或者是它们之和超出了总计所能接受的最大值，请重新修改！",
                       Icon::Exclamation);
            return 1;
        }
        for (std::size_t i = 0; i < kAmounts.size(); ++i)
            if (values[i] || c.is(kAmounts[i])) ds.setItem(c.row, kAmounts[i], values[i] ? Value(*values[i]) : Value());
        ds.setItem(c.row, "item_149", Value(total));
        ds.setItem(c.row, "item_142", Value(local));
        return 2;
    });
}

} // namespace tovu
