// Every page of the registration form and the certificate of a demo record
// of each category, marked as the print window marks it, and blank, written
// to PDF: one sheet a page, the record's texts and the √ of its codes in the
// text, every line drawn in it character for character (the PDF's text is
// the text printed, for a clerk to search and copy), and a PNG of each page
// in screens/ for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "gui/page_painter.h"
#include "gui_support.h"
#include "printing/check_marks.h"
#include "runtime/app/application.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/print_layout.h"

using namespace tovu;

namespace {

struct Page {
    const char* object;
    std::vector<std::string> texts;  // found in the page's text
    int marks;                       // √ on the page, at least
};

// Writes the page of the record (blank when `item4` is empty) to
// `name`.pdf and `name`.png; its text. Every line drawn is in it.
std::string printPage(test::DemoProgram& prog, const std::string& item4, const Page& page, const std::string& name)
{
    dw::DataStore ds;
    EXPECT_TRUE(ds.setDataObject(page.object));
    ds.setTransObject(prog.app->sqlca.get());
    if (item4.empty()) {
        ds.insertRow(0);
    } else {
        EXPECT_GE(ds.retrieve({Value(item4), Value("370")}), 1);
        for (long r = 1; r <= ds.rowCount(); ++r) printing::markRow(ds, page.object, r);
    }
    std::string err;
    auto doc = dw::printDocument(ds, &err);
    EXPECT_TRUE(doc) << err;
    if (!doc) return {};
    EXPECT_EQ(doc->pages.size(), 1u);
    QDir dir(QStringLiteral(TOVU_TEST_BINARY_DIR "/screens"));
    dir.mkpath(".");
    const QString pdf = dir.filePath(QString::fromStdString(name) + ".pdf");
    auto settings = dw::printSettings(ds, &err);
    QString qerr;
    EXPECT_TRUE(gui::writePdf(*doc, pdf, *settings, &qerr)) << qerr.toStdString();
    QProcess png;
    png.start(QStringLiteral("pdftoppm"), {"-png", "-r", "60", "-singlefile", pdf, dir.filePath(QString::fromStdString(name))});
    EXPECT_TRUE(png.waitForFinished(30000));
    test::expectDrawnTextInPdf(pdf, *doc);
    return test::drawnPdfText(pdf, 1);
}

} // namespace

TEST(PrintFormsPdf, EveryPageOfBothFormsAndCategoriesPrintsItsRecord)
{
    test::DemoProgram prog;
    struct Form {
        const char* item4;
        const char* name;
        std::vector<Page> pages;
    };
    const Form forms[] = {
        {"2023000001", "djb_cat1",
         {{"d_djbnew_pr1", {"科技成果登记表", "（应用技术类科技成果）", "智能温室环境监测与控制装置", "示例省农业科学院", "山东省科技成果登记中心（示例）", "CG002"}, 0},
          {"d_djbnew_pr2", {"一、成果概况", "二、立项情况", "表号：CG002", "TP31", "370-2023-001"}, 4},  // hydm7, ktly3, gxjsdm13, cgxsb
          {"d_djbnew_pr3", {"三、评价情况", "四、知识产权状况", "五、成果转移转化情况"}, 1},
          {"d_djbnew_pr4", {"六、成果转化需求", "七、成果完成单位情况"}, 1},
          {"d_djbnew_pr5", {"同意登记", "2023-03-14"}, 0},
          {"d_djbnew_pr6", {"成果完成人员名单"}, 0},
          {"d_djbnew_pr7", {"评价委员会名单"}, 0},
          {"d_djbnew_pr8", {"成果简介", "智能温室环境监测与控制装置的简要技术说明"}, 0}}},
        {"2023000002", "djb_cat3",
         {{"d_djbnew_pr1", {"（基础理论、软科学类科技成果）", "海洋微生物多样性及其生态功能研究"}, 0},
          {"d_djbnew_pr2_jcll", {"一、成果概况", "社会经济目标"}, 2},  // ktly2, shjjmb11
          {"d_djbnew_pr3_jcll", {"三、评价情况", "四、成果完成单位情况", "示例工程技术有限公司"}, 1},
          {"d_djbnew_pr4_jcll", {"同意登记"}, 0},
          {"d_djbnew_pr5_jcll", {"成果完成人员名单"}, 0},
          {"d_djbnew_pr6_jcll", {"评价委员会名单"}, 0},
          {"d_djbnew_pr7_jcll", {"海洋微生物多样性及其生态功能研究的简要技术说明"}, 0}}},
        {"2023000001", "zs_cat1",
         {{"d_jdzs_pr1", {"科学技术成果评价证书", "智能温室环境监测与控制装置", "评价批准日期", "（盖章）"}, 0},
          {"d_jdzs_pr2", {"简要技术说明及主要技术性能指标", "智能温室环境监测与控制装置的简要技术说明"}, 0},
          {"d_jdzs_pr3", {"推 广 应 用 前 景 与 措 施"}, 0},
          {"d_jdzs_pr4", {"主 要 技 术 文 件 目 录 及 来 源"}, 0},
          {"d_jdzs_pr5", {"评 价 委 员 会 专 家 测 试 报 告", "测试组长："}, 0},
          {"d_jdzs_pr6", {"评 价 意 见", "鉴定委员会主任：", "评价委员会认为"}, 0},
          {"d_jdzs_pr7", {"主 持 评 价 单 位 意 见", "主管领导签字："}, 0},
          {"d_jdzs_pr8", {"科 技 成 果 完 成 单 位 情 况", "示例省农业科学院", "合作完成单位"}, 0},
          {"d_jdzs_pr9", {"主 要 研 制 人 员 名 单", "对成果创造性贡献"}, 0},
          {"d_jdzs_pr10", {"评 价 委 员 会 名 单", "现从事专业"}, 0}}},
        {"2023000002", "zs_cat3", {{"d_jdzs_pr1_jcll", {"科学技术成果评价证书", "海洋微生物多样性及其生态功能研究"}, 0}}},
    };
    for (const Form& f : forms) {
        int n = 0;
        for (const Page& p : f.pages) {
            SCOPED_TRACE(p.object);
            const std::string text = printPage(prog, f.item4, p, std::string(f.name) + "_p" + std::to_string(++n));
            for (const std::string& t : p.texts) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
            int marks = 0;
            for (std::size_t at = text.find("√"); at != std::string::npos; at = text.find("√", at + 1)) ++marks;
            EXPECT_GE(marks, p.marks) << text;
            // The page blank: its fixed texts, no mark.
            const std::string blank = printPage(prog, "", p, std::string(f.name) + "_blank_p" + std::to_string(n));
            EXPECT_EQ(blank.find("√"), std::string::npos) << blank;
        }
    }
}
