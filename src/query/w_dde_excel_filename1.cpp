/*
 * Turns row 1 of a record into named texts for the bookmarks of a form document, and separately
 * settles the path of the word-processor program. formItems does the conversion without any
 * window: code names come through the lookup it is given and today's date as an argument, and
 * dw_1_retrieveend supplies both once the hidden list is filled. The path runs from open, which
 * proposes it, to cb_ok_clicked, which answers it only if the file exists. The transfer does not
 * use that path; it needs setWordProcessor to have been called before.
 */
#include "query/w_dde_excel_filename1.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "runtime/db/transaction.h"
#include "runtime/files/atomic_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/path.h"
#include "runtime/office/word_automation.h"
#include "runtime/text/gbk.h"
#include "shared/code_names.h"
#include "shared/codestring.h"

namespace tovu {

namespace {

using CodeTable = std::pair<const char*, const char*>;

// Each name brings its own ";", so the names can be joined without separators.
constexpr CodeTable kHighTech[] = {
    {"01", "电子信息;"}, {"02", "软件;"}, {"03", "航天航空;"}, {"04", "光机电一体光;"},
    {"05", "生物、医药和医疗器械;"}, {"06", "新材料;"}, {"07", "新能源与高效节能;"}, {"08", "环境保护;"},
    {"09", "地球、空间与海洋;"}, {"10", "核应用技术;"}, {"11", "农业;"},
};

// Every name ends with ";", the fourth too (the list gave it none, which ran
// it into the next name).
constexpr CodeTable kReasons[] = {
    {"A", "缺乏资金;"}, {"B", "技术不配套;"}, {"C", "无接产单位;"}, {"D", "工业试验前成果;"}, {"E", "其他原因;"},
};

template <std::size_t N>
std::string namesOf(const CodeTable (&table)[N], std::string_view codeString)
{
    std::string names;
    // Walking the table rather than the string makes a repeated code count once and drops codes
    // the table lacks: "03;01;03;" gives "电子信息;航天航空;".
    for (const auto& [code, name] : table)
        if (hasCode(codeString, code)) names += name;
    return names;
}

// A number as its digits, with its decimals when it has any ("12.75", "-3.5", "12").
std::string numberText(const Value& v)
{
    if (v.isNull()) return "";
    if (v.type() != ValueType::Decimal) return v.str();
    std::string s = v.asDecimal().toString();
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The first character of a text (item_123 keeps its code there).
std::string firstCharacter(const std::string& s)
{
    if (s.empty()) return s;
    // In UTF-8 every byte after the first of a character has the top bits 10, so the loop below
    // extends to the whole character: "A1" gives "A", and a three-byte Chinese character is not
    // cut.
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return s.substr(0, n);
}

// substr stops at the end of the text, so one shorter than the prefix compares unequal instead of
// failing.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The three parts of a date as "yyyy", "mm", "dd"; empty texts for no date.
std::vector<std::string> dateParts(const std::optional<Date>& d)
{
    // There are three elements even without a date, because the callers index 0 to 2 unchecked.
    if (!d) return {"", "", ""};
    const std::string t = d->format("yyyymmdd");
    return {t.substr(0, 4), t.substr(4, 2), t.substr(6, 2)};
}

} // namespace

std::string highTechNames(std::string_view codeString) { return namesOf(kHighTech, codeString); }
std::string reasonNames(std::string_view codeString) { return namesOf(kReasons, codeString); }

std::vector<FormItem> formItems(const dw::DataStore& record, const CodeNameLookup& lookup, Date today)
{
    std::vector<FormItem> items;
    if (record.rowCount() < 1) return items;
    // The count arrives as text. If it is not a number strtol yields 0, the loop is skipped, and
    // only the fixed items after it are sent.
    const long count = std::strtol(record.describe("datawindow.column.count").c_str(), nullptr, 10);
    for (long i = 1; i <= count; ++i) {
        const std::string name = record.describe("#" + std::to_string(i) + ".name");
        const std::string type = record.describe("#" + std::to_string(i) + ".coltype");
        const Value v = record.getItem(1, static_cast<int>(i));
        // The two excepted columns hold several codes in one text, which the single look-up cannot
        // resolve. They follow after the loop, and would be sent twice if they passed here.
        if (startsWith(type, "char") && name != "item_124_1" && name != "item_32_1") {
            std::string value = v.str();
            if (name == "item_123") value = firstCharacter(value);
            // Trimming serves the look-up only; when no name is found, the value goes out with its
            // blanks.
            const std::string found = lookup(text::trim(name), text::trim(value));
            items.push_back({name, found.empty() ? value : found});
        }
        // Four letters are compared because a type may carry a length or scale, such as
        // "decimal(2)".
        if (startsWith(type, "numb") || startsWith(type, "inte") || startsWith(type, "deci") || startsWith(type, "long"))
            items.push_back({name, numberText(v)});
    }
    items.push_back({"item_124_1", highTechNames(record.getItem(1, "item_124_1").str())});
    items.push_back({"item_32_1", reasonNames(record.getItem(1, "item_32_1").str())});
    // A record without this date still sends all three parts, as empty texts.
    const std::vector<std::string> registered = dateParts(record.getItem(1, "item_121").toDate());
    items.push_back({"item_121yy", registered[0]});
    items.push_back({"item_121mm", registered[1]});
    items.push_back({"item_121dd", registered[2]});
    const std::vector<std::string> now = dateParts(today);
    for (const char* n : {"1", "2"}) {
        items.push_back({std::string("yy") + n, now[0]});
        items.push_back({std::string("mm") + n, now[1]});
        items.push_back({std::string("dd") + n, now[2]});
    }
    return items;
}

w_dde_excel_filename1::w_dde_excel_filename1(Application& app)
    : Window(app, "w_dde_excel_filename1", WindowKind::Response)
{
    setTitle("DDE to Excel Demonstration");
    setGeometry(832, 748, 1655, 524);
    const Color face = rgb(192, 192, 192);
    setBackColor(face);
    dw_1.setVisible(false);
    // Hidden but needed: open takes its back colour for the edit when the path has to be typed, or
    // white if it has none.
    st_windowback.setVisible(false);
    st_windowback.setEnabled(false);
    st_2.setEnabled(false);
    st_2.setBackColor(face);
    st_example.setVisible(false);
    st_example.setEnabled(false);
    sle_path.setBackColor(face);
    cb_ok.setDefault(true);
    cb_cancel.setCancel(true);
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    // Leaving answers a single space, not an empty text, so an opener that tests for "no path" has
    // to expect that.
    cb_cancel.clicked = [this] { this->app().closeWithReturn(*this, std::string(" ")); };
    dw_1.retrieveend = [this](long rows) { dw_1_retrieveend(rows); };
    setLayout(column({"st_2", "st_example", "sle_path", row({"cb_ok", "cb_cancel"}), "dw_1", "st_windowback"}));
}

std::filesystem::path w_dde_excel_filename1::inAppFolder(const char* name) const
{
    return app().resolve(files::appPath(app().gs_apppath, name));
}

void w_dde_excel_filename1::open()
{
    // 1.-3. The first place that holds the program; the edit then only shows it.
    const std::pair<std::filesystem::path, std::string> places[] = {
        {app().resolve(kBareProgram), kBareProgram},
        {inAppFolder(kWordPlace), inAppFolder(kWordPlace).string()},
        {inAppFolder(kOfficePlace), inAppFolder(kOfficePlace).string()},
    };
    // The first hit wins and ends the search. For the bare program name the edit shows just that
    // name; cb_ok_clicked resolves it again in the same way.
    for (const auto& [file, shown] : places) {
        if (!files::fileExists(file)) continue;
        sle_path.setText(shown);
        sle_path.setDisplayOnly(true);
        return;
    }
    // 4. Not found: an ordinary edit, the example, and the path the settings
    // file holds. Its line end is no part of the path.
    sle_path.setBackColor(st_windowback.backColor().value_or(rgb(255, 255, 255)));
    st_example.setVisible(true);
    std::optional<std::string> bytes;
    try {
        bytes = files::readFile(files::resolveCase(inAppFolder(kPathFile)));
    } catch (const files::FileError&) {
        return;  // unreadable: the edit stays empty
    }
    // Without a settings file the edit stays empty for the clerk to fill.
    if (!bytes) return;
    std::string path;
    try {
        // The file's bytes are GBK and must be converted before display. Bytes that cannot be
        // decoded leave the edit empty.
        path = text::fromGbk(*bytes);
    } catch (const text::EncodingError&) {
        return;
    }
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    sle_path.setText(path);
}

void w_dde_excel_filename1::cb_ok_clicked()
{
    const std::string& path = sle_path.text();
    // The check also covers a path found by open, since the file may have gone in the meantime. A
    // refusal keeps the dialog open for another try.
    if (path.empty() || !files::fileExists(app().resolve(path))) {
        messageBox("没有找到winword.exe", "必须指明正确路径!!!", Icon::StopSign);
        return;
    }
    app().closeWithReturn(*this, path);
}

void w_dde_excel_filename1::dw_1_retrieveend(long)
{
    // The lookup below refers to this object, so it has to live until formItems has returned.
    CodeNames names(*app().sqlca);
    const auto lookup = [&names](const std::string& column, const std::string& code) {
        return names.findxxmc(column, code);
    };
    for (const FormItem& item : formItems(dw_1.store(), lookup, Date::today())) {
        if (!word_) return;
        // As with the exchange channel, an item the document refuses (none
        // open, no such item) is passed over without a message.
        try {
            // Only WordError is passed over, one item at a time; any other exception ends the
            // transfer.
            word_->setBookmarkText(item.name, item.text);
        } catch (const office::WordError&) {
        }
    }
}

} // namespace tovu
