/*
 * Draws a small three-page document in memory, has the PDF writer save a selection of its pages,
 * and reads the text back from the file to see which pages arrived and that the Chinese characters
 * survived.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <string>

#include "gui/page_painter.h"
#include "gui_support.h"

using namespace tovu;

namespace {

print::Document threePages()
{
    print::Document doc;
    doc.title = "测试";
    for (int i = 1; i <= 3; ++i) {
        print::Page page;
        // Each page gets its own word, so the first page reads "成果登记 pageone" and a search for
        // "pageone" can match no other page.
        static const char* names[] = {"one", "two", "three"};
        page.text({1000, 1000, 5000, 400}, std::string("成果登记 page") + names[i - 1], {"宋体", 14});
        page.rect({900, 900, 5200, 600});
        page.check({1000, 2000, 200, 200}, true);
        doc.pages.push_back(page);
    }
    return doc;
}

} // namespace

TEST(PrintPdf, WritesTheChosenPagesWithChineseText)
{
    test::guiApp();
    QTemporaryDir dir;
    QString path = dir.filePath("out.pdf");
    std::string err;
    // Of the range "1-3" the last argument "2" leaves pages 1 and 3, as the searches below expect.
    auto settings = print::PrintSettings::parse("1", "no", "", "1-3", "2", &err);
    ASSERT_TRUE(settings);
    QString qerr;
    ASSERT_TRUE(gui::writePdf(threePages(), path, *settings, &qerr)) << qerr.toStdString();
    std::string text = test::pdfText(path);
    EXPECT_NE(text.find("pageone"), std::string::npos) << text;
    EXPECT_NE(text.find("pagethree"), std::string::npos);
    EXPECT_EQ(text.find("pagetwo"), std::string::npos);
    EXPECT_NE(text.find("成果登记"), std::string::npos);

    // A target that cannot be written reports it and leaves nothing behind.
    QString bad = dir.filePath("missing/out.pdf");
    // Nothing creates the folder `missing`, so the file cannot be opened there.
    EXPECT_FALSE(gui::writePdf(threePages(), bad, *settings, &qerr));
    EXPECT_FALSE(QFile::exists(bad));
}
