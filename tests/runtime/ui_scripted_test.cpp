// A small entry window driven end to end through ScriptedUi, and the
// failures ScriptedUi reports.
#include <gtest/gtest.h>

#include "runtime/ui/scripted_ui.h"
#include "sample_windows.h"
#include "support/ui_expect.h"

using namespace tovu;
using sample::w_confirm;
using sample::w_entry;

namespace {

struct EntryWindow : ::testing::Test {
    // The order of these members matters: app is built on ui, and w is opened through app. Members
    // are initialised from top to bottom, and gtest builds a new set for each test.
    ScriptedUi ui;
    Application app{ui};
    w_entry* w = app.open<w_entry>();
};

void answerConfirm(ScriptedUi& ui, bool yes, bool print = false)
{
    // The flags are captured by value because the handler runs later, when the save opens the
    // dialog. It has to click a button there, since the save goes on to read the answer.
    ui.onOpen("w_confirm", [yes, print](Window& win) {
        auto& d = static_cast<w_confirm&>(win);
        // The text is fixed, so tests using this helper must type this name first.
        EXPECT_EQ(d.st_question.text(), "存储 成果一？");
        // The box must be ticked before the yes button is clicked, because the click reads it to
        // choose between "1" and "1P".
        if (print) d.cbx_print.click();
        (yes ? d.cb_yes : d.cb_no).click();
    });
}

} // namespace

TEST_F(EntryWindow, ChecksItsEditsBeforeAsking)
{
    // Expected boxes are scripted before the click, since they appear while the click is still
    // running.
    ui.expectMessage("请输入成果名称！", "系统提示");
    w->cb_save.click();
    EXPECT_EQ(w->focused(), &w->sle_name);

    w->sle_name.type("成果一");
    w->sle_year.type("04");
    // Part of the message is enough to match. The year "04" fails because it has two characters,
    // not four.
    ui.expectMessage("四位", "系统提示信息");
    w->cb_save.click();
    EXPECT_EQ(w->focused(), &w->sle_year);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].icon, Icon::Exclamation);
    EXPECT_EQ(ui.messages()[1].buttons, Buttons::OK);
    EXPECT_TRUE(ui.openedWindows() == std::vector<std::string>{"w_entry"});
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(EntryWindow, SavesWhenTheDialogSaysYes)
{
    w->sle_name.type("成果一");
    w->sle_year.type("2004");
    answerConfirm(ui, true);
    ui.expectMessage("数据存盘成功!", "系统信息");
    w->cb_save.click();
    EXPECT_EQ(w->st_result.text(), "成果一 2004");
    // The list keeps the dialog although it has closed by now.
    EXPECT_EQ(ui.openedWindows(), (std::vector<std::string>{"w_entry", "w_confirm"}));
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(EntryWindow, DialogAnswersNoOrAPrinterPromptIsCancelled)
{
    w->sle_name.type("成果一");
    w->sle_year.type("2004");
    answerConfirm(ui, false);
    w->cb_save.click();
    EXPECT_EQ(w->st_result.text(), "未存储");

    answerConfirm(ui, true, true);
    // No printer is chosen, so the save stops before it writes its result, and the text from the
    // refused first save remains.
    ui.answerPrinter(std::nullopt);
    w->cb_save.click();
    EXPECT_EQ(w->st_result.text(), "未存储");
    EXPECT_TRUE(uiDone(ui));
}

TEST(ScriptedUi, ReportsBoxesThatDoNotMatchTheScript)
{
    struct Case {
        int answer;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {1, "别的话", ""},       // text differs
        {1, "", "错误"},         // title differs
        {3, "", ""},             // YesNo has no third button
    };
    for (const auto& c : cases) {
        // A new ScriptedUi for each case keeps the failure count at one.
        ScriptedUi ui;
        ui.answer(c.answer, c.text, c.title);
        EXPECT_THROW(ui.messageBox("系统信息", "是否存盘？", Icon::Question, Buttons::YesNo, 2), UiScriptError)
            << c.text << c.title;
        EXPECT_EQ(ui.failures().size(), 1u);
    }
    ScriptedUi ui;
    EXPECT_THROW(ui.messageBox("t", "no answer scripted", Icon::None, Buttons::OK, 1), UiScriptError);
    // The handler for w_never is left unused on purpose, so that problems() has something to
    // report besides the unscripted box above.
    ui.answer(2, "是否").answerFileSave("out.txt").onOpen("w_never", [](Window&) {});
    EXPECT_EQ(ui.messageBox("系统信息", "是否存盘？", Icon::Question, Buttons::YesNoCancel, 1), 2);
    EXPECT_EQ(ui.fileSaveName(FilePrompt{"另存为", "cggb.txt", "txt", "Text Files (*.txt),*.txt"}), "out.txt");
    EXPECT_EQ(ui.filePrompts().at(0).defaultName, "cggb.txt");
    const std::string p = ui.problems();
    EXPECT_NE(p.find("no answer scripted"), std::string::npos);
    EXPECT_NE(p.find("w_never"), std::string::npos);
    // Buttons are numbered from 1, so 3 is the last of the three.
    EXPECT_EQ(buttonName(Buttons::AbortRetryIgnore, 3), std::string("Ignore"));
}

TEST(ScriptedUi, PointerReturnsToTheArrowWhenTheActionEnds)
{
    ScriptedUi ui;
    Application app(ui);
    auto* w = app.open<w_entry>();
    // This replaces the window's own save handler, so no checks or boxes run. The handler sets
    // only the hourglass; the arrow that follows comes from the end of the click.
    w->cb_save.clicked = [&] { app.setPointer(Pointer::HourGlass); };
    w->cb_save.click();
    EXPECT_EQ(ui.pointerChanges(), (std::vector<Pointer>{Pointer::HourGlass, Pointer::Arrow}));
}
