// The intellectual property, application and transfer section
// (d_tovu_zscqcgyy): the property kinds with the patents and software, the
// application status with its reasons, the transfer form with its amounts
// and the four support families.
#include "entry/section_load.h"
#include "entry/w_single_input.h"
#include "runtime/db/transaction.h"
#include "shared/codestring.h"

namespace tovu {

namespace {

using namespace entry;
using Match = TickFamily::Match;
using Store = TickFamily::Store;

const std::vector<std::string> kProperty{"d_tovu_zscqcgyy"};

// A family whose check columns are named by their codes (nouse1 for "1").
TickFamily numbered(const char* column, const char* prefix, std::vector<const char*> codes, Match m, Store s)
{
    TickFamily f{column, {}, m, s};
    for (const char* code : codes) f.boxes.emplace_back(std::string(prefix) + code, code);
    return f;
}

const TickFamily kNotApplied = numbered("item_32_1", "nouse", {"1", "2", "3", "4", "5"}, Match::Code, Store::LastCode);
const TickFamily kStopped = numbered("tyyyfl", "nouse2_", {"1", "2", "3", "4", "5"}, Match::Equals, Store::LastBare);
const TickFamily kCooperation = numbered("hzzhfs", "hzzhfs", {"1", "2", "3", "4"}, Match::StoredCode, Store::Codes);
const TickFamily kEffects = numbered("yyxg", "yyxg", {"1", "2", "3", "4"}, Match::StoredCode, Store::Codes);
const TickFamily kRoutes{"zytj", {{"zytj1", "1"}, {"zytj2", "2"}, {"zytj3", "3"}, {"zytj4", "9"}}, Match::StoredCode, Store::Codes};
const TickFamily kGovernment = numbered("zhzfzc", "zhzfzc", {"1", "2", "3", "4", "5", "9"}, Match::StoredCode, Store::Codes);
const TickFamily kUnitPolicy = numbered("dwzhzczc", "dwzhzczc", {"1", "2", "3", "4", "9"}, Match::StoredCode, Store::Codes);
const TickFamily kKinds{"item_51", {{"zscqxz1", "1"}, {"zscqxz2", "3"}, {"zscqxz3", "9"}}, Match::StoredCode, Store::Codes};

constexpr const char* kPatentFields[] = {"t_14", "item_51_2", "t_15", "t_16", "item_51_3", "t_17"};
constexpr const char* kSoftwareFields[] = {"item_53_t", "item_53", "t_18", "item_52", "item_53_a", "item_52_a", "item_53_b", "item_52_b"};

// The amounts of the three transfer forms: cooperation (7), licensing (1)
// and self-transformation (6).
const std::initializer_list<std::string_view> kCooperative{"hzzhsr", "jirgzj"};
const std::initializer_list<std::string_view> kLicensing{"item_150", "item_162"};
const std::initializer_list<std::string_view> kOwnUse{"zwzhxyzsr", "item_151_1", "item_152_1", "item_153", "item_154"};

void showObjects(dw::DataWindow& dw, const auto& names, bool on)
{
    std::string m;
    for (const char* n : names) m += std::string(n) + ".visible=" + (on ? "1 " : "0 ");
    dw.modify(m);
}

// The reason classes: the chosen detailed reason ticks the box of its class
// (its first digit); the single blank "清除选择" clears them all.
void reasonClass(const ItemChange& c, const TickFamily& family)
{
    const auto boxes = family.boxNames();
    if (c.text == " ") {
        c.set({boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]}, Value("0"));
        return;
    }
    if (c.text.empty() || c.text[0] < '1' || c.text[0] > '5') return;
    const std::size_t k = static_cast<std::size_t>(c.text[0] - '1');
    for (std::size_t i = 0; i < boxes.size(); ++i) c.set(boxes[i], Value(i == k ? "1" : "0"));
}

Decimal amount(const dw::DataStore& ds, long row, const char* col) { return ds.getItemDecimal(row, col).value_or(Decimal()); }

} // namespace

