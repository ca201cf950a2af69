#include "units/w_unit_filltxt.h"

#include <any>

#include "runtime/dw/datawindow.h"
#include "units/unit_detail.h"

namespace tovu {

namespace {

struct TextKey {
    const char* key;
    const char* prompt;
    const char* form;
    const char* column;
};

constexpr TextKey kKeys[] = {
    {"unitintroduce1", "请输入单位简介", "w_unit_detail", "unitintroduce"},
    {"studydirection1", "请输入研究方向简介", "w_unit_detail", "studydirection"},
    {"advantage1", "请输入研发优势简介", "w_unit_detail", "advantage"},
    {"unitintroduce2", "请输入单位简介", "w_unit_detail_2", "unitintroduce"},
    {"advantage2", "请输入研发优势简介", "w_unit_detail_2", "advantage"},
};

const TextKey* keyOf(const std::string& passval)
{
    for (const TextKey& k : kKeys)
        if (passval == k.key) return &k;
    return nullptr;
}

} // namespace

w_unit_filltxt::w_unit_filltxt(Application& app) : w_unit_filltxt(app, "w_unit_filltxt") {}

w_unit_filltxt::w_unit_filltxt(Application& app, const char* className) : Window(app, className, WindowKind::Response)
{
    setCloseBox(false);
    setBackColor(rgb(192, 192, 192));
    st_1.setEnabled(false);
    st_1.setTextColor(rgb(0, 0, 255));
    st_1.setFont(Font{"宋体", 12});
    mle_1.setFont(Font{"宋体", 12});
    // Room for a long text: some twenty lines of sixty characters.
    mle_1.setGeometry(23, 100, 2900, 1500);
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { this->app().close(*this); };
    cb_1.setDefault(true);  // Enter in the text is a new line
    cb_2.setCancel(true);
    setLayout(column({"st_1", "mle_1", row({"cb_1", "cb_2"})}));
}

void w_unit_filltxt::open()
{
    target_.reset();
    if (const auto* given = std::any_cast<UnitTextTarget>(&app().message.PowerObjectParm)) {
        target_ = *given;
        passval = given->key;
    } else {
        passval = app().message.StringParm;
    }
    st_1.setText("");
    const TextKey* k = keyOf(passval);
    if (!k) {
        target_.reset();
        return;
    }
    st_1.setText(k->prompt);
    if (!target_) {
        auto* form = app().find<UnitDetail>(k->form);
        if (!form) {
            messageBox("系统提示", "单位详细信息窗口没有打开！");
            return;
        }
        target_ = UnitTextTarget{passval, &form->dw_1, 1, k->column, [form] { form->l_tag = 1; }};
    }
    if (!target_->dw || target_->row < 1 || target_->row > target_->dw->rowCount()) {
        target_.reset();
        return;
    }
    mle_1.setText(target_->dw->store().getItem(target_->row, target_->column).str());
    // The clerk opened the dialog to write: the focus is in the text, so
    // that a typed blank never presses 放弃.
    mle_1.setFocus();
}

void w_unit_filltxt::cb_1_clicked()
{
    // The text as typed, line breaks and blanks kept; an empty box clears it.
    if (target_) {
        auto& ds = target_->dw->store();
        const Value old = ds.getItem(target_->row, target_->column);
        const std::string typed = mle_1.text();
        if (old.str() != typed || (old.isNull() && !typed.empty())) {
            ds.setItem(target_->row, target_->column, typed.empty() ? Value() : Value(typed));
            if (target_->written) target_->written();
        }
    }
    app().close(*this);
}

} // namespace tovu
