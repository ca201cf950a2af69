// The older long-text dialog of the older unit register: the long-text
// dialog under its own name, editing the text its opener names.
#pragma once

#include "units/w_unit_filltxt.h"

namespace tovu {

class w_unit_filltxt_copy : public w_unit_filltxt {
public:
    explicit w_unit_filltxt_copy(Application& app) : w_unit_filltxt(app, "w_unit_filltxt_copy") {}
};

} // namespace tovu
