// The intellectual-property status popup: an achievement name above a
// patent list. Nothing fills it; Enter in the list moves on like Tab.
#pragma once

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_zscqqk : public Window {
public:
    SingleLineEdit sle_mc{*this, "sle_mc"};
    dw::DataWindow dw_1{*this, "dw_1", "d_tovu_zlqk"};
    StaticText st_2{*this, "st_2", "科技成果名称:"};

    explicit w_zscqqk(Application& app);
};

} // namespace tovu
