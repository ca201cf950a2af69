/*
 * Ties three window classes to the names they are opened by, so it must run before a form opens
 * one.
 */
#include "entry/register_child_lists.h"

#include "entry/w_dfjhxx_choice.h"
#include "entry/w_multi_input.h"
#include "entry/w_selectfl.h"

namespace tovu {

void registerChildListWindows(Application& app)
{
    app.registerWindowClass<w_selectfl>("w_selectfl");
    app.registerWindowClass<w_dfjhxx_choice>("w_dfjhxx_choice");
    app.registerWindowClass<w_multi_input>("w_multi_input");
}

} // namespace tovu
