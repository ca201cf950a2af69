// The record detail view on the demo register: the form choice of each
// category, the sections it shows through the entry forms' decoders, and
// that nothing typed into it is kept or written.
#include "records/mepa_fixture.h"

#include <functional>
#include <type_traits>
#include <optional>
#include <string>
#include <vector>

#include "query/register_query_windows.h"
#include "query/w_query_detail.h"
#include "query/w_query_detail_1.h"

namespace {

using namespace tovu;

// Demo records of the three categories.
struct Record {
    // item4 and dqdm together are the key, and each statement in this fixture selects by both.
    // cglb is the category code, which EveryFormChoiceShowsItsSection passes on as the title.
    const char* item4;
    const char* dqdm;
    const char* cglb;
};
constexpr Record kApplied{"2021000001", "370", "1"};
constexpr Record kSoft{"2021000003", "370", "2"};
// The one record here under dqdm 371; the other two share 370.
constexpr Record kBasic{"2021000002", "371", "3"};

class QueryDetailDbTest : public mepa_test::MepaDbTest {
protected:
    void SetUp() override
    {
        if (IsSkipped() || HasFatalFailure()) return;
        MepaDbTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone. The
        // state has to be asked again here, or app() would be used after a set-up that broke off.
        if (IsSkipped() || HasFatalFailure()) return;
        registerQueryWindows(app());
    }

