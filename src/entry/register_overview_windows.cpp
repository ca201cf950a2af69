/*
 * Registers a single form class, which must precede opening it by name.
 */
#include "entry/register_overview_windows.h"

#include "entry/w_single_input_cgkg.h"

namespace tovu {

void registerOverviewWindows(Application& app) { app.registerWindowClass<w_single_input_cgkg>("w_single_input_cgkg"); }

} // namespace tovu
