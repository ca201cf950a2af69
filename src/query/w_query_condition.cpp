// The query window's condition builder: clauses built from the field, the
// operator and the value by the field's type, the insert buttons, 剪切,
// 清除, and 查询, which applies the condition as the list's filter.
#include <limits>
#include <regex>

#include "query/w_query.h"
#include "runtime/dw/expression_seam.h"
#include "runtime/text/gbk.h"
#include "runtime/values/date.h"

namespace tovu {

namespace {


bool isNumber(const std::string& s)
{
    static const std::regex number(R"([+-]?(\d+\.?\d*|\.\d+))");
    return std::regex_match(s, number);
}

// A value typed between a matching pair of quotes with no quote or tilde
// inside is already one string constant of the expression language.
bool cleanLiteral(const std::string& s)
{
    if (s.size() < 2 || (s.front() != '"' && s.front() != '\'') || s.back() != s.front()) return false;
    return s.find_first_of("\"'~", 1) == s.size() - 1;
}

// The value as one string constant, so that no value can close the
// constant and add logic of its own.
std::string literal(const std::string& s) { return cleanLiteral(s) ? s : dw::stringConstant(s); }

} // namespace

std::optional<std::string> w_query::buildClause(const std::string& field, const std::string& op,
                                                const std::string& typed, std::string* refusal) const
{
    const std::string column = fieldName(field);
    const std::string type = dw_1.store().describe(column + ".ColType");
    auto refuse = [&](std::string text) -> std::optional<std::string> {
        if (refusal) *refusal = std::move(text);
        return std::nullopt;
    };
    // 3, 4. The value: a chosen item gives its code.
    std::string value = text::trim(typed);
    if (value.empty()) return refuse("没输入值！");
    if (const auto cut = value.find("    "); cut != std::string::npos) value = value.substr(0, cut);
    // 5. By the class of the field.
    std::string target = column;
    const std::string head = type.substr(0, 4);
    if (head == "char") {
        value = literal(value);
    } else if (head == "numb" || head == "inte" || head == "deci" || head == "long") {
        if (op == "包含") return refuse("数值型字段, 操作符不可以是包含！");
        if (value.find('"') != std::string::npos) return refuse("数值型字段, 不允许出现引号！");
        if (!isNumber(value)) return refuse("数值型字段, 请输入一个数值！");
    } else if (type == "date") {
        // Only the date itself: nothing of the value may stand outside it.
        if (value.find_first_not_of("0123456789.-/") != std::string::npos || !Date::parse(value))
            return refuse("日期型字段, 请输入一个有效的日期！");
    } else if (column == "brq" || column == "erq") {
        const auto month = Date::parse(value + ".01");
        if (!month) return refuse("输入的数据" + value + "不是一个有效的日期年月！");
        value = "\"" + month->format("yyyy.mm.dd").substr(0, 7) + "\"";
        target = column == "brq" ? "Mid(item_8,1,7)" : "Mid(item_8,13,7)";
    } else if (!isNumber(value)) {
        value = literal(value);  // a field of no known type: a number stays bare
    }
    // 6.
    if (op == "包含") return "POS(" + target + "," + value + ")>0";
    if (type == "date") return target + op + "date(" + literal(value) + ")";
    return target + op + value;
}

void w_query::cb_addbds_clicked()
{
    app().setPointer(Pointer::HourGlass);
    std::string refusal;
    const auto clause = buildClause(ddlb_colname.text(), ddlb_op.text(), ddlb_data.text(), &refusal);
    if (!clause) {
        messageBox("错误", refusal);
        ddlb_data.setFocus();
        return;
    }
    ddlb_data.setText("");
    mle_1.replaceText(*clause);
    mle_1.setFocus();
    cb_query.setEnabled(true);
}

void w_query::insertIntoCondition(const std::string& text)
{
    mle_1.replaceText(text);
    mle_1.selectText(std::numeric_limits<long>::max(), 0);  // after the last character
}

void w_query::cb_clsbds_clicked()
{
    mle_1.setText("");
    cb_query.setEnabled(false);
}

void w_query::cb_query_clicked()
{
    // 1, 2. A refused or empty condition leaves the list as it is.
    const int set = dw_1.store().setFilter(mle_1.text());
    if (set < 0 || text::trim(mle_1.text()).empty()) {
        messageBox("提示", "检索表达式错误！不能查询！");
        return;
    }
    // 3 - 6.
    dw_1.store().filter();
    rec_count = dw_1.rowCount();
    for (long r = 1; r <= rec_count; ++r) dw_1.store().setItem(r, "item_sjdr", Value(std::string("1")));
    post_event("user_locrec");
}

} // namespace tovu
