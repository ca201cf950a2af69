// The status popups stand over work that takes no events while it runs (a
// wait for another clerk's lock, a file written): each shows the texts its
// opener writes before the opener's script goes on.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QThread>

#include <string>
#include <vector>

#include "gui/window_view.h"
#include "program_fixture.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "x_input.h"

using namespace tovu;
using test::Program;

namespace {

// Where two pictures of one window differ, for the failure's message.
std::string differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return ": sizes differ, " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    int n = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0) first = QPoint(x, y);
    return ": " + std::to_string(n) + " pixels, the first at " + std::to_string(first.x()) + "," + std::to_string(first.y()) + " of " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " (" +
           std::to_string(a.pixel(first) & 0xffffff) + " / " + std::to_string(b.pixel(first) & 0xffffff) + ")";
}

} // namespace

// Every popup window the program registers, opened as its opener opens it
// and its texts written as the work begins: what the X server shows of it
// then, before the script has let the program take a single event, is what
// it shows once the program is idle again.
TEST(StatusPopupsGui, EveryPopupShowsItsTextsBeforeItsOpenerGoesOn)
{
    namespace x = test::x;
    Program p;
    ASSERT_TRUE(x::onX());
    std::vector<std::string> popups;
    for (const std::string& name : p.app->windowClassNames())
        if (auto w = p.app->makeWindow(name); w && w->kind() == WindowKind::Popup) popups.push_back(name);
    ASSERT_FALSE(popups.empty());
    for (const std::string& name : popups) {
        SCOPED_TRACE(name);
        Window* w = nullptr;
        gui::WindowView* v = nullptr;
        QImage during;
        std::vector<std::string> written;
        p.ui.act([&] {
            w = p.app->openByName(name);
            ASSERT_NE(w, nullptr);
            if (!p.ui.view(*w) && w->appearsAfterMs() > 0) {
                // A popup that shows only once its work has lasted a moment
                // shows at the work's first look after that.
                QThread::msleep(static_cast<unsigned long>(w->appearsAfterMs()) + 20);
                p.app->yield();
            }
            v = p.ui.view(*w);
            ASSERT_NE(v, nullptr);
            // Its opener writes each of its texts; the work follows at once.
            int n = 0;
            for (Control* c : w->controls()) {
                if (c->kind() != ControlKind::StaticText) continue;
                auto* text = static_cast<StaticText*>(c);
                written.push_back("第" + std::to_string(++n) + "项");
                text->setText(written.back());
            }
            during = x::serverImage(v->winId(), v->rect());
        });
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(written.empty());
        x::settle();
        const QImage idle = x::serverImage(v->winId(), v->rect());
        ASSERT_FALSE(idle.isNull());
        EXPECT_FALSE(during.isNull()) << "the popup was not on the screen";
        EXPECT_TRUE(during == idle) << "the popup showed other pixels before its opener went on" << differences(during, idle);
        QDir().mkpath(QStringLiteral(TOVU_TEST_BINARY_DIR "/screens"));
        during.save(QStringLiteral(TOVU_TEST_BINARY_DIR "/screens/") + QString::fromStdString(name) + "_texts.png");
        p.ui.act([&] { p.app->close(*w); });
    }
}
