// The year and category change prompts: answers for OK and cancel, the
// range check of a typed year, and an opener that is not open.
#include <gtest/gtest.h>

#include "records/w_year_prompts.h"
#include "records/sub3_fixture.h"
#include "support/ui_expect.h"

using namespace tovu;
using sub3::w_mepa;

namespace {

const char* kRange = "年份输入必须在1980～2050之间!";

struct Prompts : ::testing::Test {
    ScriptedUi ui;
    Application app{ui};
    w_mepa* mepa = nullptr;
    void SetUp() override
    {
        sub3::loadDataObjects();
        mepa = app.open<w_mepa>();
    }
    template <class W>
    std::string run(std::function<void(W&)> person)
    {
        ui.onOpen(W(app).className(), [&](Window& w) { person(static_cast<W&>(w)); });
        app.open<W>();
        return app.message.StringParm;
    }
};

// The host's import window as the import year prompt reads it.
class w_sjdr_copy : public Window {
public:
    dw::DataWindow dw_1{*this, "dw_1", "d_sub3_host_list"};
    explicit w_sjdr_copy(Application& app) : Window(app, "w_sjdr_copy", WindowKind::Main) {}
};

} // namespace

TEST_F(Prompts, ChangeYearAnswersTheTypedYearOrTheCurrentOne)
{
    EXPECT_EQ(run<w_lr_year>([](w_lr_year& w) {
                  EXPECT_EQ(w.st_dispcuryear.text(), "2022");
                  EXPECT_EQ(w.sle_year.text(), "2022");
                  w.cb_1.click();
              }),
              "2022");
    EXPECT_EQ(run<w_lr_year>([](w_lr_year& w) {
                  w.sle_year.type("2019");
                  w.cb_exit.click();
              }),
              "2022");

    // A bad year is refused when the edit loses the focus, once, and OK
    // does not answer it; the text stays as typed.
    for (const char* bad : {"2051", "1979", "", "abcd"}) {
        ui.expectMessage(kRange, "系统信息");
        EXPECT_EQ(run<w_lr_year>([&](w_lr_year& w) {
                      w.sle_year.type(bad);
                      w.cb_1.click();
                      EXPECT_TRUE(w.isOpen());
                      EXPECT_EQ(w.sle_year.text(), bad);
                      EXPECT_TRUE(w.sle_year.hasFocus());
                      w.sle_year.type("1980");
                      w.cb_1.click();
                  }),
                  "1980")
            << bad;
    }
    EXPECT_EQ(run<w_lr_year>([](w_lr_year& w) {
                  w.sle_year.type("2050");
                  w.cb_1.click();
              }),
              "2050");
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(Prompts, ImportYearReadsTheHostRowAndChecksOk)
{
    dw::Catalogue::global().addXml(
        R"x(<dataobject name="d_sub3_host_list" style="grid"><column name="item_4" type="char(10)"/></dataobject>)x", "t");
    auto* host = app.open<w_sjdr_copy>();
    host->dw_1.store().insertRow(0);
    host->dw_1.store().insertRow(0);
    host->dw_1.store().setItem(2, "item_4", Value("2015000007"));
    host->dw_1.setRow(2);

    // OK with nothing typed is refused as a bad year, not answered as "";
    // leaving the edit for Cancel then checks it again.
    ui.expectMessage(kRange, "系统信息").expectMessage(kRange, "系统信息");
    EXPECT_EQ(run<w_sjdr_upyear>([](w_sjdr_upyear& w) {
                  EXPECT_EQ(w.title(), "");
                  EXPECT_EQ(w.st_curyy.text(), "数据当前年份：");
                  EXPECT_EQ(w.st_dispcuryear.text(), "2015");
                  EXPECT_EQ(w.sle_year.text(), "");
                  w.cb_1.click();
                  EXPECT_TRUE(w.isOpen());
                  w.cb_exit.click();
              }),
              "2015");
    EXPECT_EQ(run<w_sjdr_upyear>([](w_sjdr_upyear& w) {
                  w.sle_year.type("2016");
                  w.cb_1.click();
              }),
              "2016");
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(Prompts, ChangeCategoryAnswersCodesAlsoOnCancel)
{
    mepa->ddlb_zblb.selectItem(1);
    EXPECT_EQ(run<w_lr_cglb>([](w_lr_cglb& w) {
                  EXPECT_EQ(w.st_dispcurlb.text(), "应用技术");
                  EXPECT_EQ(w.ddlb_1.text(), "应用技术");
                  w.cb_1.click();
              }),
              "1");
    EXPECT_EQ(run<w_lr_cglb>([](w_lr_cglb& w) {
                  w.ddlb_1.chooseItem(3);
                  w.cb_1.click();
              }),
              "3");
    // Cancel answers the current category's code, which the caller takes as no change.
    EXPECT_EQ(run<w_lr_cglb>([](w_lr_cglb& w) {
                  w.ddlb_1.chooseItem(2);
                  w.cb_exit.click();
              }),
              "1");
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(Prompts, WithoutTheMainWindowTheyCloseAndSaySo)
{
    app.close(*mepa);
    ui.expectMessage("w_mepa", "系统提示").expectMessage("w_mepa", "系统提示");
    app.open<w_lr_year>();
    EXPECT_EQ(app.message.StringParm, "");
    app.open<w_lr_year_lb>();
    EXPECT_EQ(app.message.StringParm, "***");
    EXPECT_TRUE(uiDone(ui));
}
