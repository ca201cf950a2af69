/*
 * Writes the records of the open query window to a text file, one block per record, with the rows
 * of dw_2 deciding which items appear and in what order. cb_1_clicked opens the file and calls
 * writeBlock for each record; writeItem then chooses a layout by column name first and by column
 * type after that. decoded, childList and unitLine supply names the record holds only as codes or
 * keys. names_ is filled just for the run, so decoded and unitLine may be called only within it.
 * Errors travel as exceptions up to cb_1_clicked.
 */
#include "query/w_gen_gbtxtnew.h"

#include <cstdio>
#include <stdexcept>

#include "query/w_query.h"
#include "runtime/db/transaction.h"
#include "runtime/files/linefile.h"
#include "runtime/text/gbk.h"
#include "runtime/values/date.h"
#include "runtime/values/decimal.h"

namespace tovu {

namespace {

constexpr const char* kColon = "：  ";

// Searching backwards from position 0 tests the start alone and does not scan the rest of the
// text.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// These columns hold several codes separated by ";", which decoded must split before looking them
// up.
bool isCodeStringItem(const std::string& zddm)
{
    for (const char* k : {"item_124_1", "item_125", "item_126", "item_32_1", "item_200", "item_161", "item_51", "hzzhfs"})
        if (zddm == k) return true;
    return false;
}

} // namespace

w_gen_gbtxtnew::w_gen_gbtxtnew(Application& app) : Window(app, "w_gen_gbtxtnew", WindowKind::Response)
{
    setTitle("生成成果公报文本文件");
    setGeometry(663, 336, 1719, 1524);
    st_1.setEnabled(false);
    sle_dir.setVisible(false);
    tv_1.setVisible(false);
    st_curr_path.setVisible(false);
    for (Control* c : {static_cast<Control*>(&st_1), static_cast<Control*>(&pb_1), static_cast<Control*>(&tv_1)})
        c->setFont({"Arial", 9, false});
    cb_1.setFont({"Arial", 9, true});
    cb_2.setFont({"Arial", 9, true});
    gb_1.setFont({"Arial", 9, true});
    cb_1.setDefault(true);
    cb_2.setCancel(true);
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { this->app().close(*this); };
    // The folder tree, when shown, lies over the item list.
    setLayout(column({group("gb_1", {row({"ddplb_drive", "sle_filename", "pb_1"})}), "st_1", shared({"dw_2", "tv_1"}),
                      row({"cb_1", "cb_2"}), "sle_dir", "st_curr_path"}));
}

void w_gen_gbtxtnew::open()
{
    st_curr_path.setText(app().currentFolder().string());
    // No separator is added here, so gs_apppath has to end with one.
    sle_filename.setText(app().gs_apppath + "cggb.txt");
    dw_2.setTransObject(app().sqlca.get());
    if (dw_2.retrieve() < 0) {
        messageBox("错误!", "公报数据项未能读出：" + app().sqlca->sqlErrText());
        app().sqlca->rollback();
    }
    picker.ue_postopen();
}

std::string w_gen_gbtxtnew::titleLine(const std::string& name)
{
    const std::string t = text::trim(name);
    const long l = text::len(t);
    if (l >= 81) return name;
    // Centres the title in 82 columns: a trimmed length of 20 gets (82 - 20) / 2 = 31 spaces in
    // front. Titles of 81 or more are returned as they came, untrimmed.
    return text::space((82 - l) / 2) + t;
}

int w_gen_gbtxtnew::wf_chkodd(const std::string& gbk)
{
    int odd = 0;
    for (std::size_t i = 0; i < gbk.size();) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        // A byte from 0x81 to 0xFE opens a two-byte character, so both bytes are skipped and only
        // single-byte characters flip the result: one letter beside a Chinese character gives 1,
        // two letters give 0.
        if (b >= 0x81 && b <= 0xFE) {
            i += 2;
        } else {
            odd ^= 1;
            i += 1;
        }
    }
    return odd;
}

