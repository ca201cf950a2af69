// Two small windows that the Ui tests drive end to end: an entry window
// that checks its edits and asks a response dialog before it saves.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace sample {

using namespace tovu;

// Asks whether to save the named entry; answers "1" (save) or "0".
class w_confirm : public Window {
public:
    StaticText st_question{*this, "st_question"};
    CheckBox cbx_print{*this, "cbx_print", "打印"};
    CommandButton cb_yes{*this, "cb_yes", "确定"};
    CommandButton cb_no{*this, "cb_no", "放弃"};

    // The layout refers to the controls by the names they were constructed with, so a renamed
    // control must be renamed there too.
    explicit w_confirm(Application& app) : Window(app, "w_confirm", WindowKind::Response)
    {
        setTitle("确认");
        setCloseBox(false);
        cb_yes.clicked = [this] { cb_yes_clicked(); };
        // Here a plain app would name the constructor's parameter, which the lambda does not
        // capture; this-> reaches the member function instead.
        cb_no.clicked = [this] { this->app().closeWithReturn(*this, "0"); };
        setLayout(column({"st_question", "cbx_print", row({"cb_yes", "cb_no"})}));
    }

protected:
    // StringParm carries the entry's name in, and the caller reads the answer from the same field
    // after the dialog closes.
    void open() override { st_question.setText("存储 " + app().message.StringParm + "？"); }
    // "1P" means save and print. It still starts with '1', so the caller's test for yes covers
    // both answers.
    void cb_yes_clicked() { app().closeWithReturn(*this, cbx_print.checked() ? "1P" : "1"); }
};

class w_entry : public Window {
public:
    SingleLineEdit sle_name{*this, "sle_name"};
    SingleLineEdit sle_year{*this, "sle_year"};
    CommandButton cb_save{*this, "cb_save", "存储"};
    StaticText st_result{*this, "st_result"};

    explicit w_entry(Application& app) : Window(app, "w_entry", WindowKind::Main)
    {
        sle_year.setLimit(4);
        cb_save.clicked = [this] { cb_save_clicked(); };
        setLayout(column({row({"sle_name", "sle_year"}), "cb_save", "st_result"}));
    }

protected:
    void cb_save_clicked()
    {
        // The checks run in order and the first that fails ends the save, with the focus on the
        // field to correct.
        if (sle_name.text().empty()) {
            messageBox("系统提示", "请输入成果名称！", Icon::Exclamation);
            sle_name.setFocus();
            return;
        }
        if (sle_year.text().size() != 4) {
            messageBox("系统提示信息", "年份应为四位数字！", Icon::Exclamation);
            sle_year.setFocus();
            return;
        }
        app().openWithParm<w_confirm>(sle_name.text());
        const std::string answer = app().message.StringParm;
        // An empty answer counts as no.
        if (answer.empty() || answer[0] != '1') {
            st_result.setText("未存储");
            return;
        }
        if (answer == "1P") {
            auto printer = app().ui().printerName("");
            // A cancelled printer prompt leaves st_result as it was and shows no success message.
            if (!printer) return;
        }
        st_result.setText(sle_name.text() + " " + sle_year.text());
        messageBox("系统信息", "数据存盘成功!");
    }
};

} // namespace sample
