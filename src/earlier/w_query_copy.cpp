#include "earlier/w_query_copy.h"

#include "earlier/earlier_settings.h"
#include "records/list_tools.h"

namespace tovu {

w_query_copy::w_query_copy(Application& app) : w_query(app, "w_query_copy")
{
    ddlb_zblb.setItems({"应用技术", "软科学", "基础理论"});
    ddlb_zblb.setText("应用技术");
    // This form has no batch delete.
    cb_del.setVisible(false);
    nextPageSelectsTop_ = true;
    defineEvent("user_open", [this] { startUp(); });
    ddlb_zblb.selectionchanged = [this](int index) { categoryChanged(index); };
    cb_help.clicked = [this] { records::openHelp(this->app(), "w_query_copy"); };
}

void w_query_copy::open()
{
    earlier::runImportCleanUp(app(), earlier::kQueryCopySettings);
    readYearLists({&dw_yy, &dw_yy1});
    post_event("user_open");
}

void w_query_copy::startUp()
{
    user_open();
    // This form has no entry for all categories: it starts on the first.
    static const std::string first(1, '1');
    l_cglb = first;
    ddlb_zblb.selectItem(1);
    // Every button shows, whatever the user's rights.
    for (CommandButton* b : {&cb_4, &cb_tj, &cb_3, &cb_selefd, &cb_gbtxt, &cb_5, &cb_sort, &cb_saveas})
        b->setVisible(true);
}

void w_query_copy::categoryChanged(int index)
{
    if (index >= 1 && index <= 3) {
        l_cglb = std::to_string(index);
        dw_2.setDataObject(index == 1 ? "d_tovu_query_item" : "d_tovu_query_item_jcll");
        dw_3.setDataObject(index == 1 ? "d_tovu_all_selfd" : "d_tovu_all_selfd_jcll");
    }
    startOverForCategory();
}

} // namespace tovu
