// 生成word文档 of the registration form print window on the Qt front end,
// clicked as a clerk clicks it: a template that is missing is named and the
// window stays usable; the next click writes and saves the document.
#include <gtest/gtest.h>

#include <cstdio>

#include "gui/window_view.h"
#include "gui_support.h"
#include "printing/w_tovu_print.h"
#include "program_fixture.h"
#include "runtime/files/path.h"

using namespace tovu;
using test::Program;
using test::press;

// Drives the word export of the print window through real button presses. Each test registers
// handlers by window name, then opens w_mepa from the launcher; its handler presses cb_print,
// which leads to w_tovu_print, where the checks run. Handlers and message callback share the
// test's locals by reference, so everything must be registered before openFromLauncher.
TEST(WordExportGui, AFailedExportIsNamedAndTheNextOneSavesTheDocument)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
    bool shown = false;
    p.onShown["w_tovu_print"] = [&](Window& w, gui::WindowView& v) {
        shown = true;
        auto& f = static_cast<w_tovu_print&>(w);
        f.templateFolder = "/nonexistent/templates";
        press(v, "cb_word");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("错误: 生成word文档失败：create document"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("djbmby.dotx"), std::string::npos) << messages[0];
        EXPECT_TRUE(f.enabled());
        EXPECT_EQ(f.st_4.text(), " ");

        auto recording = std::make_unique<office::RecordingWordProcessor>();
        // Taken before the move: ownership passes to the form, while the reference still reaches
        // the same object to read its calls.
        auto& word = *recording;
        f.setWordProcessor(std::move(recording));
        press(v, "cb_word");
        ASSERT_GE(word.calls().size(), 3u);
        // The size check above keeps this unsigned subtraction from wrapping. With 5 calls, index
        // 2 must be the save and index 4 the close; the step between is left open.
        EXPECT_EQ(word.calls()[word.calls().size() - 3].step, "save");
        EXPECT_EQ(word.calls().back().step, "close");
        // Still the one message from the failed click, so the second click reported nothing.
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(f.enabled());
        test::saveScreen(v, "w_tovu_print_word");
        press(v, "cb_cancel");
    };
    p.onShown["w_mepa"] = [&](Window&, gui::WindowView& v) {
        press(v, "cb_print");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    // Without this, a print window that never opened would skip the handler's checks and the test
    // would pass.
    EXPECT_TRUE(shown);
}

// On a desktop where nothing opens the document, the clerk is told where it is.
TEST(WordExportGui, WithoutAnOpenerTheMessageSaysWhereTheDocumentIs)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.text);
        return 1;
    };
    p.ui.documentOpener = [](const QString&) { return false; };
    std::string document;
    p.onShown["w_tovu_print"] = [&](Window& w, gui::WindowView& v) {
        document = files::appPath(p.app->gs_apppath, "\\djby.docx");
        // Clears a document left by an earlier run; the result is ignored because there may be
        // none.
        std::remove(document.c_str());
        press(v, "cb_word");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(document), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("不能打开"), std::string::npos) << messages[0];
        EXPECT_TRUE(static_cast<w_tovu_print&>(w).enabled());
        press(v, "cb_cancel");
    };
    p.onShown["w_mepa"] = [&](Window&, gui::WindowView& v) {
        press(v, "cb_print");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    // The path is set only in the print window's handler, so it doubles as proof that the handler
    // ran.
    EXPECT_FALSE(document.empty());
}