void entry::showPatentObjects(dw::DataWindow& dw, bool on) { showObjects(dw, kPatentFields, on); }
void entry::showSoftwareObjects(dw::DataWindow& dw, bool on) { showObjects(dw, kSoftwareFields, on); }
void w_single_input::showPatentFields(bool on)
{
    entry::showPatentObjects(dw_1, on);
    cb_zlqk.setVisible(on);
}
void w_single_input::showSoftwareFields(bool on) { entry::showSoftwareObjects(dw_1, on); }

entry::PropertyLoad entry::loadPropertyRow(dw::DataWindow& dw, long row)
{
    dw::DataStore& ds = dw.store();
    PropertyLoad out;
    kNotApplied.decode(ds, row);
    kStopped.decode(ds, row);
    for (const TickFamily* f : {&kCooperation, &kEffects, &kRoutes, &kGovernment, &kUnitPolicy}) f->decode(ds, row);
    // The older single codes 2 and 4 were patents.
    out.item_51 = text(ds, row, "item_51");
    if (out.item_51 && (*out.item_51 == "2" || *out.item_51 == "4")) ds.setItem(row, "item_51", Value("1;"));
    kKinds.decode(ds, row);
    out.patents = ticked(ds, row, "zscqxz1");
    out.software = ticked(ds, row, "zscqxz2");
    showPatentObjects(dw, out.patents);
    showSoftwareObjects(dw, out.software);
    return out;
}

long w_single_input::patentCount()
{
    std::vector<Value> n;
    const auto& ds = dw_1.store();
    if (app().sqlca->selectInto("SELECT count(*) FROM zlqk WHERE item_4 = ? AND item_dqdm = ?",
                                {ds.getItem(dw_1.getRow(), "item_4"), ds.getItem(dw_1.getRow(), "item_dqdm")}, n) != kSqlOk)
        return -1;
    return static_cast<long>(n.at(0).toLong().value_or(0));
}

void w_single_input::loadProperty(long row)
{
    const entry::PropertyLoad load = entry::loadPropertyRow(dw_1, row);
    mitem_32_1 = entry::text(dw_1.store(), row, "item_32_1");
    mtyyyfl = entry::text(dw_1.store(), row, "tyyyfl");
    yitem_51 = load.item_51;
    showPatentFields(load.patents);
}

