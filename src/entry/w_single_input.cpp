// The frame of the section entry form: opening, the per-row load, the field
// rules' dispatch, the save with its common part, closing, help and the
// patents button.
#include "entry/w_single_input.h"

#include <any>

#include "records/list_tools.h"
#include "records/w_mepa.h"
#include "runtime/db/transaction.h"
#include "shared/functions.h"

namespace tovu {

namespace {

constexpr Color kBlue = rgb(0, 0, 255);
constexpr Color kLightGrey = rgb(236, 233, 216);

struct SectionInfo {
    const char* dataObject;
    w_single_input::Section section;
    const char* helpKey;
};
constexpr SectionInfo kSections[] = {
    {"d_tovu_lxpjjl", w_single_input::Section::Project, "w_mepa_lxpj"},
    {"d_tovu_pjjl_jcll", w_single_input::Section::Project, "w_mepa_rj_lxpj"},
    {"d_tovu_zscqcgyy", w_single_input::Section::Property, "w_mepa_zscq"},
    {"d_tovu_dywcdw", w_single_input::Section::Unit, "w_mepa_dywcdw_yy"},
    {"d_tovu_dywcdw_jcll", w_single_input::Section::Unit, "w_mepa_dywcdw_rj"},
};

std::string trimmed(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

w_single_input::w_single_input(Application& app) : Window(app, "w_single_input", WindowKind::Response)
{
    setCloseBox(false);
    setBackColor(kLightGrey);
    st_2.setTextColor(kBlue);
    sle_2.setTextColor(kBlue);
    sle_2.setDisplayOnly(true);
    cb_zlqk.setVisible(false);

    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_close.clicked = [this] { cb_close_clicked(); };
    cb_help.clicked = [this] { cb_help_clicked(); };
    cb_zlqk.clicked = [this] { cb_zlqk_clicked(); };
    // A saved patent list has written its figures into row 1: the section is edited.
    defineEvent("ue_zlqk_saved", [this] { l_tag = 1; });
    dw_1.retrieverow = [this](long row) { return dw_1_retrieverow(row); };
    dw_1.itemchanged = [this](long row, std::string column, std::string data) {
        return dw_1_itemchanged(row, column, data);
    };
    dw_1.editchanged = [this](long, std::string, std::string) { l_tag = 1; };
    dw_1.itemfocuschanged = [this](long row, std::string column) { dw_1_itemfocuschanged(row, column); };

    addPropertyRules();
    addProjectRules();
    addUnitRules();

    // The patents button stands below the button frame, over the section's
    // top right corner.
    setLayout(column({
        row({"st_2", "sle_2", column({group("gb_1", {row({"cb_save", "cb_help", "cb_close"})}), "cb_zlqk"})}),
        "dw_1",
    }));
}

w_single_input::Section w_single_input::sectionOf(const std::string& dataObject)
{
    for (const SectionInfo& s : kSections)
        if (dataObject == s.dataObject) return s.section;
    return Section::None;
}

void w_single_input::open()
{
    // 1. - 4.
    if (const auto* p = std::any_cast<str_parm>(&app().message.PowerObjectParm)) lstr_parm = *p;
    setTitle(lstr_parm.s_title);
    sle_2.setText(lstr_parm.s_item_3);
    dw_1.setDataObject(lstr_parm.s_datawindow);
    dw_1.setTransObject(app().sqlca.get());
    // 5. The load steps run for the row during the retrieval.
    const long rows = dw_1.retrieve({Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm)});
    if (rows < 1) {
        // The record is gone (another clerk deleted it) or cannot be read:
        // there is nothing to enter.
        if (rows < 0) messageBox("系统信息", "读取成果记录失败!\n" + dw_1.store().sqlErrText(), Icon::StopSign);
        else messageBox("系统提示", "该成果记录已不存在，可能已被删除！");
        app().close(*this);
        return;
    }
    const dw::DataObject* o = dw_1.store().object();
    for (const dw::ColumnDef& c : o->columns)
        if (c.edit.kind == dw::EditStyleKind::CheckBox && entry::ticked(dw_1.store(), 1, c.name)) loadTicked_.insert(c.name);
    if (sectionOf(lstr_parm.s_datawindow) == Section::Property) {
        ResultSet patents;
        app().sqlca->query("SELECT item_no FROM zlqk WHERE item_4 = ? AND item_dqdm = ?",
                           {Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm)}, patents);
        for (const auto& r : patents.rows) patentsAtOpen_.insert(static_cast<long>(r[0].toLong().value_or(0)));
    }
    // 6.
    if (lstr_parm.s_datawindow == "d_tovu_dywcdw" && dw_1.store().getItem(1, "item_62").isNull()) fillUnitDefaults();
    // 7.
    dw_1.setFocus();
}

long w_single_input::dw_1_retrieverow(long row)
{
    switch (sectionOf(trimmed(lstr_parm.s_datawindow))) {
    case Section::Project: loadProject(row); break;
    case Section::Property: loadProperty(row); break;
    case Section::Unit: loadUnit(row); break;
    case Section::None: break;
    }
    return 0;
}

long w_single_input::dw_1_itemchanged(long row, const std::string& column, const std::string& data)
{
    l_tag = 1;
    if (const dw::DataObject* o = dw_1.store().object()) {
        const int c = o->columnIndex(column);
        if (c > 0 && o->columns[static_cast<std::size_t>(c - 1)].edit.kind == dw::EditStyleKind::CheckBox) touched_.insert(column);
    }
    return rules_.run(trimmed(lstr_parm.s_datawindow), {dw_1, row, column, data});
}

void w_single_input::dw_1_itemfocuschanged(long row, const std::string& column)
{
    if (sectionOf(trimmed(lstr_parm.s_datawindow)) == Section::Project) focusProject(row, column);
}

bool w_single_input::cleared(long row, const std::string& box) const
{
    return entry::equals(dw_1.store(), row, box, "0") && (loadTicked_.count(box) || touched_.count(box));
}

bool w_single_input::stop(const std::string& title, const std::string& text, const std::string& column)
{
    messageBox(title, text);
    if (!column.empty()) {
        dw_1.setFocus();
        dw_1.setColumn(column);
    }
    return false;
}

void w_single_input::cb_save_clicked()
{
    // 1.
    if (dw_1.acceptText() != 1) {
        messageBox("系统信息", "数据存盘失败!");
        return;
    }
    // 2.
    const std::string name = lstr_parm.s_datawindow;
    const long row = dw_1.getRow();
    if (row < 1) return;
    // 3. The section's own checks and encoding; a check that stops ends the
    // save, and whatever a step wrote to the database goes back with it.
    pendingWrites_ = false;
    bool go = true;
    switch (sectionOf(name)) {
    case Section::Project: go = saveProject(row); break;
    case Section::Property: go = saveProperty(row); break;
    case Section::Unit: go = saveUnit(row); break;
    case Section::None: break;
    }
    if (go) {
        // 4.1
        const std::string column = f_validation(dw_1, name, row);
        if (column != kValidationPassed) {
            dw_1.setFocus();
            dw_1.setColumn(column);
            go = false;
        }
    }
    if (!go) {
        if (pendingWrites_) app().sqlca->rollback();
        pendingWrites_ = false;
        return;
    }
    // 4.2 - 4.5: the update and everything the steps wrote in one transaction.
    dw_1.acceptText();
    if (dw_1.store().update(false) != 1) {
        saveFailed(updateFailedText(dw_1.store()));
        return;
    }
    if (app().sqlca->commit() != kSqlOk) {
        saveFailed(saveFailedText(app().sqlca->sqlErrText()));
        return;
    }
    dw_1.store().resetUpdate();
    pendingWrites_ = false;
    l_tag = 0;
    takeOffPendingList();
    messageBox("系统信息", "数据存盘成功!");
}

void w_single_input::saveFailed(const std::string& text)
{
    app().sqlca->rollback();
    messageBox("系统信息", text);
    pendingWrites_ = false;
}

void w_single_input::takeOffPendingList()
{
    auto* mepa = app().find<w_mepa>("w_mepa");
    if (!mepa) return;
    const std::string entry = lstr_parm.s_title + ",";
    const auto p = mepa->modified_table.find(entry);
    if (p != std::string::npos) mepa->modified_table.erase(p, entry.size());
}

void w_single_input::cb_close_clicked()
{
    const std::string name = lstr_parm.s_datawindow;
    // 2.
    bool saved = false, discarding = false;
    if (l_tag != 0) {
        if (messageBox("系统信息", "数据窗中有尚未存盘的信息，是否存盘？", Icon::Question, Buttons::YesNo, 2) == 1) {
            cb_save_clicked();
            if (l_tag > 0) return;
            saved = true;  // the save has just checked the required fields
        } else {
            discarding = true;
        }
    }
    // 3. The row held, saved or not, must have its required fields.
    if (!saved) {
        const std::string column = f_validation(dw_1, name, dw_1.getRow());
        if (column != kValidationPassed) {
            dw_1.setFocus();
            dw_1.setColumn(column);
            return;
        }
    }
    // 4. The reasons as last saved (or loaded), not as ticked since.
    if (name == "d_tovu_zscqcgyy" && dw_1.rowCount() > 0) {
        const auto& ds = dw_1.store();
        if (entry::equals(ds, 1, "item_32", "3") && mitem_32_1 && mitem_32_1->empty()) {
            messageBox("错误提示", "必须指定未应用原因", Icon::None);
            return;
        }
        if (entry::equals(ds, 1, "item_32", "2") && mtyyyfl && mtyyyfl->empty()) {
            messageBox("错误提示", "必须指定应用后停用原因", Icon::None);
            return;
        }
    }
    // The edits go with the form: only then are the patents entered in this
    // opening that the record no longer names withdrawn, so that a form kept
    // open by a check keeps them for its next save.
    if (discarding && name == "d_tovu_zscqcgyy") withdrawNewPatents();
    // 5.
    app().close(*this);
}

void w_single_input::withdrawNewPatents()
{
    if (!yitem_51) return;
    const std::string kinds = trimmed(*yitem_51);
    if (kinds != "3" && !kinds.empty()) return;
    Transaction& sqlca = *app().sqlca;
    const std::vector<Value> key{Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm)};
    ResultSet now;
    if (sqlca.query("SELECT item_no FROM zlqk WHERE item_4 = ? AND item_dqdm = ?", key, now) != kSqlOk) return;
    bool ok = true, any = false;
    for (const auto& r : now.rows) {
        const long no = static_cast<long>(r[0].toLong().value_or(0));
        if (patentsAtOpen_.count(no)) continue;
        any = true;
        ok = ok && sqlca.execute("DELETE FROM zlqk WHERE item_4 = ? AND item_dqdm = ? AND item_no = ?",
                                 {key[0], key[1], Value(no)}) != kSqlError;
    }
    if (!any) return;
    ok = ok && sqlca.execute("UPDATE tovu SET item_51_2 = (SELECT count(*) FROM zlqk WHERE zlqk.item_4 = tovu.item_4 AND "
                             "zlqk.item_dqdm = tovu.item_dqdm AND zlqk.patent_st = '1'), item_51_3 = (SELECT count(*) "
                             "FROM zlqk WHERE zlqk.item_4 = tovu.item_4 AND zlqk.item_dqdm = tovu.item_dqdm AND "
                             "zlqk.patent_st = '2') WHERE item_4 = ? AND item_dqdm = ?",
                             key) != kSqlError;
    if (ok && sqlca.commit() == kSqlOk) return;
    const std::string text = saveFailedText(sqlca.sqlErrText());
    sqlca.rollback();
    messageBox("系统信息", text);
}

