/*
 * Ties the statistics window types to the class names under which the application knows them.
 */
#include "statistics/register_statistics_windows.h"

#include "runtime/app/application.h"
#include "statistics/w_tjbb.h"
#include "statistics/w_tjbb_sb.h"

namespace tovu {

void registerStatisticsWindows(Application& app)
{
    app.registerWindowClass<w_tjbb>("w_tjbb");
    app.registerWindowClass<w_tjbb_sb>("w_tjbb_sb");
}

} // namespace tovu
