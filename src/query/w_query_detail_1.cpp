#include "query/w_query_detail_1.h"

#include <algorithm>
#include <initializer_list>

#include "entry/field_rules.h"
#include "entry/overview_objects.h"
#include "entry/section_load.h"

namespace tovu {

namespace {

using entry::TickFamily;

// A family of the earlier code lists: the box prefix + N for the two-digit
// code N (or the one-digit code N). A code whose box the loaded form lacks
// ticks nothing.
TickFamily earlier(const char* column, const char* prefix, std::initializer_list<int> numbers, bool twoDigits = true)
{
    TickFamily f{column, {}, TickFamily::Match::Code, TickFamily::Store::Codes};
    for (int n : numbers)
        f.boxes.emplace_back(prefix + std::to_string(n), (twoDigits && n < 10 ? "0" : "") + std::to_string(n));
    return f;
}

const TickFamily kIndustries = earlier("item_125", "hydm", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
const TickFamily kHighTech = earlier("item_124_1", "gxjsdm", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
// The older "19" (other) had a box ktly11 that the forms no longer have; the
// forms' own "other" box ktly19 stands for the current code and stays unticked.
const TickFamily kSources = [] {
    TickFamily f = earlier("item_126", "ktly", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    f.boxes.emplace_back("ktly11", "19");
    return f;
}();
// The older "9" has no box of its own; it is not shown in the box of code 4.
const TickFamily kReasons = earlier("item_32_1", "nouse", {1, 2, 3}, false);

} // namespace

w_query_detail_1::w_query_detail_1(Application& app) : w_query_detail(app, "w_query_detail_1")
{
    retrieveInOpen_ = true;
    setGeometry(5, 13, 3589, 2285);
    rb_jdzs.setText("鉴定证书内容");
    rb_2.setText("成果立项、评价（奖励）情况");
    rb_8.setText("成果评价及知识产权情况");
    cb_help.setVisible(true);
    rb_5_jcll.setVisible(false);
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(), [this](const FormChoice& f) { return f.button == &rb_5_jcll; }),
                 forms_.end());
    for (FormChoice& f : forms_) {
        if (f.button == &rb_2) f.object = "d_tovu_lxpjjl_query";
        if (f.button == &rb_5) f.others = true;
    }
}

void w_query_detail_1::decodeRow(long row)
{
    if (row < 1) return;
    dw::DataStore& ds = dw_1.store();
    if (dwn == entry::kOverview || dwn == entry::kOverviewJcll) {
        entry::loadKeywords(ds, row);
        kIndustries.decode(ds, row);
    }
    if (dwn == entry::kOverview) kHighTech.decode(ds, row);
    if (dwn == "d_tovu_lxpjjl_query" || dwn == "d_tovu_pjjl_jcll") kSources.decode(ds, row);
    if (dwn == entry::kOverviewJcll) entry::objectiveBoxes().decode(ds, row);
    if (dwn == "d_tovu_zscqcgyy") kReasons.decode(ds, row);
}

} // namespace tovu