    // Opens the view on a record as the query window does (`title` the
    // category it passes) and lets `body` look at it.
    template <class W = w_query_detail>
    void detail(const Record& r, const std::string& title, const std::function<void(std::type_identity_t<W>&)>& body)
    {
        // The fields are filled by position: category title, item4, dqdm, an empty one, the name
        // and another empty one. The name is made up from the key, 成果2021000001 for kApplied, and
        // has to come out again in sle_2.
        str_parm p{title, r.item4, r.dqdm, "", "成果" + std::string(r.item4), ""};
        const std::string name = std::is_same_v<W, w_query_detail> ? "w_query_detail" : "w_query_detail_1";
        // The handler has to be in place before openWithParm, and it holds body by reference, so
        // it must run before this method returns. The name registered here has to belong to W,
        // because the static_cast below checks nothing.
        ui.onOpen(name, [&](Window& w) {
            auto& d = static_cast<W&>(w);
            body(d);
            // A body may close the window itself, as NothingTypedIsKeptOrWritten does through
            // cb_close; the check prevents a second close.
            if (d.isOpen()) app().close(d);
        });
        app().openWithParm<W>(p);
    }
    // W has to be named in the call: type_identity_t keeps it from being deduced from body, and
    // without a name it falls back to w_query_detail.
    void earlier(const Record& r, const std::string& title, const std::function<void(w_query_detail_1&)>& body)
    {
        detail<w_query_detail_1>(r, title, body);
    }
    // Puts a value under the record's key and commits it, so that a view opened afterwards reads
    // it. A null Value() stores NULL. The assertion leaves this helper alone on failure; the
    // calling test carries on.
    void setStored(const Record& r, const std::string& column, const Value& v)
    {
        // A placeholder cannot stand for a column name, so the column is joined into the statement
        // and must be a literal from the test. The value and both key parts are bound.
        ASSERT_EQ(db().execute("UPDATE tovu SET " + column + " = ? WHERE item_4 = ? AND item_dqdm = ?",
                               {v, Value(r.item4), Value(r.dqdm)}),
                  0)
            << db().sqlErrText();
        db().commit();
    }
    // Reads the table itself and not a buffer of the view. NULL comes back as the text <null>, the
    // same marker that item() uses, so the two can be compared directly.
    std::string stored(const Record& r, const std::string& column)
    {
        return value("SELECT " + column + " FROM tovu WHERE item_4 = ? AND item_dqdm = ?", {Value(r.item4), Value(r.dqdm)});
    }
    // Looks at row 1 of the buffer. NULL becomes <null> and so stays distinct from an empty string
    // and from the blank that some boxes hold.
    static std::string item(dw::DataWindow& dw, const std::string& column) { return dw.store().getItem(1, column).str("<null>"); }
    // The names come in the order of d.forms(), and the expected lists are compared as vectors, so
    // a changed order fails as surely as a missing button.
    static std::vector<std::string> shownButtons(w_query_detail& d)
    {
        std::vector<std::string> out;
        for (const auto& f : d.forms())
            if (f.button->visible()) out.push_back(f.button->name());
        return out;
    }
};

TEST_P(QueryDetailDbTest, TheCategoryChoosesTheButtonsAndTheOverview)
{
    // Title "1" is the one that gives this set. It has rb_2, rb_4, rb_9 and rb_5, where the other
    // set has rb_8 and rb_5_jcll.
    const std::vector<std::string> applied{"rb_1", "rb_2", "rb_4", "rb_9", "rb_7", "rb_3", "rb_5", "rb_6", "rb_jdzs"};
    const std::vector<std::string> others{"rb_1", "rb_8", "rb_7", "rb_3", "rb_5_jcll", "rb_6", "rb_jdzs"};
    struct Case {
        Record record;
        std::string title;
        std::vector<std::string> buttons;
        std::string overview, suffix;
    };
    // The title decides, not the category stored in the record: the last case opens the applied
    // record with an empty title and must get the buttons and overview of the others.
    const Case cases[] = {
        {kApplied, "1", applied, "d_tovu_cggk", ""},
        {kSoft, "2", others, "d_tovu_cggk_jcll", "_jcll"},
        {kBasic, "3", others, "d_tovu_cggk_jcll", "_jcll"},
        // An earlier query window passes its query type, or nothing.
        {kApplied, "", others, "d_tovu_cggk_jcll", "_jcll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record.item4) + " '" + c.title + "'");
        detail(c.record, c.title, [&](w_query_detail& d) {
            EXPECT_EQ(d.title(), "查询结果详细显示");
            EXPECT_EQ(shownButtons(d), c.buttons);
            EXPECT_TRUE(d.rb_1.checked());
            EXPECT_FALSE(d.cb_print.visible());
            EXPECT_FALSE(d.cb_help.visible());
            EXPECT_EQ(d.sle_2.text(), "成果" + std::string(c.record.item4));
            // dwn names the chosen form and must agree with the data object really set in dw_1.
            // EveryFormChoiceShowsItsSection relies on that when it looks up the expected row
            // count by dwn.
            EXPECT_EQ(d.dwn, c.overview);
            EXPECT_EQ(d.dw_1.store().dataObjectName(), c.overview);
            // The page objects follow the overview's suffix: title "2" expects
            // d_tovu_cggk_13_jcll, title "1" plain d_tovu_cggk_13.
            EXPECT_EQ(d.dw_13.store().dataObjectName(), "d_tovu_cggk_13" + c.suffix);
            EXPECT_EQ(d.dw_13_1.store().dataObjectName(), "d_tovu_cggk_13_1" + c.suffix);
            // The comparisons below read row 1, so a missing row ends the body here. That leaves
            // the lambda alone; detail() still closes the window and the next case runs.
            ASSERT_EQ(d.dw_1.rowCount(), 1);
            // The pages show the row of dw_1, not a retrieval of their own.
            EXPECT_EQ(d.dw_13.rowCount(), 1);
            EXPECT_EQ(item(d.dw_13, "item_13"), stored(c.record, "item_13"));
            EXPECT_EQ(item(d.dw_13_1, "item_13_1"), stored(c.record, "item_13_1"));
            EXPECT_TRUE(d.dw_1.visible());
            EXPECT_TRUE(d.tab_1.visible());
            // dw_2 and tab_2 belong to rb_jdzs and must stay hidden until it is chosen.
            EXPECT_FALSE(d.dw_2.visible());
            EXPECT_FALSE(d.tab_2.visible());
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryDetailDbTest, EveryFormChoiceShowsItsSection)
{
    struct List {
        const char* object;
        const char* table;
    };
    // These four sections list lines from a table of their own, so their row count depends on the
    // data. The first column is the data object, the second the table to count in.
    const List lists[] = {{"d_tovu_zyyzry", "cgwcr"}, {"d_tovu_jdwyhmd", "jdwyhmd"}, {"d_tovu_hzwcdw", "cgwcdw"}, {"d_tovu_zlqk", "zlqk"}};
    for (const Record& r : {kApplied, kSoft, kBasic}) {
        SCOPED_TRACE(r.item4);
        // The title is the record's own category, so each record is taken through the button set
        // meant for it.
        detail(r, r.cglb, [&](w_query_detail& d) {
            for (const auto& f : d.forms()) {
                // forms() also holds the buttons of the other category sets; hidden ones are
                // passed over.
                if (!f.button->visible()) continue;
                SCOPED_TRACE(f.button->name());
                f.button->click();
                EXPECT_TRUE(f.button->checked());
                // rb_jdzs swaps the whole display: dw_1 and its pages go, dw_2 and its pages come.
                // The checks further down describe the opposite state, hence the continue.
                if (f.button == &d.rb_jdzs) {
                    EXPECT_FALSE(d.dw_1.visible());
                    EXPECT_FALSE(d.tab_1.visible());
                    EXPECT_TRUE(d.dw_2.visible());
                    EXPECT_TRUE(d.tab_2.visible());
                    // The four pages show the header's row.
                    EXPECT_EQ(d.dw_2.rowCount(), 1);
                    EXPECT_EQ(item(d.dw_2, "item_301"), stored(r, "item_301"));
                    EXPECT_EQ(item(d.dw_303, "item_303"), stored(r, "item_303"));
                    EXPECT_EQ(item(d.dw_13_2, "item_13_2"), stored(r, "item_13_2"));
                    continue;
                }
                EXPECT_TRUE(d.dw_1.visible());
                EXPECT_FALSE(d.dw_2.visible());
                EXPECT_FALSE(d.tab_2.visible());
                // The pages in tab_1 go with the overview alone, so any other form has to hide
                // them while dw_1 stays.
                EXPECT_EQ(d.tab_1.visible(), f.button == &d.rb_1);
                EXPECT_EQ(d.dw_1.store().dataObjectName(), d.dwn);
                // A form that shows the record itself has exactly one row. For a list object the
                // number of lines under the record's key replaces the 1, and it may be 0: an empty
                // list must then show no row.
                long expected = 1;
                for (const List& l : lists)
                    if (d.dwn == l.object)
                        expected = count(std::string("SELECT count(*) FROM ") + l.table + " WHERE item_4 = ? AND item_dqdm = ?",
                                         {Value(r.item4), Value(r.dqdm)});
                EXPECT_EQ(d.dw_1.rowCount(), expected);
            }
            // Back to the overview: its pages come back with it.
            d.rb_1.click();
            EXPECT_TRUE(d.tab_1.visible());
            EXPECT_EQ(item(d.dw_13, "item_13"), stored(r, "item_13"));
        });
    }
}

TEST_P(QueryDetailDbTest, SectionsDecodeAsTheEntryFormsLoad)
{
    // The values are chosen to reach the decoders' edge cases: a NULL, more keywords than boxes,
    // codes with and without a closing semicolon. They must be stored before the view opens,
    // because it decodes what it loads.
    setStored(kApplied, "item_1", Value());
    setStored(kApplied, "item_14", Value("a;b;c;d;e;f"));
    setStored(kApplied, "item_125", Value("03;20;"));
    setStored(kApplied, "item_123", Value("5;"));
    setStored(kApplied, "item_126", Value("02;"));
    setStored(kApplied, "item_62", Value("3"));
    setStored(kApplied, "item_163", Value("0"));
    setStored(kApplied, "item_32_1", Value("1"));
    setStored(kApplied, "hzzhfs", Value("1;3;"));
    // The overview is already chosen on opening, so its fields are checked before any button is
    // pressed.
    detail(kApplied, "1", [&](w_query_detail& d) {
        // item_1 is NULL in the table, and the overview shows "1" in its place.
        EXPECT_EQ(item(d.dw_1, "item_1"), "1");
        // Six keywords meet five boxes: a to d take one each, and the fifth receives the rest,
        // "e;f".
        EXPECT_EQ(item(d.dw_1, "ztc4"), "d");
        EXPECT_EQ(item(d.dw_1, "ztc5"), "e;f");  // no keyword is lost
        // "03;20;" ticks hydm3 and hydm20. The unticked hydm1 holds a blank and not "0", so the
        // three joined read "11 ".
        EXPECT_EQ(item(d.dw_1, "hydm3") + item(d.dw_1, "hydm20") + item(d.dw_1, "hydm1"), "11 ");
        // Stored as "5;", shown without the separator.
        EXPECT_EQ(item(d.dw_1, "item_123"), "5");
        d.rb_2.click();
        // "02;" ticks ktly2 and leaves ktly1 at "0"; unlike the hydm boxes, an unticked ktly box
        // is not blank.
        EXPECT_EQ(item(d.dw_1, "ktly2"), "1");
        EXPECT_EQ(item(d.dw_1, "ktly1"), "0");
        EXPECT_EQ(item(d.dw_1, "dfjhbs"), "部门计划");
        d.rb_5.click();
        // item_62 holds the single code 3, which sets dwsx3 and clears dwsx1, giving "10".
        EXPECT_EQ(item(d.dw_1, "dwsx3") + item(d.dw_1, "dwsx1"), "10");
        // item_163 is "0", and that is the second choice: kyzzqy1 reads "0" and kyzzqy2 "1".
        EXPECT_EQ(item(d.dw_1, "kyzzqy1") + item(d.dw_1, "kyzzqy2"), "01");
        d.rb_4.click();
        // A bare "1" is no code of the reasons: no box ticks.
        for (const char* box : {"nouse1", "nouse2", "nouse3", "nouse4", "nouse5"}) EXPECT_EQ(item(d.dw_1, box), "0") << box;
        // "1;3;" ticks the first and third box and leaves the second at "0".
        EXPECT_EQ(item(d.dw_1, "hzzhfs1") + item(d.dw_1, "hzzhfs2") + item(d.dw_1, "hzzhfs3"), "101");
    });
    // The same record through the forms of the other categories.
    detail(kApplied, "2", [&](w_query_detail& d) {
        // rb_8 and rb_5_jcll replace rb_2 and rb_5 under this title, yet the stored "02;" and "3"
        // must tick the same boxes.
        d.rb_8.click();
        EXPECT_EQ(item(d.dw_1, "ktly2"), "1");
        d.rb_5_jcll.click();
        EXPECT_EQ(item(d.dw_1, "dwsx3"), "1");
    });
}

TEST_P(QueryDetailDbTest, PropertyKindsDecideThePatentAndSoftwareObjects)
{
    struct Case {
        // An empty optional stands for NULL, which is shown as <null>, whereas an empty string
        // stays empty. Both tick nothing.
        std::optional<std::string> item51;
        std::string shownItem51;  // after the load
        std::string boxes;        // zscqxz1, zscqxz2, zscqxz3
        // In each case below patents goes with the first box and software with the second; the
        // third box brings up neither group.
        bool patents, software;
    };
    // A bare "2" or "4" is turned into "1;" on loading and then counts as the first kind. With its
    // semicolon, "2;" stays as it is and ticks nothing. Bare "1", "3" and "9" keep their text and
    // still tick their box.
    const Case cases[] = {
        {"1;", "1;", "100", true, false},
        {"3;", "3;", "010", false, true},
        {"9;", "9;", "001", false, false},
        {"1;3;", "1;3;", "110", true, true},
        {"1;9;", "1;9;", "101", true, false},
        {"3;9;", "3;9;", "011", false, true},
        {"1;3;9;", "1;3;9;", "111", true, true},
        {"2", "1;", "100", true, false},
        {"4", "1;", "100", true, false},
        {"2;", "2;", "000", false, false},
        {"1", "1", "100", true, false},
        {"3", "3", "010", false, true},
        {"9", "9", "001", false, false},
        {"", "", "000", false, false},
        {std::nullopt, "<null>", "000", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item51.value_or("<null>"));
        setStored(kApplied, "item_51", c.item51 ? Value(*c.item51) : Value());
        detail(kApplied, "1", [&](w_query_detail& d) {
            // item_51 is decoded on the form behind rb_4, so that form has to be chosen first.
            d.rb_4.click();
            dw::DataStore& ds = d.dw_1.store();
            EXPECT_EQ(item(d.dw_1, "item_51"), c.shownItem51);
            std::string boxes;
            // Whatever is not "1", be it "0", a blank or NULL, counts as unticked here.
            for (const char* b : {"zscqxz1", "zscqxz2", "zscqxz3"}) boxes += item(d.dw_1, b) == "1" ? "1" : "0";
            EXPECT_EQ(boxes, c.boxes);
            // Visibility is asked for row 1, since it depends on the data in the row and not just
            // on the object's definition.
            for (const char* o : {"t_14", "item_51_2", "t_16", "item_51_3", "t_17"}) EXPECT_EQ(ds.isVisible(o, 1), c.patents) << o;
            for (const char* o : {"t_18", "item_52", "item_53", "item_52_b", "item_53_b"})
                EXPECT_EQ(ds.isVisible(o, 1), c.software) << o;
        });
        // The load changes the buffer alone: a record shown as "1;" still has its "2" in the
        // table.
        EXPECT_EQ(stored(kApplied, "item_51"), c.item51.value_or("<null>"));
    }
}

TEST_P(QueryDetailDbTest, NothingTypedIsKeptOrWritten)
{
    // Both values are read before the view opens, so the closing checks compare against the state
    // before any typing.
    const std::string name = stored(kApplied, "item_3");
    const std::string bulletin = stored(kApplied, "item_13");
    detail(kApplied, "1", [&](w_query_detail& d) {
        d.dw_1.typeText(1, "item_3", "改过的名称");
        // acceptText is the moment typed text would pass into the buffer. Without it the next
        // check would hold even in a view that keeps edits.
        d.dw_1.acceptText();
        EXPECT_EQ(item(d.dw_1, "item_3"), name);
        d.tab_1.chooseTab(2);
        d.dw_13.typeText(1, "item_13", "改过的公报");
        d.dw_13.acceptText();
        EXPECT_EQ(item(d.dw_13, "item_13"), bulletin);
        // The page shows dw_1's row, so an edit kept on the page could surface there as well.
        EXPECT_EQ(item(d.dw_1, "item_13"), bulletin);
        d.rb_4.click();
        const std::string box = item(d.dw_1, "zscqxz3");
        // The opposite of the present value is typed, "0" over "1" or "1" over anything else, so
        // that a kept edit cannot look like the old value.
        d.dw_1.typeText(1, "zscqxz3", box == "1" ? "0" : "1");
        d.dw_1.acceptText();
        EXPECT_EQ(item(d.dw_1, "zscqxz3"), box);
        // Closing is the last chance for the view to save, which is why the table is read again
        // after the body.
        d.cb_close.click();
        EXPECT_FALSE(d.isOpen());
    });
    EXPECT_EQ(stored(kApplied, "item_3"), name);
    EXPECT_EQ(stored(kApplied, "item_13"), bulletin);
}

TEST_P(QueryDetailDbTest, TheEarlierWindowHasItsOwnFormSet)
{
    std::vector<std::string> keys;
    // Takes the place of the application's help lookup: it notes the key asked for, leaves the
    // text in v_help and returns 1. The key proves which window asked, the text is followed into
    // w_help.
    app().f_open_title = [&](Application& a, const std::string& key) {
        keys.push_back(key);
        a.v_help = "说明";
        return 1;
    };
    std::vector<std::string> shown;
    app().registerWindowClass("w_help", [](Application& a) { return std::make_unique<mepa_test::StandIn>(a, "w_help"); });
    // The counterpart to the undecoded first-unit form below: a decoder would turn this 3 into a
    // tick in dwsx3, but the earlier window must leave it at "0".
    setStored(kSoft, "item_62", Value("3"));
    struct Case {
        Record record;
        std::string title;
        std::vector<std::string> buttons;
        std::string overview;
    };
    // For title "2" the earlier window keeps rb_5 where the current one has rb_5_jcll.
    const Case cases[] = {
        {kApplied, "1", {"rb_1", "rb_2", "rb_4", "rb_9", "rb_7", "rb_3", "rb_5", "rb_6", "rb_jdzs"}, "d_tovu_cggk"},
        {kSoft, "2", {"rb_1", "rb_8", "rb_7", "rb_3", "rb_5", "rb_6", "rb_jdzs"}, "d_tovu_cggk_jcll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        earlier(c.record, c.title, [&](w_query_detail_1& d) {
            EXPECT_EQ(shownButtons(d), c.buttons);
            EXPECT_FALSE(d.rb_5_jcll.visible());
            EXPECT_EQ(d.rb_jdzs.text(), "鉴定证书内容");
            EXPECT_EQ(d.dw_1.store().dataObjectName(), c.overview);
            EXPECT_EQ(item(d.dw_13, "item_13"), stored(c.record, "item_13"));
            // rb_2 is among the buttons of title "1" alone.
            if (c.title == "1") {
                d.rb_2.click();
                EXPECT_EQ(d.dw_1.store().dataObjectName(), "d_tovu_lxpjjl_query");
                EXPECT_EQ(d.dw_1.rowCount(), 1);
                EXPECT_EQ(item(d.dw_1, "item_306"), stored(c.record, "item_306"));
            }
            // One first-unit form for every category, not decoded.
            d.rb_5.click();
            EXPECT_EQ(d.dw_1.store().dataObjectName(), "d_tovu_dywcdw");
            EXPECT_EQ(item(d.dw_1, "dwsx3"), "0");
            EXPECT_TRUE(d.cb_help.visible());
            // Must be registered before cb_help is pressed, since the press opens w_help. The
            // handler notes the string passed to the window and then closes it.
            ui.onOpen("w_help", [&](Window& w) {
                shown.push_back(app().message.StringParm);
                app().close(w);
            });
            d.cb_help.click();
        });
    }
    // One help request per case, both under the earlier window's own name.
    EXPECT_EQ(keys, (std::vector<std::string>{"w_query_detail_1", "w_query_detail_1"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"说明", "说明"}));
}

TEST_P(QueryDetailDbTest, TheEarlierWindowDecodesByItsOwnCodeLists)
{
    // These three columns are the same for all cases. In the overview a NULL item_1 stays <null>
    // and "5;" keeps its semicolon, unlike in the current window; the overflowing keywords are
    // still gathered in ztc5.
    setStored(kApplied, "item_1", Value());
    setStored(kApplied, "item_123", Value("5;"));
    setStored(kApplied, "item_14", Value("a;b;c;d;e;f"));
    struct Case {
        const char* button;
        const char* column;
        const char* stored;
        std::vector<std::string> ticked;
    };
    // Codes lose their leading zero in the box name: "01;09;" ticks hydm1 and hydm9. A code
    // without a box in this window is passed over while its neighbours still count, so "11;12;"
    // ticks gxjsdm11 alone and "1;4;" nouse1 alone.
    const Case cases[] = {
        {"rb_1", "item_125", "01;09;", {"hydm1", "hydm9"}},
        {"rb_1", "item_125", "06;13;21;", {}},  // no box, or not in the earlier list
        {"rb_1", "item_124_1", "11;12;", {"gxjsdm11"}},
        {"rb_2", "item_126", "01;10;", {"ktly1", "ktly10"}},
        {"rb_2", "item_126", "04;19;", {}},  // the current "other" box stays unticked
        {"rb_4", "item_32_1", "9;", {}},     // not shown in the box of another code
        {"rb_4", "item_32_1", "1;4;", {"nouse1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.stored);
        // The record is shared by all cases, so the four code lists are emptied first; otherwise a
        // tick left from the previous case could show. The case's own column must be set after
        // this.
        for (const char* column : {"item_125", "item_124_1", "item_126", "item_32_1"}) setStored(kApplied, column, Value(""));
        setStored(kApplied, c.column, Value(c.stored));
        earlier(kApplied, "1", [&](w_query_detail_1& d) {
            // The overview is up already on opening. Another button is looked up by name, and the
            // cast relies on that name belonging to a RadioButton.
            if (std::string(c.button) != "rb_1") static_cast<RadioButton*>(d.control(c.button))->click();
            std::vector<std::string> ticked;
            // Columns are numbered from 1, and ticks are gathered in column order, which the
            // expected lists have to follow.
            for (int i = 1; i <= d.dw_1.store().columnCount(); ++i) {
                const std::string name = d.dw_1.store().columnName(i);
                // A box is a column whose name starts with one of the families and has no
                // underscore. Scanning all of them also catches a tick in a box the case does not
                // name.
                for (const char* family : {"hydm", "gxjsdm", "ktly", "nouse"})
                    if (name.rfind(family, 0) == 0 && name.find('_') == std::string::npos && item(d.dw_1, name) == "1")
                        ticked.push_back(name);
            }
            EXPECT_EQ(ticked, c.ticked);
            if (std::string(c.button) == "rb_1") {
                EXPECT_EQ(item(d.dw_1, "ztc5"), "e;f");
                EXPECT_EQ(item(d.dw_1, "item_1"), "<null>");
                EXPECT_EQ(item(d.dw_1, "item_123"), "5;");
            }
            if (std::string(c.button) == "rb_2") {
                EXPECT_EQ(item(d.dw_1, "dfjhbs"), " ");
            }
        });
    }
}

// A record another clerk deleted after the list was read: the view says so
// and does not open, in both forms of the window.
TEST_P(QueryDetailDbTest, ARecordDeletedMeanwhileIsNotShown)
{
    // The deletion goes through a second connection, as another clerk's would, and must be
    // committed before the views are opened.
    auto other = connectAgain();
    ASSERT_EQ(other->execute("DELETE FROM tovu WHERE item_4 = ? AND item_dqdm = ?", {Value(kSoft.item4), Value(kSoft.dqdm)}),
              0);
    ASSERT_EQ(other->commit(), 0);
    // No handler for the windows: one that opened would fail the script.
    const str_parm p{"2", kSoft.item4, kSoft.dqdm, "", "区域发展规划", ""};
    // The message has to be expected before the window is opened, and each of the two openings
    // uses up one.
    ui.expectMessage("登记号为2021000003的成果已不在登记库中", "系统提示信息");
    app().openWithParm<w_query_detail>(p);
    ui.expectMessage("登记号为2021000003的成果已不在登记库中", "系统提示信息");
    app().openWithParm<w_query_detail_1>(p);
    EXPECT_EQ(app().findWindow("w_query_detail"), nullptr);
    EXPECT_EQ(app().findWindow("w_query_detail_1"), nullptr);
    EXPECT_TRUE(uiDone(ui));
    // A record that is there opens as before.
    bool shown = false;
    // shown turns true only if the body runs and finds the right key, so a view that failed to
    // open could not pass unnoticed.
    detail(kApplied, "1", [&](w_query_detail& d) { shown = item(d.dw_1, "item_4") == kApplied.item4; });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(uiDone(ui));
}

// Parameterised tests run only once the suite is instantiated; without this line none of the above
// would be executed.
TOVU_INSTANTIATE_DB_TEST(QueryDetailDbTest);

} // namespace
