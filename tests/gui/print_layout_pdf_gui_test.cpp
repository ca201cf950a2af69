// A data object's print layout written headless into a PDF file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <string>

#include "gui/page_painter.h"
#include "gui_support.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/print_layout.h"

using namespace tovu;

namespace {

const char* kList = R"xml(<dataobject name="d_pdf_list" style="print">
  <column name="item_3" type="char(40)"/>
  <column name="tick" type="char(2)"/>
  <layout paper="a4" font.face="宋体" font.size="12">
    <header height="800">
      <text x="0" y="0" width="7000" height="400" text="成果登记 Register" font.bold="yes" font.size="16"/>
    </header>
    <detail height="3000">
      <column name="item_3" x="0" y="0" width="6000" height="400" frame="yes"/>
      <check column="tick" x="6200" y="0"/>
    </detail>
    <footer height="500">
      <field x="0" y="0" width="7000" align="center" expression="'Page ' + page() + ' of ' + pagecount()" font.face="Arial"/>
    </footer>
  </layout>
  <rows>
    <row item_3="Alpha"/><row item_3="Bravo" tick="√"/><row item_3="Charlie"/><row item_3="Delta"/>
  </rows>
</dataobject>)xml";

} // namespace

TEST(PrintLayoutPdf, PagesOfALayoutCarryTheirTexts)
{
    test::guiApp();  // the one application of the suite; a second would end with it
    auto errors = dw::Catalogue::global().addXml(kList, "test");
    ASSERT_TRUE(errors.empty()) << errors.front();
    dw::DataStore ds;
    ASSERT_TRUE(ds.setDataObject("d_pdf_list"));
    std::string err;
    auto doc = dw::printDocument(ds, &err);
    ASSERT_TRUE(doc) << err;
    ASSERT_EQ(doc->pages.size(), 2u);  // three 3000-unit rows a page

    QTemporaryDir dir;
    QString path = dir.filePath("list.pdf");
    ASSERT_EQ(ds.modify("datawindow.print.filename='" + path.toStdString() + "'"), "");
    auto settings = dw::printSettings(ds, &err);
    ASSERT_TRUE(settings) << err;
    // An older print of the same name is replaced; a file of the clerk's that
    // happens to be named like a temporary stays, and nothing is left beside.
    QFile old(path), part(path + ".part");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    ASSERT_TRUE(part.open(QIODevice::WriteOnly) && part.write("mine") == 4);
    part.close();
    QString qerr;
    ASSERT_TRUE(gui::writePdf(*doc, path, *settings, &qerr)) << qerr.toStdString();
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    EXPECT_EQ(part.readAll(), QByteArray("mine"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << dir.path().toStdString();
    // A folder that does not exist fails with a message and writes nothing.
    const QString nowhere = dir.filePath("none/list.pdf");
    EXPECT_FALSE(gui::writePdf(*doc, nowhere, *settings, &qerr));
    EXPECT_TRUE(qerr.contains(nowhere)) << qerr.toStdString();

    std::string p1 = test::pdfText(path, 1), p2 = test::pdfText(path, 2);
    for (const char* s : {"成果登记", "Register", "Alpha", "Bravo", "Charlie", "Page 1 of 2"})
        EXPECT_NE(p1.find(s), std::string::npos) << s << "\n" << p1;
    EXPECT_EQ(p1.find("Delta"), std::string::npos);
    for (const char* s : {"成果登记", "Delta", "Page 2 of 2"}) EXPECT_NE(p2.find(s), std::string::npos) << s << "\n" << p2;
}
