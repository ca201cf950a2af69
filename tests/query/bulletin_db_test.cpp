// The bulletin: the item chooser storing table gbitem, and the writer
// turning the query list into the GBK text file.
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <thread>

#include "query/w_gen_gbtxtnew.h"
#include "query/w_sele_gbitem.h"
#include "query_fixture.h"
#include "runtime/text/gbk.h"

namespace query_test {
namespace {

// The shared transaction, refusing an INSERT that contains `refuse`.
class InsertRefused : public Transaction {
public:
    // Holds a share of the wrapped transaction, so it stays alive when app().sqlca is replaced by
    // this wrapper.
    InsertRefused(std::shared_ptr<Transaction> t, std::string refuse) : t_(std::move(t)), refuse_(std::move(refuse)) {}
    bool connected() const override { return t_->connected(); }
    SqlDialect dialect() const override { return t_->dialect(); }
    std::string displayUrl() const override { return t_->displayUrl(); }
    void disconnect() override { t_->disconnect(); }
    long execute(std::string_view sql, const std::vector<Value>& params) override
    {
        // Looks at the bound values, not the SQL text, and a value must equal refuse_ whole. The
        // DELETE before the inserts and any other statement pass through.
        if (sql.rfind("INSERT", 0) == 0)
            for (const Value& p : params)
                if (p.str() == refuse_) {
                    // The wrapped transaction never sees the refused INSERT, so the failure is set
                    // on the wrapper itself.
                    setStatus(-1, 0, "insert refused");
                    return -1;
                }
        return pass(t_->execute(sql, params));
    }
    long selectInto(std::string_view sql, const std::vector<Value>& params, std::vector<Value>& into) override
    {
        return pass(t_->selectInto(sql, params, into));
    }
    long query(std::string_view sql, const std::vector<Value>& params, ResultSet& out) override
    {
        return pass(t_->query(sql, params, out));
    }
    std::unique_ptr<Cursor> openCursor(std::string_view sql, const std::vector<Value>& params) override
    {
        auto c = t_->openCursor(sql, params);
        // openCursor returns no code, so the status is taken from the wrapped transaction's
        // sqlCode().
        pass(t_->sqlCode());
        return c;
    }
    long lockTable(std::string_view table, int waitMs) override { return pass(t_->lockTable(table, waitMs)); }
    long commit() override { return pass(t_->commit()); }
    long rollback() override { return pass(t_->rollback()); }

private:
    // Copies the wrapped transaction's status to the wrapper. Callers read the code, row count and
    // error text from the object they hold, and without this they would see stale values.
    long pass(long code)
    {
        setStatus(code, t_->sqlNRows(), t_->sqlErrText());
        return code;
    }
    std::shared_ptr<Transaction> t_;
    std::string refuse_;
};

class BulletinDbTest : public QueryDbTest {
protected:
    void SetUp() override
    {
        QueryDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The values are picked for their formatting: a code list ending in a semicolon, an amount
        // with one decimal that is written as 12,345.60, and a text long enough to wrap.
        exec("UPDATE tovu SET item_13 = ?, item_21 = '1', item_125 = '01;02;', item_141 = 12345.6, "
             "item_121 = ? WHERE item_4 = '2019000001'",
             {Value(body()), Value(Date(2019, 5, 7))});
        exec("DELETE FROM zdxx WHERE zddm IN ('item_21', 'item_125')");
        exec("INSERT INTO zdxx (zddm, xxdm, xxmc) VALUES ('item_21', '1', '自选'), ('item_125', '01', '农业'), "
             "('item_125', '02', '林业')");
        exec("DELETE FROM userid");
        // The blanks around the unit name must not reach the file, which expects 农科院 directly
        // after the label's own two blanks.
        exec("INSERT INTO userid (unit_code, unit_name) VALUES ('001', ' 农科院 ')");
        // The second person has no name and must leave no empty place: the line reads 张三、李四.
        exec("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180) VALUES ('2019000001', '001', 1, ' 张三 '), "
             "('2019000001', '001', 2, NULL), ('2019000001', '001', 3, '李四')");
        exec("INSERT INTO zlqk (item_4, item_dqdm, item_no, patent_no, patent_name) VALUES "
             "('2019000001', '001', 1, 'ZL1', '装置'), ('2019000001', '001', 2, 'ZL2', '方法')");
        ASSERT_EQ(db().commit(), 0);
    }

