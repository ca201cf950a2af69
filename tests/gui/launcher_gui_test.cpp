#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "host/host_app.h"
#include "host/launcher.h"
#include "host/startup.h"
#include "runtime/app/application.h"

using namespace tovu;

namespace {

class w_mepa_stub : public Window {
public:
    explicit w_mepa_stub(Application& app) : Window(app, "w_mepa", WindowKind::Main) { setTitle("成果登记"); }
};

struct Host {
    test::DemoRegister reg;
    gui::QtUi ui;
    std::unique_ptr<Application> app;
    OpenedRegister opened;

    Host()
    {
        test::guiApp();
        const StartupOptions options = reg.startupOptions();
        opened = reg.open(options);
        app = createHostApplication(ui, options, opened);
    }
};

} // namespace

TEST(LauncherGui, OpensWithTheRegisterAndOnlyTheWindowsThatExist)
{
    Host h;
    EXPECT_EQ(h.app->gs_usertype.str(), "1");
    EXPECT_EQ(h.app->gs_apppath.back(), '/');
    EXPECT_EQ(h.app->currentFolder().string() + "/", h.app->gs_apppath);

    h.ui.act([&] { h.app->openByNameWithParm("w_launcher", h.opened.description); });
    Window* w = h.app->findWindow("w_launcher");
    ASSERT_NE(w, nullptr);
    gui::WindowView* v = h.ui.view(*w);
    ASSERT_NE(v, nullptr);
    auto* label = qobject_cast<QLabel*>(v->widgetOf("st_register"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains("register.db")) << label->text().toStdString();
    // A button for each entry window that exists, none for those not built.
    EXPECT_NE(v->widgetOf("cb_w_mepa"), nullptr);
    EXPECT_NE(v->widgetOf("cb_w_sjzl"), nullptr);
    EXPECT_NE(v->widgetOf("cb_w_sjdr_copy"), nullptr);
    auto* query = qobject_cast<QPushButton*>(v->widgetOf("cb_w_query"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->text(), "成果查询");
    auto* stats = qobject_cast<QPushButton*>(v->widgetOf("cb_w_tjbb"));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->text(), "统计报表");
    ASSERT_NE(v->widgetOf("cb_quit"), nullptr);
    test::saveScreen(*v, "w_launcher");

    int closed = 0;
    QObject::connect(&h.ui, &gui::QtUi::allWindowsClosed, [&] { ++closed; });
    qobject_cast<QPushButton*>(v->widgetOf("cb_quit"))->click();
    EXPECT_EQ(h.app->findWindow("w_launcher"), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST(LauncherGui, AButtonOpensARegisteredEntryWindow)
{
    Host h;
    h.app->registerWindowClass<w_mepa_stub>("w_mepa");
    h.ui.act([&] { h.app->openByNameWithParm("w_launcher", h.opened.description); });
    gui::WindowView* v = h.ui.view(*h.app->findWindow("w_launcher"));
    auto* b = qobject_cast<QPushButton*>(v->widgetOf("cb_w_mepa"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), "成果登记");
    auto* query = qobject_cast<QPushButton*>(v->widgetOf("cb_w_query"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->text(), "成果查询");
    test::saveScreen(*v, "w_launcher_with_entry");
    b->click();
    Window* mepa = h.app->findWindow("w_mepa");
    ASSERT_NE(mepa, nullptr);
    ASSERT_NE(h.ui.view(*mepa), nullptr);
    EXPECT_EQ(h.ui.view(*mepa)->windowTitle(), "成果登记");
}
