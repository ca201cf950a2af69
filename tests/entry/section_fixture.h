// The section entry form on the demo register, opened directly or from the
// main window and driven through the scripted Ui, with small stand-ins for
// the patents list and the second-level plan choice.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "entry/register_entry_windows.h"
#include "entry/w_single_input.h"
#include "records/mepa_fixture.h"

namespace section_test {

using namespace tovu;

// The record key every test works on.
inline constexpr const char* kItem4 = "2099000001";
inline constexpr const char* kDqdm = "370";

// A set of columns with some of them replaced or added.
inline std::map<std::string, Value> with(std::map<std::string, Value> base, const std::map<std::string, Value>& more)
{
    for (const auto& [k, v] : more) base[k] = v;
    return base;
}

class SectionDbTest : public mepa_test::MepaDbTest {
protected:
    void SetUp() override
    {
        MepaDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        registerEntryWindows(app());
        for (const char* name : {"w_multi_input", "w_dfjhxx_choice"})
            app().registerWindowClass(name, [n = std::string(name)](Application& a) {
                return std::make_unique<mepa_test::StandIn>(a, n);
            });
    }

    // Removes the record and its patents.
    void clear()
    {
        db().execute("DELETE FROM tovu WHERE item_4 = ?", {Value(kItem4)});
        db().execute("DELETE FROM zlqk WHERE item_4 = ?", {Value(kItem4)});
        db().commit();
    }
    // Stores a record of category `cglb` with the given columns (and the
    // key, name and category).
    void record(const std::string& cglb, const std::map<std::string, Value>& columns)
    {
        std::string names = "item_4, item_dqdm, item_cglb, item_3", marks = "?, ?, ?, ?";
        std::vector<Value> values{Value(kItem4), Value(kDqdm), Value(cglb), Value("示例成果")};
        for (const auto& [c, v] : columns) {
            names += ", " + c;
            marks += ", ?";
            values.push_back(v);
        }
        ASSERT_EQ(db().execute("INSERT INTO tovu (" + names + ") VALUES (" + marks + ")", values), 0) << db().sqlErrText();
        db().commit();
    }
    void patent(long no, const std::string& st, const std::string& ty = "1")
    {
        ASSERT_EQ(db().execute("INSERT INTO zlqk (item_4, item_dqdm, item_no, patent_no, patent_name, patent_st, patent_ty) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)",
                               {Value(kItem4), Value(kDqdm), Value(no), Value("ZL" + std::to_string(no)), Value("专利"),
                                Value(st), Value(ty)}),
                  0)
            << db().sqlErrText();
        db().commit();
    }

    // A column of the record as committed ("<null>" for null).
    std::string stored(const std::string& column)
    {
        return value("SELECT " + column + " FROM tovu WHERE item_4 = ? AND item_dqdm = ?", {Value(kItem4), Value(kDqdm)});
    }
    long patents() { return count("SELECT count(*) FROM zlqk WHERE item_4 = ? AND item_dqdm = ?", {Value(kItem4), Value(kDqdm)}); }

    // Opens the form on the record with that section and lets `body` work in
    // it as the clerk; the form is closed afterwards if it stays open.
    void form(const std::string& dataObject, const std::function<void(w_single_input&)>& body,
              const std::string& title = "第一完成单位情况")
    {
        str_parm p{title, kItem4, kDqdm, dataObject, "示例成果", ""};
        ui.onOpen("w_single_input", [&](Window& w) {
            auto& f = static_cast<w_single_input&>(w);
            body(f);
            if (f.isOpen()) app().close(f);
        });
        app().openWithParm<w_single_input>(p);
    }

    // The clerk enters a value into a field (a tick box "1" or "0", a list
    // its code) and leaves it.
    static void enter(w_single_input& f, const std::string& column, const std::string& text)
    {
        f.dw_1.typeText(1, column, text);
        f.app().dispatch([&] { f.dw_1.acceptText(); });
    }
    static std::string item(w_single_input& f, const std::string& column)
    {
        return f.dw_1.store().getItem(1, column).str("<null>");
    }
    // Saves, expecting the save's success message.
    void saveOk(w_single_input& f)
    {
        ui.expectMessage("数据存盘成功!", "系统信息");
        f.cb_save.click();
    }
};

} // namespace section_test