std::vector<std::string> w_gen_gbtxtnew::wf_write_multi_lines(const std::string& btext)
{
    std::vector<std::string> lines;
    std::string t = btext;
    // With 200 single-byte characters the lines are 84, 84 and 32 long. A rest of exactly 85 is
    // not split again.
    while (text::len(t) > 85) {
        // 84 bytes, or 85 when a two-byte character begins at the 84th.
        std::string head = text::left(t, 84);
        // A head shorter than 84 means that left stopped before a character it would have cut in
        // half; one more byte takes it in whole.
        if (text::len(head) < 84) head = text::left(t, 85);
        lines.push_back(head);
        // erase counts the bytes of the string as stored, which need not equal text::len, so the
        // head's own size is used.
        t.erase(0, head.size());
    }
    // The rest is added even when empty, so the result has at least one line.
    lines.push_back(t);
    return lines;
}

std::string w_gen_gbtxtnew::decoded(const std::string& zddm, const std::string& value)
{
    if (zddm == "item_64" || zddm == "item_63") {
        const std::string& name = zddm == "item_64" ? names_->province(value) : names_->lsbw(value);
        return name.empty() ? value : name;
    }
    if (isCodeStringItem(zddm)) {
        std::string names, rest = value;
        for (;;) {
            // A closing ";" leaves nothing behind it and ends the loop, so "01;02;" gives two
            // names joined by "; " with none trailing. Unlike the single codes below, a code here
            // is not shown in place of a missing name.
            const auto semi = rest.find(';');
            const std::string code = semi == std::string::npos ? rest : rest.substr(0, semi);
            rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
            names += names_->findxxmc(zddm, code);
            if (rest.empty()) break;
            names += "; ";
        }
        return names;
    }
    const std::string& name = names_->findxxmc(zddm, value);
    return name.empty() ? value : name;
}

std::string w_gen_gbtxtnew::childList(const std::string& zddm, const Value& key4, const Value& dqdm)
{
    const bool patents = zddm == "item_no";
    const char* sql = zddm == "item_180"   ? "SELECT item_180 FROM cgwcr WHERE item_4 = ? AND item_dqdm = ? ORDER BY item_187"
                      : zddm == "item_170" ? "SELECT item_170 FROM cgwcdw WHERE item_4 = ? AND item_dqdm = ? ORDER BY item_176"
                                           : "SELECT patent_no, patent_name FROM zlqk WHERE item_4 = ? AND item_dqdm = ? "
                                             "ORDER BY item_no";
    ResultSet rs;
    // A failed query becomes an exception, which ends the whole run rather than leaving one item
    // blank.
    if (app().sqlca->query(sql, {key4, dqdm}, rs) != 0)
        throw std::runtime_error(app().sqlca->sqlErrText());
    std::string joined;
    for (const auto& row : rs.rows) {
        // An entry without a name is left out; the others still show.
        std::string entry;
        if (patents) {
            // A patent is dropped only when both number and name are null; either one alone still
            // makes an entry.
            if (row[0].isNull() && row[1].isNull()) continue;
            entry = text::trim(row[0].str()) + " " + text::trim(row[1].str());
        } else {
            if (row[0].isNull()) continue;
            entry = text::trim(row[0].str());
        }
        if (!joined.empty()) joined += patents ? ";" : "、";
        joined += entry;
    }
    return joined;
}

std::string w_gen_gbtxtnew::unitLine(const std::string& dqdm)
{
    const std::string name = text::trim(names_->unitName(dqdm));
    // The caption changes with the content, telling the reader whether a name or only the bare
    // code follows. It replaces the item's own caption from dw_2.
    if (!name.empty()) return std::string("机构/地区名称") + kColon + name;
    return std::string("机构/地区代码") + kColon + text::trim(dqdm);
}

