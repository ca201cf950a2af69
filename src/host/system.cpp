/*
 * Fills the application's table of window classes, so that a class name given as text can lead to
 * a window. The launcher is registered here itself; the other windows come in groups, each added
 * by the function of its own area. This has to run before the first window is opened by name.
 */
#include "host/system.h"

#include "earlier/register_earlier.h"
#include "earlier/register_earlier_query_windows.h"
#include "entry/register_child_lists.h"
#include "entry/register_entry_windows.h"
#include "entry/register_overview_windows.h"
#include "host/launcher.h"
#include "host/register_host_windows.h"
#include "printing/register_print_windows.h"
#include "query/register_query_windows.h"
#include "records/register_main_windows.h"
#include "records/register_tool_windows.h"
#include "runtime/app/application.h"
#include "shared/register_windows.h"
#include "statistics/register_statistics_windows.h"
#include "units/register_units.h"

namespace tovu {

void registerSystemWindows(Application& app)
{
    // The string is the key for opening by name and has to match what callers pass.
    app.registerWindowClass<w_launcher>("w_launcher");
    registerHostWindows(app);
    registerSharedWindows(app);
    registerMainWindows(app);
    registerListToolWindows(app);
    registerEntryWindows(app);
    registerChildListWindows(app);
    registerOverviewWindows(app);
    registerPrintWindows(app);
    registerQueryWindows(app);
    registerStatisticsWindows(app);
    registerUnitWindows(app);
    registerEarlierWindows(app);
    registerEarlierQueryWindows(app);
}

} // namespace tovu
