// The certificate content form on the demo register: the evaluation date
// built from its three fields, the field rules, the text pages sharing the
// header's row, closing, and the form opened from the main window.
#include "entry/section_fixture.h"
#include "entry/w_single_input_jdzs.h"

namespace section_test {

class CertificateFormDbTest : public SectionDbTest {
protected:
    void SetUp() override
    {
        SectionDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        clear();
        record("1", {{"item_301", Value("证书001")}, {"item_302", Value("2019.01.15")}});
    }

    void jdzs(const std::function<void(w_single_input_jdzs&)>& body)
    {
        str_parm p{"评价证书内容", kItem4, kDqdm, "d_tovu_jdzsnr", "示例成果", ""};
        ui.onOpen("w_single_input_jdzs", [&](Window& w) {
            auto& f = static_cast<w_single_input_jdzs&>(w);
            body(f);
            if (f.isOpen()) app().close(f);
        });
        app().openWithParm<w_single_input_jdzs>(p);
    }
    // The clerk types into a header field and leaves it.
    static void enter(w_single_input_jdzs& f, const std::string& column, const std::string& text)
    {
        f.dw_1.typeText(1, column, text);
        f.app().dispatch([&] { f.dw_1.acceptText(); });
    }
    // Sets the three date fields: a text is typed, no text (nullopt) leaves
    // the field without value.
    static void date(w_single_input_jdzs& f, const std::optional<std::string>& yy, const std::optional<std::string>& mm,
                     const std::optional<std::string>& dd)
    {
        const std::pair<const char*, std::optional<std::string>> parts[] = {{"jd_yy", yy}, {"jd_mm", mm}, {"jd_dd", dd}};
        for (const auto& [column, text] : parts) {
            if (text) enter(f, column, *text);
            else f.dw_1.store().setItem(1, column, Value());
        }
    }
};

TEST_P(CertificateFormDbTest, OpensOnTheRecordWithItsDateParts)
{
    jdzs([&](w_single_input_jdzs& f) {
        EXPECT_EQ(f.title(), "评价证书内容");
        EXPECT_EQ(f.sle_2.text(), "示例成果");
        EXPECT_EQ(f.tab_1.selectedTab(), 1);
        EXPECT_EQ(f.dw_1.getColumnName(), "item_301");
        const auto& ds = f.dw_1.store();
        EXPECT_EQ(ds.getItem(1, "item_301").str(), "证书001");
        EXPECT_EQ(ds.getItem(1, "jd_yy").str(), "2019");
        EXPECT_EQ(ds.getItem(1, "jd_mm").str(), "01");
        EXPECT_EQ(ds.getItem(1, "jd_dd").str(), "15");
        EXPECT_EQ(f.dw_303.rowCount(), 1);
        EXPECT_EQ(f.l_tag, 0);
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(CertificateFormDbTest, SaveBuildsTheEvaluationDate)
{
    struct Case {
        std::optional<std::string> yy, mm, dd;
        const char* stored;  // nullptr: refused as no calendar date
    };
    const Case cases[] = {
        {"", "03", "05", ""},
        {"  ", "03", "05", ""},
        {std::nullopt, "2", "31", ""},  // no year: month and day are not looked at
        {"2020", "3", std::nullopt, "2020.03.01"},
        {"2020", "12", "5", "2020.12.05"},
        // A month or day the clerk empties has no value, not "00".
        {"2020", "", "7", "2020.01.07"},
        {"2020", "6", " ", "2020.06.01"},
        {"2021", "2", "29", nullptr},
        {"2020", "2", "29", "2020.02.29"},
        {"2020", "4", "31", nullptr},
        {"1949", "1", "1", "1949.01.01"},
        {"2051", "12", "31", "2051.12.31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yy.value_or("(null)") + "/" + c.mm.value_or("(null)") + "/" + c.dd.value_or("(null)"));
        db().execute("UPDATE tovu SET item_302 = '2019.01.15' WHERE item_4 = ?", {Value(kItem4)});
        db().commit();
        jdzs([&](w_single_input_jdzs& f) {
            date(f, c.yy, c.mm, c.dd);
            if (c.stored) ui.expectMessage("数据存盘成功!", "系统信息");
            else ui.expectMessage("非法日期！", "系统提示信息");
            f.cb_save.click();
            EXPECT_EQ(f.l_tag, c.stored ? 0 : 1);
        });
        EXPECT_EQ(stored("item_302"), c.stored ? c.stored : "2019.01.15");
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(CertificateFormDbTest, FieldRulesRefuseAndStopTheSave)
{
    struct Case {
        const char* column;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"jd_yy", "1948", "非法年份"}, {"jd_yy", "2052", "非法年份"}, {"jd_yy", "20a0", "非法年份"},
        {"jd_mm", "0", "非法月份"},    {"jd_mm", "13", "非法月份"},   {"jd_dd", "32", "非法日期"},
        {"jd_dd", "0", "非法日期"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.text);
        jdzs([&](w_single_input_jdzs& f) {
            // Leaving the field: the rule's message, the focus stays.
            ui.expectMessage(c.message);
            enter(f, c.column, c.text);
            EXPECT_EQ(f.dw_1.getColumnName(), c.column);
            // The save while the text is still pending in the field: the
            // message, then the failure.
            ui.expectMessage(c.message);
            ui.expectMessage("数据存盘失败!", "系统信息");
            f.cb_save_clicked();
            EXPECT_EQ(f.l_tag, 1);
        });
        EXPECT_EQ(stored("item_302"), "2019.01.15");
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(CertificateFormDbTest, TextPagesEditTheHeadersRow)
{
    jdzs([&](w_single_input_jdzs& f) {
        // Saving without an edit runs the whole save.
        ui.expectMessage("数据存盘成功!", "系统信息");
        f.cb_save.click();
        enter(f, "item_301", "证书002");
        const std::pair<dw::DataWindow*, const char*> pages[] = {
            {&f.dw_13_2, "item_13_2"}, {&f.dw_13_3, "item_13_3"}, {&f.dw_133, "item_133"}, {&f.dw_303, "item_303"}};
        int i = 0;
        for (const auto& [dw, column] : pages) {
            f.tab_1.chooseTab(++i);
            // Typed and not left: each keystroke is in the shared row.
            dw->typeText(1, column, std::string("正文") + column);
            EXPECT_EQ(f.dw_1.store().getItem(1, column).str(), std::string("正文") + column);
        }
        EXPECT_EQ(f.l_tag, 1);
        ui.expectMessage("数据存盘成功!", "系统信息");
        f.cb_save.click();
    });
    EXPECT_EQ(stored("item_301"), "证书002");
    for (const char* column : {"item_13_2", "item_13_3", "item_133", "item_303"})
        EXPECT_EQ(stored(column), std::string("正文") + column);
    // The computed date parts are never written: the date stays as it was.
    EXPECT_EQ(stored("item_302"), "2019.01.15");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(CertificateFormDbTest, CloseOutcomes)
{
    struct Case {
        const char* name;
        bool edit;
        int answer;    // 0: no question; 1 Yes; 2 No
        bool badDate;  // the edit makes no calendar date
        bool closes;
        const char* stored;
    };
    const Case cases[] = {
        {"unedited closes without a question", false, 0, false, true, "证书001"},
        {"edited, No: closes, nothing saved", true, 2, false, true, "证书001"},
        {"edited, Yes, a bad date: stays open", true, 1, true, false, "证书001"},
        {"edited, Yes, saved and closed", true, 1, false, true, "证书009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        record("1", {{"item_301", Value("证书001")}, {"item_302", Value("2019.01.15")}});
        bool open = true;
        jdzs([&](w_single_input_jdzs& f) {
            if (c.edit) enter(f, "item_301", "证书009");
            if (c.badDate) enter(f, "jd_dd", "31"), enter(f, "jd_mm", "2");
            if (c.answer) ui.answer(c.answer, "数据窗中有尚未存盘的信息，是否存盘？", "系统信息");
            if (c.answer == 1) ui.expectMessage(c.badDate ? "非法日期！" : "数据存盘成功!");
            f.cb_close.click();
            open = f.isOpen();
        });
        EXPECT_EQ(!open, c.closes);
        EXPECT_EQ(stored("item_301"), c.stored);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(CertificateFormDbTest, OpensFromTheMainWindowsCertificateButton)
{
    // The demo register's records, with the certificate form itself.
    clear();
    registerEntryWindows(app());
    run([&](w_mepa& m) {
        ASSERT_GT(goTo(m, "2023000001", "370"), 0);
        bool opened = false;
        ui.onOpen("w_single_input_jdzs", [&](Window& w) {
            auto& f = static_cast<w_single_input_jdzs&>(w);
            opened = true;
            EXPECT_EQ(f.title(), "评价证书内容");
            EXPECT_EQ(f.dw_1.store().dataObjectName(), "d_tovu_jdzsnr");
            EXPECT_EQ(f.dw_1.rowCount(), 1);
            EXPECT_EQ(f.sle_2.text(), m.dw_mepa.store().getItem(m.dw_mepa.getRow(), "item_3").str());
            app().close(w);
        });
        m.rb_jdzs.click();
        EXPECT_TRUE(opened);
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(CertificateFormDbTest);

} // namespace section_test