    void exec(const std::string& sql, const std::vector<Value>& params = {})
    {
        // 100 means that no row was met, as when a DELETE finds the table empty, and is no failure
        // here.
        const long rc = db().execute(sql, params);
        ASSERT_TRUE(rc == 0 || rc == 100) << sql << ": " << db().sqlErrText();
    }

    // A bulletin text whose 84th byte (after the four-blank indent) is the
    // lead byte 0x81 of 丂.
    static std::string body()
    {
        // With the indent the first line takes 4 + 1 + 40 * 2 = 85 bytes, and the other five
        // characters make a second line of 10.
        std::string s = "A";
        for (int i = 0; i < 45; ++i) s += "丂";
        return s;
    }

    void storeItems(const std::vector<std::pair<std::string, std::string>>& items)
    {
        exec("DELETE FROM gbitem");
        int n = 0;
        for (const auto& [key, caption] : items) {
            char xh[16];
            // Zero-padded to three digits because storedKeys sorts by xh: as text, 10 would come
            // before 2, but 010 comes after 002.
            std::snprintf(xh, sizeof xh, "%03d", ++n);
            exec("INSERT INTO gbitem (zddm, zbmc, xh) VALUES (?, ?, ?)", {Value(key), Value(caption), Value(std::string(xh))});
        }
        ASSERT_EQ(db().commit(), 0);
    }

    std::vector<std::string> storedKeys()
    {
        ResultSet rs;
        db().query("SELECT zddm, xh FROM gbitem ORDER BY xh", {}, rs);
        // Ends the transaction the SELECT may have begun, so the read holds nothing open for later
        // statements.
        db().rollback();
        std::vector<std::string> out;
        for (const auto& r : rs.rows) out.push_back(r[1].str() + " " + r[0].str());
        return out;
    }

    // Runs `body` in the tool window `name`, opened from the query window
    // after a search of 2019 in category 1, narrowed to record 2019000001.
    template <class W>
    void inTool(const std::string& name, CommandButton w_query::*button, const std::function<void(W&)>& body)
    {
        // Registered before the click, as the tool window opens while the click is handled. The
        // cast is unchecked: W must be the class of the window called name.
        ui.onOpen(name, [&](Window& w) { body(static_cast<W&>(w)); });
        run([&](w_query& q) {
            search(q, "2019", "2019", 1);
            q.dw_1.store().setFilter("item_4 = '2019000001'");
            q.dw_1.store().filter();
            // A failed assertion leaves just this lambda, so the tool button is not clicked.
            ASSERT_EQ(q.dw_1.rowCount(), 1);
            (q.*button).click();
        });
    }

    static std::vector<std::string> keysOf(dw::DataWindow& list)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= list.rowCount(); ++r) out.push_back(list.store().getItem(r, "zddm").str());
        return out;
    }

    static long rowOf(dw::DataWindow& list, const std::string& key)
    {
        for (long r = 1; r <= list.rowCount(); ++r)
            if (list.store().getItem(r, "zddm").str() == key) return r;
        // Rows count from 1, so 0 can stand for a key that is not in the list.
        return 0;
    }

    // Moves the rows of the keys, in this order, to the chosen list.
    static void choose(w_sele_gbitem& w, const std::vector<std::string>& keys)
    {
        for (const std::string& k : keys) {
            // Looked up anew for each key, since every move shifts the rows below it.
            const long r = rowOf(w.dw_1, k);
            ASSERT_GT(r, 0) << k;
            // Row 0 clears the whole selection. Moving one row at a time gives the order of keys
            // rather than that of the offered list.
            w.dw_1.selectRow(0, false);
            w.dw_1.selectRow(r, true);
            w.chooser.wf_change_buffer(w.dw_1, w.dw_selected);
        }
    }
};

