/*
 * Registers each window class of the work-unit register under its own name, which lets callers
 * such as UnitDetailRules test for a window and open it by name.
 */
#include "units/register_units.h"

#include "units/unit_detail.h"
#include "units/w_unit.h"
#include "units/w_unit_filltxt.h"
#include "units/w_unitexpert.h"

namespace tovu {

void registerUnitWindows(Application& app)
{
    app.registerWindowClass<w_unit>("w_unit");
    app.registerWindowClass<w_unit_2>("w_unit_2");
    app.registerWindowClass<w_unitexpert>("w_unitexpert");
    app.registerWindowClass<w_unit_detail>("w_unit_detail");
    app.registerWindowClass<w_unit_detail_2>("w_unit_detail_2");
    app.registerWindowClass<w_unit_filltxt>("w_unit_filltxt");
}

} // namespace tovu
