// The overview form on a demo register with one category 1 and one category
// 2 record of known contents, opened as the main window opens it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "entry/register_overview_windows.h"
#include "entry/w_single_input_cgkg.h"
#include "records/mepa_fixture.h"

namespace overview_test {

using namespace tovu;

inline const std::string kCat1 = "d_tovu_cggk";
inline const std::string kCat2 = "d_tovu_cggk_jcll";
inline const std::string kKey1 = "2024000101";
inline const std::string kKey2 = "2024000102";

// n GBK bytes of summary text (two per character, one trailing "x" for an odd n).
inline std::string summaryOf(long bytes)
{
    std::string s;
    for (long i = 0; i < bytes / 2; ++i) s += "简";
    if (bytes % 2) s += "x";
    return s;
}

class OverviewDbTest : public mepa_test::MepaDbTest {
protected:
    void SetUp() override
    {
        MepaDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        registerOverviewWindows(app());
        // The tree picker: the tests answer for it.
        app().registerWindowClass("w_selectfl", [](Application& a) { return std::make_unique<mepa_test::StandIn>(a, "w_selectfl"); });
        insertRecord(kKey1, "1", {{"item_123", "A"}, {"item_124_1", "05;"}, {"item_125_1", "1"}, {"item_16", "1"},
                                  {"cgtxxs_bzh", "GB/T 1-2020"}, {"cgtxxs_bzmc", "标准化工作导则"},
                                  {"cgtxxs_qt_sm_yy", ""}});
        insertRecord(kKey2, "2", {{"item_210", "1"}, {"item_200", "08;"}, {"item_33", "1"}, {"cgtxxs_qt_sm_rj", ""}});
    }

    // A record whose overview passes every check of the save.
    void insertRecord(const std::string& key, const std::string& cglb, std::map<std::string, std::string> more)
    {
        std::map<std::string, std::string> v{
            {"item_4", key},          {"item_dqdm", "370"},       {"item_cglb", cglb},
            {"item_3", "示例成果" + key}, {"item_120", "370" + key}, {"item_121", "2024-06-15"},
            {"item_1", "1"},          {"item_128", "示例推荐单位"}, {"item_12", "TP31"},
            {"item_15", "520401010"}, {"item_14", "甲;乙;丙"},     {"item_8", "2020.01   至2024.05"},
            {"item_201", "1"},        {"item_2", "2"},            {"zlxxxcy", "1"},
            {"item_125", "20;"},      {"item_13_1", summaryOf(400)}, {"item_13", "公报"},
            {"item_sjdc", "0"},      {"yjxs_qt_sm", ""}};
        for (auto& [k, val] : more) v[k] = val;
        std::string cols, marks;
        std::vector<Value> params;
        for (auto& [k, val] : v) {
            cols += (cols.empty() ? "" : ", ") + k;
            marks += marks.empty() ? "?" : ", ?";
            params.emplace_back(val);
        }
        ASSERT_EQ(db().execute("INSERT INTO tovu (" + cols + ") VALUES (" + marks + ")", params), 0) << db().sqlErrText();
        db().commit();
    }
    void setStored(const std::string& key, const std::string& column, const Value& v)
    {
        ASSERT_EQ(db().execute("UPDATE tovu SET " + column + " = ? WHERE item_4 = ? AND item_dqdm = '370'", {v, key}), 0)
            << db().sqlErrText();
        db().commit();
    }
    std::string stored(const std::string& key, const std::string& column)
    {
        return value("SELECT " + column + " FROM tovu WHERE item_4 = ? AND item_dqdm = '370'", {key});
    }

    // Opens the form as the main window does and lets `body` work in it; the
    // form is closed afterwards if the body left it open.
    void form(const std::string& object, const std::function<void(w_single_input_cgkg&)>& body)
    {
        str_parm p;
        p.s_title = "成果概况";
        p.s_item_4 = object == kCat1 ? kKey1 : kKey2;
        p.s_item_dqdm = "370";
        p.s_datawindow = object;
        p.s_item_3 = "示例成果" + p.s_item_4;
        formWith(p, body);
    }
    void formWith(const str_parm& p, const std::function<void(w_single_input_cgkg&)>& body)
    {
        ui.onOpen("w_single_input_cgkg", [&](Window& w) {
            auto& f = static_cast<w_single_input_cgkg&>(w);
            body(f);
            if (f.isOpen()) app().close(f);
        });
        app().openWithParm<w_single_input_cgkg>(p);
    }

    // The clerk types a value into a field of dw_1 and leaves it.
    static int enter(w_single_input_cgkg& f, const std::string& column, const std::string& text)
    {
        f.dw_1.typeText(1, column, text);
        return f.dw_1.acceptText();
    }
    static std::string item(w_single_input_cgkg& f, const std::string& column)
    {
        return f.dw_1.store().getItem(1, column).str("<null>");
    }
};

} // namespace overview_test
