#include "earlier/register_earlier.h"

#include "earlier/w_unit_old.h"

namespace tovu {

void registerEarlierWindows(Application& app)
{
    app.registerWindowClass<w_unit_old>("w_unit_old");
}

} // namespace tovu
