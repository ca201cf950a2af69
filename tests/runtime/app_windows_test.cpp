// Open, OpenWithParm, Close and CloseWithReturn; the window registry.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "support/ui_expect.h"

using namespace tovu;

namespace {

// A response dialog that echoes its parameter back, refuses to close while
// sle_1 is empty and can close itself in its open event.
class w_echo : public Window {
public:
    SingleLineEdit sle_1{*this, "sle_1"};
    CommandButton cb_ok{*this, "cb_ok", "确定"};
    CommandButton cb_cancel{*this, "cb_cancel", "放弃"};
    std::string received;
    int closeEvents = 0;

    explicit w_echo(Application& app) : Window(app, "w_echo", WindowKind::Response)
    {
        setCloseBox(false);
        cb_ok.clicked = [this] { this->app().closeWithReturn(*this, sle_1.text()); };
        cb_cancel.clicked = [this] { this->app().close(*this); };
    }

protected:
    void open() override
    {
        received = app().message.StringParm;
        sle_1.setText(received);
        if (received == "close at once") app().closeWithReturn(*this, 42);
    }
    long closequery() override { return sle_1.text().empty() ? 1 : 0; }
    void close() override { ++closeEvents; }
};

class w_main : public Window {
public:
    explicit w_main(Application& app) : Window(app, "w_main", WindowKind::Main) {}
};

struct Windows : ::testing::Test {
    ScriptedUi ui;
    Application app{ui};
};

} // namespace

TEST_F(Windows, ResponseWindowReturnsItsValueThroughTheMessageObjectAfterClosing)
{
    ui.onOpen("w_echo", [&](Window& w) {
        auto& d = static_cast<w_echo&>(w);
        EXPECT_EQ(d.received, "hello");
        EXPECT_EQ(app.find<w_echo>("w_echo"), &d);  // registered while open
        EXPECT_FALSE(d.hasCloseBox());
        d.sle_1.type("answer");
        d.cb_ok.click();
    });
    EXPECT_EQ(app.openWithParm<w_echo>("hello"), nullptr);  // returns after close
    EXPECT_EQ(app.message.StringParm, "answer");
    EXPECT_EQ(app.findWindow("w_echo"), nullptr);
    EXPECT_EQ(ui.openedWindows(), (std::vector<std::string>{"w_echo"}));
    EXPECT_EQ(ui.closedWindows(), (std::vector<std::string>{"w_echo"}));
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(Windows, ClosequeryRefusesAndPlainCloseLeavesNoEarlierAnswer)
{
    app.message.StringParm = "stale answer";
    ui.onOpen("w_echo", [&](Window& w) {
        auto& d = static_cast<w_echo&>(w);
        d.sle_1.type("");
        d.cb_cancel.click();  // refused: sle_1 is empty
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(d.closeEvents, 0);
        d.sle_1.type("x");
        d.cb_cancel.click();
        EXPECT_FALSE(d.isOpen());
        EXPECT_EQ(d.closeEvents, 1);
    });
    app.openWithParm<w_echo>("y");
    EXPECT_EQ(app.message.StringParm, "");
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(Windows, WindowClosedInItsOpenEventNeverReachesThePerson)
{
    EXPECT_EQ(app.openWithParm<w_echo>("close at once"), nullptr);
    EXPECT_EQ(app.message.DoubleParm, 42);
    EXPECT_EQ(app.message.StringParm, "");
    EXPECT_TRUE(ui.openedWindows().empty());
    EXPECT_TRUE(uiDone(ui));  // no handler was needed
}

TEST_F(Windows, MessageParametersByType)
{
    struct Parm { int n; };
    app.message.set(std::string("text"));
    EXPECT_EQ(app.message.StringParm, "text");
    app.message.set(2.5);
    EXPECT_EQ(app.message.DoubleParm, 2.5);
    EXPECT_EQ(app.message.StringParm, "");
    app.message.set(Parm{7});
    EXPECT_EQ(std::any_cast<Parm>(app.message.PowerObjectParm).n, 7);
    EXPECT_EQ(app.message.DoubleParm, 0);
}

TEST_F(Windows, RegistryByClassNameAndOpeningByName)
{
    EXPECT_EQ(app.openByName("w_main"), nullptr);  // not registered
    app.registerWindowClass<w_main>("w_main");
    Window* w = app.openByName("w_main");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(app.find<w_main>("w_main"), w);
    EXPECT_EQ(app.find<w_echo>("w_main"), nullptr);  // another class
    EXPECT_EQ(app.open<w_main>(), w);               // already open: the same window
    EXPECT_EQ(app.openWindows().size(), 1u);
    EXPECT_EQ(app.close(*w), 1);
    EXPECT_EQ(app.findWindow("w_main"), nullptr);
}

TEST_F(Windows, ScriptedUiFailsOnAResponseWindowLeftOpenOrWithoutHandler)
{
    EXPECT_THROW(app.openWithParm<w_echo>("a"), UiScriptError);  // no handler
    ui.onOpen("w_echo", [](Window&) {});
    EXPECT_THROW(app.openWithParm<w_echo>("b"), UiScriptError);  // left open
    EXPECT_EQ(ui.failures().size(), 2u);
    EXPECT_FALSE(uiDone(ui));
    EXPECT_EQ(app.findWindow("w_echo"), nullptr);
}

TEST_F(Windows, CurrentFolderIsTheApplicationsOwn)
{
    const auto process = std::filesystem::current_path();
    const auto tmp = std::filesystem::temp_directory_path();
    ASSERT_TRUE(app.changeFolder(tmp));
    EXPECT_EQ(std::filesystem::current_path(), process);
    EXPECT_EQ(app.resolve("tovu9.ini"), app.currentFolder() / "tovu9.ini");
    const auto before = app.currentFolder();
    EXPECT_FALSE(app.changeFolder("no such folder here"));
    EXPECT_EQ(app.currentFolder(), before);
}
