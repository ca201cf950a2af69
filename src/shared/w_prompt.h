// The status popups of long runs: the opener opens one, writes its texts,
// does the work and closes it. They have no behaviour of their own.
#pragma once

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

// Shown during a statistics run.
class w_prompt : public Window {
public:
    StaticText st_prompt{*this, "st_prompt", "正在提取数据"};
    StaticText st_content{*this, "st_content"};

    explicit w_prompt(Application& app) : Window(app, "w_prompt", WindowKind::Popup)
    {
        setTitle("提示");
        setCloseBox(false);
        setLayout(column({"st_prompt", "st_content"}));
    }
};

// Shown while a file is written.
class w_save_prompt : public Window {
public:
    StaticText st_prompt{*this, "st_prompt", "正在存贮"};
    StaticText st_1{*this, "st_1", "文件名："};
    StaticText st_filename{*this, "st_filename"};

    explicit w_save_prompt(Application& app) : Window(app, "w_save_prompt", WindowKind::Popup)
    {
        setTitle("存贮");
        setCloseBox(false);
        setLayout(column({"st_prompt", row({"st_1", "st_filename"})}));
    }
};

} // namespace tovu
