/*
 * Ties five window names to their classes, so that the application can create each window when it
 * is opened by name.
 */
#include "earlier/register_earlier.h"

#include "earlier/w_tjbb_c.h"
#include "earlier/w_tjbb_sb1.h"
#include "earlier/w_unit_filltxt_copy.h"
#include "earlier/w_unit_old.h"

namespace tovu {

void registerEarlierWindows(Application& app)
{
    app.registerWindowClass<w_unit_old>("w_unit_old");
    app.registerWindowClass<w_unit_copy>("w_unit_copy");
    app.registerWindowClass<w_unit_filltxt_copy>("w_unit_filltxt_copy");
    app.registerWindowClass<w_tjbb_c>("w_tjbb_c");
    app.registerWindowClass<w_tjbb_sb1>("w_tjbb_sb1");
}

} // namespace tovu