bool w_single_input::saveProperty(long row)
{
    dw::DataStore& ds = dw_1.store();
    // 1. - 2. The patents are counted afresh: the patents list may have
    // changed them while the form was open.
    const long n = patentCount();
    if (ticked(ds, row, "zscqxz1") && n == 0) return stop("系统提示信息", "请输入专利详细情况");
    // 3. Patents stored while the patent box is not ticked.
    bool withdrawn = false;
    if (!ticked(ds, row, "zscqxz1") && n > 0) {
        if (messageBox("系统提示信息", "此操作将删除专利详细情况!!!继续吗？", Icon::Exclamation, Buttons::OKCancel, 2) == 1) {
            ds.setItem(row, "item_51_2", Value(0));
            ds.setItem(row, "item_51_3", Value(0));
            app().sqlca->execute("DELETE FROM zlqk WHERE item_4 = ? AND item_dqdm = ?",
                                 {Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm)});
            pendingWrites_ = true;
            withdrawn = true;
        } else {
            // The patent kind is ticked again, with what its tick shows.
            ds.setItem(row, "zscqxz1", Value("1"));
            showPatentFields(true);
        }
    }
    // 4. - 5.
    if (cleared(row, "zscqxz1") || withdrawn) {
        ds.setItem(row, "item_51_1", Value("1"));
        ds.setItem(row, "patent_type", Value(""));
    }
    if (cleared(row, "zscqxz2"))
        for (const char* c : {"item_52", "item_53", "item_52_a", "item_53_a", "item_52_b", "item_53_b"}) ds.setItem(row, c, Value(""));
    // 6.
    kKinds.save(ds, row);
    // 7. - 9.
    mitem_32_1 = kNotApplied.encode(ds, row);
    mtyyyfl = kStopped.encode(ds, row);
    ds.setItem(row, "item_32_1", Value(*mitem_32_1));
    ds.setItem(row, "tyyyfl", Value(*mtyyyfl));
    if (equals(ds, row, "item_32", "2") && mtyyyfl->empty()) return stop("错误提示", "必须指定应用后停用原因");
    if (equals(ds, row, "item_32", "3") && mitem_32_1->empty()) return stop("错误提示", "必须指定未应用原因");
    // 10.
    const std::string ways = kCooperation.encode(ds, row);
    if (equals(ds, row, "item_161", "7") && ways.empty()) return stop("系统提示", "请选择具体合作转化方式！", "hzzhfs1");
    ds.setItem(row, "hzzhfs", Value(ways));
    // 11. Each transfer form keeps its own amounts; the comparisons are
    // made on the amounts as entered, to the cent.
    auto zero = [&](std::initializer_list<std::string_view> cols) {
        for (std::string_view c : cols) ds.setItem(row, c, Value(Decimal()));
    };
    if (equals(ds, row, "item_161", "6")) {
        zero(kCooperative);
        zero(kLicensing);
    } else if (equals(ds, row, "item_161", "7")) {
        zero(kOwnUse);
        zero(kLicensing);
        if (amount(ds, row, "hzzhsr") < amount(ds, row, "jirgzj"))
            return stop("系统提示", "'合作转化收入'应不小于'技术入股股权折价'", "hzzhsr");
    } else if (equals(ds, row, "item_161", "1")) {
        zero(kOwnUse);
        zero(kCooperative);
        if (amount(ds, row, "item_150") < amount(ds, row, "item_162"))
            return stop("系统提示", "'技术转让与许可收入'应不小于'知识产权技术转让收入'", "item_150");
    }
    // 13. - 16.
    kEffects.save(ds, row);
    const std::string routes = kRoutes.encode(ds, row);
    if (ticked(ds, row, "zytj4") && blank(ds, row, "zytj_qt_sm")) return stop("系统提示", "请说明其他转移途径！", "zytj_qt_sm");
    ds.setItem(row, "zytj", Value(routes));
    if (cleared(row, "zytj4")) ds.setItem(row, "zytj_qt_sm", Value(""));
    kGovernment.save(ds, row);
    kUnitPolicy.save(ds, row);
    return true;
}

void w_single_input::addPropertyRules()
{
    // The application status clears the reasons and benefit figures that no
    // longer apply.
    rules_.add(kProperty, [](const ItemChange& c) -> entry::FieldRules::Answer {
        if (!c.is("item_32")) return entry::FieldRules::next;
        const auto notApplied = kNotApplied.boxNames();
        const auto stopped = kStopped.boxNames();
        if (c.text == "1" || c.text == "4" || c.text == "5") {
            for (const auto& b : notApplied) c.set(b, Value("0"));
            c.set("item_160", Value(""));
        } else if (c.text == "3") {
            c.set({"item_45", "item_150", "item_151_1", "item_152_1", "item_153", "item_154", "item_162", "hzzhsr", "jirgzj",
                   "zwzhxyzsr"},
                  Value());
            for (const auto& b : stopped) c.set(b, Value("0"));
            c.set("tyyyfl2", Value(""));
        } else if (c.text == "2") {
            c.set({"item_45", "item_150", "item_151_1", "item_152_1", "item_153", "item_154", "item_162"}, Value());
            for (const auto& b : notApplied) c.set(b, Value("0"));
            c.set("item_160", Value(""));
        }
        return entry::FieldRules::next;
    });
    // The kinds show and hide their fields; ticking the patent kind opens
    // the patents list at once.
    rules_.add(kProperty, [this](const ItemChange& c) -> entry::FieldRules::Answer {
        if (c.is("zscqxz1")) showPatentFields(c.text == "1");
        if (c.is("zscqxz2")) showSoftwareFields(c.text == "1");
        if (c.is("item_160")) reasonClass(c, kNotApplied);
        if (c.is("tyyyfl2")) reasonClass(c, kStopped);
        if (c.is("item_161") && c.text != "7") c.set({"hzzhfs1", "hzzhfs2", "hzzhfs3", "hzzhfs4"}, Value("0"));
        if (c.is("zscqxz1") && c.text == "1") cb_zlqk_clicked();
        return entry::FieldRules::next;
    });
}

} // namespace tovu
