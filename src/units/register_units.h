// The windows of the work-unit register, by class name.
#pragma once

namespace tovu {

class Application;

// Registers w_unit, w_unit_2, w_unitexpert, w_unit_detail, w_unit_detail_2
// and w_unit_filltxt.
void registerUnitWindows(Application& app);

} // namespace tovu
