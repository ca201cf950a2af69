// The work-unit register on a register with the schema and a small fixture
// of the test's own: installation K12 (a ministry code), first-level unit
// 0001 with two sub-units and experts, unit 0003 without sub-units, and the
// required-field rules of the experts and the detail forms.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../entry/child_lists_fixture.h"
#include "units/register_units.h"

namespace units_test {

using namespace tovu;

class UnitsDbTest : public child_lists_test::ChildListsDbTest {
protected:
    void SetUp() override
    {
        ChildListsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec({"INSERT INTO userid (unit_code, unit_name) VALUES ('K12', '测试中心')",
              "INSERT INTO lsbw (bwdm, bwmc) VALUES ('K12', '测试部')",
              "INSERT INTO unit (unitcode, item_9, unitlevel, endlevel, item_15) VALUES ('K120001000', '甲大学', '1', 1, "
              "'0101;0302;')",
              "INSERT INTO unit (unitcode, item_9, unitlevel, upunitcode, endlevel) VALUES ('K120001010', '甲大学一院', "
              "'2', 'K120001000', 0)",
              "INSERT INTO unit (unitcode, item_9, unitlevel, upunitcode, endlevel) VALUES ('K120001030', '甲大学三院', "
              "'2', 'K120001000', 0)",
              "INSERT INTO unit (unitcode, item_9, unitlevel, endlevel) VALUES ('K120003000', '丙研究所', '1', 1)",
              "INSERT INTO unitexpert (unitcode, item_187, item_180) VALUES ('K120001000', 1, '张一')",
              "INSERT INTO unitexpert (unitcode, item_187, item_180) VALUES ('K120001010', 1, '李二')",
              "INSERT INTO unitexpert (unitcode, item_187, item_180) VALUES ('K120003000', 1, '王三')",
              "INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_unitexpert', 'item_180', '姓名', 1)",
              "INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_unitdetail', 'item_37', '详细通讯地址', 1)"});
        registerUnitWindows(app());
    }

    // The values of one column, one per row, joined by ",".
    std::string column(const std::string& sql, const std::vector<Value>& params = {})
    {
        ResultSet rs;
        db().query(sql, params, rs);
        db().rollback();
        std::string out;
        for (const auto& r : rs.rows) out += (out.empty() ? "" : ",") + r[0].str("<null>");
        return out;
    }

    // A trigger that makes every write of that kind to `table` fail.
    void refuse(const std::string& table, const std::string& what)
    {
        if (isPg())
            exec({"CREATE OR REPLACE FUNCTION refuse_it() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                  "LANGUAGE plpgsql",
                  "CREATE TRIGGER refuse_" + table + " BEFORE " + what + " ON " + table +
                      " FOR EACH ROW EXECUTE FUNCTION refuse_it()"});
        else
            exec({"CREATE TRIGGER refuse_" + table + " BEFORE " + what + " ON " + table +
                  " BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    }

    // Opens a register window by class name with a parameter; `body` acts
    // in it as the clerk and must leave it closed.
    template <class W>
    void run(const std::string& className, const std::string& parm, const std::function<void(W&)>& body)
    {
        ui.onOpen(className, [&](Window& w) { body(dynamic_cast<W&>(w)); });
        app().openByNameWithParm(className, parm);
    }
};

} // namespace units_test
