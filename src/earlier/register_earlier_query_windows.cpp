/*
 * Adds the data objects first, since the windows registered after them select these objects by
 * name.
 */
#include "earlier/register_earlier_query_windows.h"

#include "earlier/earlier_query_objects.h"
#include "earlier/w_query_copy.h"
#include "earlier/w_queryold.h"
#include "runtime/app/application.h"

namespace tovu {

void registerEarlierQueryWindows(Application& app)
{
    earlier::registerEarlierQueryObjects();
    app.registerWindowClass<w_queryold>("w_queryold");
    app.registerWindowClass<w_query_copy>("w_query_copy");
}

} // namespace tovu
