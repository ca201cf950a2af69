// The first completing unit section (d_tovu_dywcdw, and d_tovu_dywcdw_jcll
// for categories 2 and 3): the defaults of an empty section, the unit
// attribute and converted-institute boxes.
#include "entry/section_load.h"
#include "entry/w_single_input.h"
#include "runtime/db/transaction.h"

namespace tovu {

namespace {

using namespace entry;

// Fills, loads, checks and saves the unit section of an entry, where one choice is stored as a
// code in a column and shown as a group of tick boxes. Loading decodes item_62 and item_163 into
// their boxes; saving goes from the boxes back to the columns. The two tick families are shared by
// loading, saving and the change rule. Defaults go to row 1 only, while loading and saving take
// the row from the caller.
const std::vector<std::string> kUnits{"d_tovu_dywcdw", "d_tovu_dywcdw_jcll"};

const TickFamily kAttribute{"item_62",
                            {{"dwsx1", "1"}, {"dwsx2", "2"}, {"dwsx3", "3"}, {"dwsx4", "4"}, {"dwsx5", "9"}},
                            TickFamily::Match::Equals,
                            TickFamily::Store::LastBare};
const TickFamily kConverted{"item_163", {{"kyzzqy1", "1"}, {"kyzzqy2", "0"}}, TickFamily::Match::Equals,
                            TickFamily::Store::LastBare};

// Writes the defaults into the columns that are still empty.
void fillEmpty(dw::DataStore& ds, const std::vector<std::string>& columns, const std::vector<Value>& values)
{
    // Columns and values pair by position, and the shorter list ends the loop. A null value is
    // skipped, so it never replaces an empty text.
    for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i)
        if (ds.getItem(1, columns[i]).str().empty() && !values[i].isNull()) ds.setItem(1, columns[i], values[i]);
}

} // namespace

void w_single_input::fillUnitDefaults()
{
    // Defaults come from the work unit the achievement belongs to, else from
    // the installation's own unit. They fill only what is empty and are
    // left out when the unit cannot be read.
    dw::DataStore& ds = dw_1.store();
    Transaction& sqlca = *app().sqlca;
    std::string code = ds.getItem(1, "outcomebelong").str();
    // Only blanks are trimmed: "  A1 " becomes "A1". A code of blanks alone becomes empty and so
    // takes the installation's unit below.
    code.erase(0, code.find_first_not_of(' '));
    code.erase(code.find_last_not_of(' ') + 1);
    std::vector<Value> v;
    if (!code.empty()) {
        const std::vector<std::string> cols{"item_37", "item_38", "item_39", "item_40", "item_61",
                                            "item_64", "item_420", "item_62", "item_60", "item_41_3"};
        // The select list must keep the order of cols, since fillEmpty matches them by position. A
        // code that is set but cannot be read ends here, without falling back to userid.
        if (sqlca.selectInto("SELECT item_37, item_38, item_39, item_40, item_61, item_64, item_420, item_62, item_60, "
                             "item_41_3 FROM unit WHERE unitcode = ?",
                             {Value(code)}, v) != kSqlOk)
            return;
        fillEmpty(ds, cols, v);
        if (ds.getItem(1, "item_63").isNull()) ds.setItem(1, "item_63", Value(""));
        return;
    }
    if (sqlca.selectInto("SELECT unit_level, unit_addr, unit_zip, unit_tel, unit_email, unit_city, unit_bw FROM userid", {}, v) !=
        kSqlOk)
        return;
    // Only level "2" takes address, zip, telephone and email (v[1] to v[4]); city and unit_bw are
    // filled at every level.
    if (v[0].str() == "2") fillEmpty(ds, {"item_37", "item_38", "item_39", "item_61"}, {v[1], v[2], v[3], v[4]});
    fillEmpty(ds, {"item_64", "item_63"}, {v[5], v[6]});
}

void entry::loadUnitRow(dw::DataStore& ds, long row)
{
    kAttribute.decode(ds, row);
    kConverted.decode(ds, row);
}

void w_single_input::loadUnit(long row) { entry::loadUnitRow(dw_1.store(), row); }

bool w_single_input::saveUnit(long row)
{
    dw::DataStore& ds = dw_1.store();
    // 1. - 4.
    const std::string ownership = ds.getItem(row, "item_41_3").str();
    if (ticked(ds, row, "dwsx3") && ownership.empty()) return stop("系统提示", "企业所有制属性必填！", "item_41_3");
    if (ticked(ds, row, "dwsx5") && blank(ds, row, "dwsx_qt_sm"))
        return stop("系统提示", "单位属性为“其他”时请具体说明", "dwsx_qt_sm");
    if (!ticked(ds, row, "dwsx5")) ds.setItem(row, "dwsx_qt_sm", Value(""));
    // 5. - 7.
    kAttribute.save(ds, row);
    if (ticked(ds, row, "kyzzqy1")) ds.setItem(row, "item_163", Value("1"));
    if (ticked(ds, row, "kyzzqy2")) ds.setItem(row, "item_163", Value("0"));
    // This must follow the two kyzzqy lines, because it overrides them: with kyzzqy1 ticked but
    // dwsx3 not, item_163 is first "1" and ends as "0".
    if (!ticked(ds, row, "dwsx3")) {
        ds.setItem(row, "item_41_3", Value(""));
        ds.setItem(row, "item_163", Value("0"));
    }
    // 8.
    if (lstr_parm.s_datawindow == "d_tovu_dywcdw") {
        if (equals(ds, row, "ncqzhfs", "9") && blank(ds, row, "ncqzhfs_qt"))
            return stop("系统提示", "拟采取的转化方式为“其他”时请具体说明", "ncqzhfs_qt");
        if (ds.getItem(row, "zhxqyx").isNull()) ds.setItem(row, "zhxqyx", Value(" "));
        if (entry::text(ds, row, "ncqzhfs") && !equals(ds, row, "ncqzhfs", "9")) ds.setItem(row, "ncqzhfs_qt", Value(""));
    }
    return true;
}

void w_single_input::addUnitRules()
{
    rules_.add(kUnits, [](const ItemChange& c) -> entry::FieldRules::Answer {
        // The ownership in item_41_3 belongs to dwsx3, so a change among the attribute boxes
        // empties it and it has to be chosen again.
        if (entry::tickExclusive(c, kAttribute.boxNames())) c.set("item_41_3", Value(""));
        entry::tickExclusive(c, kConverted.boxNames());
        return entry::FieldRules::next;
    });
}

} // namespace tovu