TEST_P(BulletinDbTest, ChooserOffersEveryFieldOnceThenTheFixedItems)
{
    // item_gone is no field of the register, yet as a stored key it must still appear among the
    // chosen ones.
    storeItems({{"item_180", "主要人员"}, {"item_gone", "旧项目"}});
    inTool<w_sele_gbitem>("w_sele_gbitem", &w_query::cb_selefd, [&](w_sele_gbitem& w) {
        const auto avail = keysOf(w.dw_1);
        EXPECT_EQ(std::set<std::string>(avail.begin(), avail.end()).size(), avail.size()) << "a key offered twice";
        EXPECT_EQ(rowOf(w.dw_1, "item_180"), 0);  // stored, so not offered
        EXPECT_GT(rowOf(w.dw_1, "item_170"), 0);
        EXPECT_EQ(avail.back(), "item_no");
        EXPECT_EQ(keysOf(w.dw_selected), (std::vector<std::string>{"item_180", "item_gone"}));
        EXPECT_EQ(w.dw_1.store().getItem(1, "zdmc").str(), "单位代码");  // the label without its blanks
        w.cb_3.click();  // 重选: everything offered again, nothing chosen
        EXPECT_GT(rowOf(w.dw_1, "item_180"), 0);
        EXPECT_EQ(w.dw_selected.rowCount(), 0);
        ui.expectMessage("请选择要生成的成果公报字段项目! ", "错误!");
        // Confirming an empty choice brings the message and leaves the window open; cb_2 then
        // closes it, and the stored rows must be unchanged although the chosen list was cleared.
        w.cb_1.click();
        EXPECT_TRUE(w.isOpen());
        w.cb_2.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(storedKeys(), (std::vector<std::string>{"001 item_180", "002 item_gone"}));
}

TEST_P(BulletinDbTest, ChooserStoresTheChoiceInOrderOrNothingOnFailure)
{
    storeItems({{"item_3", "成果名称"}});
    // A refused insert leaves the earlier choice whole and the window open.
    app().sqlca = std::make_shared<InsertRefused>(app().sqlca, "item_170");
    inTool<w_sele_gbitem>("w_sele_gbitem", &w_query::cb_selefd, [&](w_sele_gbitem& w) {
        // The chosen list is now item_3, item_no, item_170, item_dqdm. The refused key is third,
        // so a store that kept the inserts made before it would show up in storedKeys.
        choose(w, {"item_no", "item_170", "item_dqdm"});
        ui.expectMessage("公报数据项未能保存", "错误!");
        w.cb_1.click();
        EXPECT_TRUE(w.isOpen());
        w.cb_2.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(storedKeys(), (std::vector<std::string>{"001 item_3"}));

    // A fresh connection replaces the refusing wrapper, so the same choice now goes through.
    app().sqlca = connectAgain();
    inTool<w_sele_gbitem>("w_sele_gbitem", &w_query::cb_selefd, [&](w_sele_gbitem& w) {
        choose(w, {"item_no", "item_170", "item_dqdm"});
        w.cb_1.click();
        EXPECT_FALSE(w.isOpen());
    });
    EXPECT_TRUE(uiDone(ui));
    // The earlier choice was loaded into the chosen list, so item_3 keeps the first place and the
    // new keys follow it.
    EXPECT_EQ(storedKeys(), (std::vector<std::string>{"001 item_3", "002 item_no", "003 item_170", "004 item_dqdm"}));
}

// A choice stored while another clerk's is being stored waits for it and
// then replaces the table whole, instead of colliding with its rows.
TEST_P(BulletinDbTest, AChoiceStoredWhileAnotherIsStoredReplacesItWhole)
{
    storeItems({{"item_3", "成果名称"}});
    // The other clerk's choice, written but not yet committed.
    ASSERT_GE(db().execute("DELETE FROM gbitem"), 0);
    ASSERT_EQ(db().execute("INSERT INTO gbitem (zddm, zbmc, xh) VALUES ('item_170', '他人的选择', '001')"), 0);
    // The commit must come from a second thread, because the click on cb_1 blocks this one until
    // the other clerk's rows are released.
    std::jthread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        db().commit();
    });
    inTool<w_sele_gbitem>("w_sele_gbitem", &w_query::cb_selefd, [&](w_sele_gbitem& w) {
        // The uncommitted rows are not visible to the window: it shows item_3 as chosen and still
        // offers item_170.
        choose(w, {"item_no", "item_170"});
        w.cb_1.click();
        EXPECT_FALSE(w.isOpen());
    });
    // Joined before storedKeys, which uses the same db() connection as the thread.
    other.join();
    EXPECT_TRUE(uiDone(ui));
    // The other clerk's item_170 is gone and the key stands once, at the place this choice gave
    // it.
    EXPECT_EQ(storedKeys(), (std::vector<std::string>{"001 item_3", "002 item_no", "003 item_170"}));
}

TEST_P(BulletinDbTest, ChooserStoresIntoAnEmptyTable)
{
    storeItems({});  // a new register: gbitem holds no row
    inTool<w_sele_gbitem>("w_sele_gbitem", &w_query::cb_selefd, [&](w_sele_gbitem& w) {
        // An empty table must open as an empty choice, and numbering then starts at 001.
        EXPECT_EQ(w.dw_selected.rowCount(), 0);
        choose(w, {"item_3", "item_no"});
        w.cb_1.click();
        EXPECT_FALSE(w.isOpen());
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(storedKeys(), (std::vector<std::string>{"001 item_3", "002 item_no"}));
}

TEST_P(BulletinDbTest, WritesTheBulletinAsGbkLines)
{
    // The order here is the order of the lines in the file. item_3 becomes the title, and item_13
    // puts its caption on a line of its own above the wrapped text.
    storeItems({{"item_3", "成果名称"}, {"item_dqdm", "单位"}, {"item_21", "课题来源"}, {"item_125", "学科"},
                {"item_141", "总投资"}, {"item_121", "登记日期"}, {"item_180", "主要人员"}, {"item_no", "专利"},
                {"item_cglb", "类别"}, {"item_128", "空项"}, {"item_13", "公报内容"}});
    inTool<w_gen_gbtxtnew>("w_gen_gbtxtnew", &w_query::cb_gbtxt, [&](w_gen_gbtxtnew& w) {
        EXPECT_EQ(w.sle_filename.text(), app().gs_apppath + "cggb.txt");
        w.sle_filename.setText("out.txt");  // relative: the current folder
        ui.expectMessage("成果公报文件已经生成!", "完成");
        w.cb_1.click();
        EXPECT_FALSE(w.isOpen());
    });
    EXPECT_TRUE(uiDone(ui));
    // The title has 10 bytes, so (82 - 10) / 2 = 36 blanks precede it. The unit line has a label
    // of its own instead of the stored caption 单位, and the empty item_128 still gets its caption.
    const std::vector<std::string> lines = {
        std::string(36, ' ') + "稻米深加工",
        " ",
        "机构/地区名称：  农科院",
        "课题来源：  自选",
        "学科：  农业; 林业",
        "总投资：  12,345.60",
        "登记日期：  2019-05-07",
        "主要人员：  张三、李四",
        "专利：  ZL1 装置;ZL2 方法",
        "类别：  应用技术类成果",
        "空项：  ",
        "公报内容",
        w_gen_gbtxtnew::wf_write_multi_lines("    " + body())[0],
        w_gen_gbtxtnew::wf_write_multi_lines("    " + body())[1],
        " ",
        " ",
    };
    std::string expected;
    for (const auto& l : lines) expected += text::toGbk(l) + "\r\n";
    // Binary mode keeps the CR LF pairs as written, so the comparison covers the line ends too.
    std::ifstream in(folder_ / "out.txt", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(text::len(lines[12]), 85);
}

TEST_P(BulletinDbTest, WriterRefusesAndReportsWithoutClosing)
{
    storeItems({{"item_21", "课题来源"}});
    inTool<w_gen_gbtxtnew>("w_gen_gbtxtnew", &w_query::cb_gbtxt, [&](w_gen_gbtxtnew& w) {
        w.sle_filename.setText("");
        ui.expectMessage("必须输入要生成的文件名! ", "错误!");
        w.cb_1.click();
        // The folder does not exist, so the file cannot be opened. The writer must report that and
        // not create the folder, as the last check confirms.
        w.sle_filename.setText((folder_ / "missing" / "cggb.txt").string());
        ui.expectMessage("成果公报文件未能生成", "错误!");
        w.cb_1.click();
        EXPECT_TRUE(w.isOpen());
        // The file name still points to the missing folder, so this message also shows that the
        // empty item list is noticed before the file is tried.
        w.dw_2.store().reset();
        ui.expectMessage("必须在前一画面选择要生成的公报数据项! ", "错误!");
        w.cb_1.click();
        EXPECT_TRUE(w.isOpen());
        w.cb_2.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

// TEST_P bodies run only once their fixture is instantiated, here through the shared database
// macro.
TOVU_INSTANTIATE_DB_TEST(BulletinDbTest);

} // namespace
} // namespace query_test