void w_single_input::cb_help_clicked()
{
    std::string key;
    for (const SectionInfo& s : kSections)
        if (dw_1.store().dataObjectName() == s.dataObject) key = s.helpKey;
    if (key.empty()) {
        app().v_help = "";
        if (app().hasWindowClass("w_help")) app().openByNameWithParm("w_help", app().v_help);
        return;
    }
    records::openHelp(app(), key);
}

void w_single_input::cb_zlqk_clicked()
{
    const auto& ds = dw_1.store();
    str_parm parm;
    parm.s_title = "专利详细情况";
    parm.s_item_4 = ds.getItem(1, "item_4").str();
    parm.s_item_dqdm = ds.getItem(1, "item_dqdm").str();
    parm.s_datawindow = "d_tovu_zlqk";
    parm.s_item_3 = sle_2.text();
    if (!app().hasWindowClass("w_multi_input")) return;
    app().openByNameWithParm("w_multi_input", parm);
    // The patents list stores the patent counts in the record itself: where
    // the row now holds what the record holds, that is the value the save
    // starts from, so that the save's check against other clerks' changes
    // does not take the list's own write for one.
    if (!isOpen() || dw_1.rowCount() < 1) return;
    std::vector<Value> counts;
    if (app().sqlca->selectInto("SELECT item_51_2, item_51_3 FROM tovu WHERE item_4 = ? AND item_dqdm = ?",
                                {Value(parm.s_item_4), Value(parm.s_item_dqdm)}, counts) != kSqlOk)
        return;
    auto& store = dw_1.store();
    const char* columns[] = {"item_51_2", "item_51_3"};
    for (std::size_t i = 0; i < 2; ++i)
        if (compare(store.getItem(1, columns[i]), counts[i]).value_or(1) == 0)
            store.setItemStatus(1, columns[i], dw::Buffer::Primary, dw::RowStatus::NotModified);
}

} // namespace tovu