void w_gen_gbtxtnew::writeItem(files::LineFile& f, dw::DataWindow& list, long r, const std::string& zddm,
                               const std::string& zbmc)
{
    auto label = [&](const std::string& v) { f.writeLine(zbmc + kColon + text::trim(v)); };
    // item_3 is skipped because writeBlock has already set it as the title of the block.
    if (zddm.empty() || zddm == "item_3") return;
    // These items come from other tables, found by the record's two keys, and so are handled
    // before the list is asked for a column of that name.
    if (zddm == "item_180" || zddm == "item_170" || zddm == "item_no") {
        label(childList(zddm, list.store().getItem(r, "item_4"), list.store().getItem(r, "item_dqdm")));
        return;
    }
    if (startsWith(zddm, "item_dqdm")) {
        f.writeLine(unitLine(list.store().getItem(r, "item_dqdm").str()));
        return;
    }
    // From here on the item must be a column of the list itself.
    const Value v = list.store().getItem(r, zddm);
    // Long texts get the caption on a line of its own and a body indented by four spaces on its
    // first line only. The prefix also matches longer names such as item_131.
    if (startsWith(zddm, "item_13")) {
        f.writeLine(zbmc);
        const std::string body = text::trim(v.str());
        if (!body.empty())
            for (const std::string& line : wf_write_multi_lines("    " + body)) f.writeLine(line);
        return;
    }
    if (startsWith(zddm, "item_cglb")) {
        const std::string c = text::trim(v.str());
        label(c == "1" ? "应用技术类成果" : c == "2" ? "软科学类成果" : "基础理论类成果");
        return;
    }
    const std::string type = list.describe(zddm + ".ColType");
    const std::string t4 = type.substr(0, 4);
    if (t4 == "numb" || t4 == "inte" || t4 == "deci" || t4 == "long") {
        const auto d = v.toDecimal();
        // A null number, like a null date below, leaves out the whole line, whereas a null text
        // keeps its caption.
        if (v.isNull() || !d) return;
        if (zddm == "item_xh") {
            char buf[32];
            // Pads to five digits: 42 becomes "00042", while longer numbers keep all their digits.
            std::snprintf(buf, sizeof buf, "%05lld", static_cast<long long>(d->truncated()));
            label(buf);
        } else {
            label(d->format("#,##0.00"));
        }
        return;
    }
    if (type == "date") {
        const auto d = v.toDate();
        if (v.isNull() || !d) return;
        label(d->format("yyyy-mm-dd"));
        return;
    }
    if (v.isNull()) {
        f.writeLine(zbmc + kColon);
        return;
    }
    label(decoded(zddm, v.str()));
}

void w_gen_gbtxtnew::writeBlock(files::LineFile& f, dw::DataWindow& list, long r)
{
    const Value name = list.store().getItem(r, "item_3");
    // A record without a name gets no title line, but its items still follow.
    if (!name.isNull()) f.writeLine(titleLine(name.str()));
    f.writeLine(" ");
    for (long i = 1; i <= dw_2.rowCount(); ++i)
        writeItem(f, list, r, dw_2.store().getItem(i, "zddm").str(), dw_2.store().getItem(i, "zbmc").str());
    f.writeLine(" ");
    f.writeLine(" ");
}

void w_gen_gbtxtnew::cb_1_clicked()
{
    if (sle_filename.text().empty()) {
        messageBox("错误!", "必须输入要生成的文件名! ");
        return;
    }
    if (dw_2.rowCount() == 0) {
        messageBox("错误!", "必须在前一画面选择要生成的公报数据项! ");
        return;
    }
    // The records are read straight from that window's list, so it must still be open.
    auto* q = w_query::openedBy(app());
    if (!q) {
        messageBox("错误!", "成果查询窗口没有打开，不能生成公报文件！");
        return;
    }
    app().setPointer(Pointer::HourGlass);
    names_.emplace(*app().sqlca);
    std::string failure;
    try {
        files::LineFile f(app().resolve(sle_filename.text()), files::OpenMode::Replace);
        for (long r = 1; r <= q->dw_1.rowCount(); ++r) writeBlock(f, q->dw_1, r);
        // Closing inside the try lets an error raised at this point count as a failure too.
        f.close();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Reached after success and failure alike, since standard exceptions were turned into a text
    // above.
    names_.reset();
    app().sqlca->rollback();  // the look-ups' read transaction
    app().setPointer(Pointer::Arrow);
    q->dw_1.setRedraw(true);
    if (!failure.empty()) {
        // After a failure the dialog stays open, so another file name can be tried.
        messageBox("错误!", "成果公报文件未能生成：" + failure, Icon::Exclamation);
        return;
    }
    messageBox("完成", "成果公报文件已经生成!");
    app().close(*this);
}

} // namespace tovu
