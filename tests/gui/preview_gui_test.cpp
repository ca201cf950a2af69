// A DataWindow in print preview on the Qt front end: its pages at its zoom,
// turned by the DataWindow's page navigation and by the page keys.
#include <gtest/gtest.h>

#include <QImage>

#include "gui/datawindow_widget.h"
#include "gui/page_view.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/window.h"

using namespace tovu;

namespace {

const char* kList = R"xml(<dataobject name="d_preview_list" style="grid">
  <column name="item_3" type="char(40)"/>
  <text name="item_3_t" text="成果名称"/>
  <layout paper="a4" font.face="宋体" font.size="12">
    <header height="800">
      <text x="0" y="0" width="7000" height="400" text="成果清单" font.bold="yes" font.size="16"/>
    </header>
    <detail height="3000">
      <column name="item_3" x="0" y="0" width="6000" height="400" frame="yes"/>
    </detail>
    <footer height="500">
      <field x="0" y="0" width="7000" align="center" expression="'第 ' + page() + ' 页，共 ' + pagecount() + ' 页'"/>
    </footer>
  </layout>
  <rows>
    <row item_3="甲成果"/><row item_3="乙成果"/><row item_3="丙成果"/><row item_3="丁成果"/>
    <row item_3="戊成果"/><row item_3="己成果"/><row item_3="庚成果"/>
  </rows>
</dataobject>)xml";

class w_preview : public Window {
public:
    dw::DataWindow dw_1{*this, "dw_1", "d_preview_list"};
    explicit w_preview(Application& app) : Window(app, "w_preview", WindowKind::Main)
    {
        setTitle("打印预览");
        setLayout(column({"dw_1"}));
    }
};

} // namespace

TEST(PreviewGui, APreviewShowsThePagesAtTheZoomAndFollowsPageNavigation)
{
    test::guiApp();
    auto errors = dw::Catalogue::global().addXml(kList, "preview_gui_test");
    ASSERT_TRUE(errors.empty()) << errors.front();
    gui::QtUi ui;
    Application app(ui);
    w_preview* w = nullptr;
    ui.act([&] { w = app.open<w_preview>(); });
    ASSERT_NE(w, nullptr);
    gui::WindowView* v = ui.view(*w);
    auto* widget = qobject_cast<gui::DataWindowWidget*>(v->widgetOf("dw_1"));
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(w->dw_1.rowCount(), 7);
    EXPECT_EQ(widget->focusTarget(), widget->table());  // not in preview: the rows

    ui.act([&] { EXPECT_EQ(w->dw_1.modify("datawindow.print.preview=yes datawindow.print.preview.zoom=50"), ""); });
    gui::PageView* pages = widget->preview();
    EXPECT_EQ(widget->focusTarget(), pages);
    EXPECT_EQ(pages->pageCount(), 3);  // three 3000-unit rows a page
    EXPECT_EQ(pages->pageCount(), w->dw_1.pageCount());
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(pages->zoom(), 50);
    const QSize half = pages->size();
    // The heading is drawn in ink: dark pixels where it stands (no frame there).
    QImage sheet = pages->grab().toImage();
    const double px = pages->logicalDpiX() / print::kUnitsPerInch * 0.5;
    int ink = 0;
    for (int y = 20 + int(500 * px); y < 20 + int(900 * px); ++y)
        for (int x = 20 + int(500 * px); x < 20 + int(7500 * px); ++x) ink += qGray(sheet.pixel(x, y)) < 100;
    EXPECT_GT(ink, 20);
    v->resize(700, 600);
    test::saveScreen(*v, "preview_page1");

    // The script's next page, then the person's Page Down.
    ui.act([&] { w->dw_1.scrollNextPage(); });
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(w->dw_1.getRow(), 4);  // the first row of page 2
    pages->setFocus();
    test::pressKey(pages, Qt::Key_PageDown);
    EXPECT_EQ(w->dw_1.currentPage(), 3);
    EXPECT_EQ(pages->currentPage(), 3);
    test::pressKey(pages, Qt::Key_PageDown);  // stays on the last page
    EXPECT_EQ(pages->currentPage(), 3);
    test::pressKey(pages, Qt::Key_PageUp);
    EXPECT_EQ(pages->currentPage(), 2);

    // A new zoom draws the page at twice the size.
    ui.act([&] { w->dw_1.modify("datawindow.print.preview.zoom=100"); });
    EXPECT_EQ(pages->zoom(), 100);
    EXPECT_NEAR(pages->size().width() - 40, 2 * (half.width() - 40), 2);
    test::saveScreen(*v, "preview_page2_zoom100");

    // Preview off: the rows again.
    ui.act([&] { w->dw_1.modify("datawindow.print.preview=no"); });
    EXPECT_EQ(widget->focusTarget(), widget->table());
    EXPECT_EQ(widget->table()->model()->rowCount(), 7);
    ui.act([&] { app.close(*w); });
}
