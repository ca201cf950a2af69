/*
 * Checks that a Word template's bookmarks can be filled and the result saved, first on
 * WordDocument itself and then through the WordProcessor interface with its docx and its recording
 * implementation. The tests write a small template package into a scratch folder, fill it, and
 * examine the saved file through python-docx and as raw XML from the package. Calls on a processor
 * follow an order: create, write bookmarks, save, show, close. Create, write and save report
 * failure by throwing a WordError, which a processor starts with the name of the step, whereas
 * show returns false and fills in an error text.
 */
#include "runtime/office/wordproc.h"

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "runtime/office/word_automation.h"
#include "runtime/office/zip_package.h"
#include "runtime/ui/scripted_ui.h"
#include "support/office_test_support.h"

namespace tovu::office {
namespace {

using test::runPython;
using test::ScratchDir;

// The content type of the main part is what makes the package a template; saving has to replace it
// with the document type.
const char* kTemplateType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

// A minimal template: a bookmark over one formatted run, an empty bookmark
// after an italic run, a bookmark over two paragraphs, one over two runs.
std::string documentXml()
{
    // What the tests rely on: the size 30 of item_1 is in half-points and reads back as 15.0. The
    // bookmark empty has no run of its own, so its text takes the italics of the run before it.
    // Writing span joins three paragraphs into one. In runs the first run is underlined and the
    // second is not, and new text takes the look of the first.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
           R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>姓名：</w:t></w:r>)"
           R"(<w:bookmarkStart w:id="0" w:name="item_1"/><w:r><w:rPr><w:sz w:val="30"/></w:rPr><w:t>XXX</w:t></w:r>)"
           R"(<w:bookmarkEnd w:id="0"/><w:r><w:t>。</w:t></w:r></w:p>)"
           R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:rPr><w:i/></w:rPr><w:t xml:space="preserve">日期： </w:t></w:r>)"
           R"(<w:bookmarkStart w:id="1" w:name="empty"/><w:bookmarkEnd w:id="1"/></w:p>)"
           R"(<w:p><w:r><w:t>前</w:t></w:r><w:bookmarkStart w:id="2" w:name="span"/><w:r><w:t>A1</w:t></w:r></w:p>)"
           R"(<w:p><w:r><w:t>B2</w:t></w:r></w:p>)"
           R"(<w:p><w:r><w:t>C3</w:t></w:r><w:bookmarkEnd w:id="2"/><w:r><w:t>后</w:t></w:r></w:p>)"
           R"(<w:p><w:bookmarkStart w:id="3" w:name="runs"/><w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t>x1</w:t></w:r>)"
           R"(<w:r><w:t>x2</w:t></w:r><w:bookmarkEnd w:id="3"/></w:p>)"
           R"(<w:sectPr/></w:body></w:document>)";
}

// The main type and the body can be replaced, to make a package that is no Word template or one
// with other bookmarks. A failed ASSERT_TRUE leaves only this function: the test is marked as
// failed, but the caller goes on.
void writeTemplate(const std::string& path, const char* mainType = kTemplateType, const std::string& body = documentXml())
{
    // The smallest set of parts needed here: the content types, the relationship that points to
    // the main part, and the main part itself.
    std::vector<ZipEntry> parts = {
        {"[Content_Types].xml",
         std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                     R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                     R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                     R"(<Default Extension="xml" ContentType="application/xml"/>)"
                     R"(<Override PartName="/word/document.xml" ContentType=")") +
             mainType + R"("/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
         R"(</Relationships>)"},
        {"word/document.xml", body},
    };
    Status st = writeZip(path, parts);
    ASSERT_TRUE(st.ok()) << st.error();
}

// A part that is not in the package gives an empty string. A search for wanted text then fails as
// it should, but a check that some text is absent would pass, so it needs a positive check beside
// it.
std::string part(const std::string& package, const std::string& name)
{
    for (auto& e : readZip(package)) {
        if (e.name == name)
            return e.data;
    }
    return "";
}

// Paragraph texts and, per run, its text with b/i/u/size marks.
const char* kReadDocx = R"PY(
import sys, json, docx
d = docx.Document(sys.argv[1])
out = []
for p in d.paragraphs:
    runs = [[r.text, bool(r.bold), bool(r.italic), bool(r.underline), r.font.size.pt if r.font.size else 0] for r in p.runs]
    out.append({"text": p.text, "runs": runs})
print(json.dumps(out, ensure_ascii=False))
)PY";

TEST(OfficeWord, FillsBookmarksAndSavesADocument) {
    ScratchDir dir;
    const std::string tpl = dir.file("djbmby.dotx");
    writeTemplate(tpl);
    WordDocument doc = WordDocument::fromTemplate(tpl);
    // The names come in the order of the bookmarks in the document, spelled as in the template.
    EXPECT_EQ(doc.bookmarkNames(), (std::vector<std::string>{"item_1", "empty", "span", "runs"}));
    EXPECT_TRUE(doc.hasBookmark("ITEM_1"));  // names match without regard to case
    EXPECT_FALSE(doc.hasBookmark("item_2"));

    doc.setBookmarkText("item_1", "张三");
    // CR LF and a lone LF each become one line break inside the same run, and the tab is kept; no
    // new paragraph is made.
    doc.setBookmarkText("empty", "2003-05-01\r\n第二行\n第三行\t完");
    doc.setBookmarkText("span", "先写的");
    doc.setBookmarkText("span", "新");  // a second write replaces the first
    // XML 1.0 cannot hold the character 0x01, so it is dropped and yz is left.
    doc.setBookmarkText("runs", "y\x01z");
    const std::string out = dir.file("djby.docx");
    doc.saveAs(out);

    auto run = runPython(kReadDocx, {out});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Each run shows its text, bold, italic, underline and size in points. 张三 has the 15 points of
    // the XXX it replaced and not the bold of the label before it.
    EXPECT_EQ(run.output,
              "[{\"text\": \"姓名：张三。\", \"runs\": [[\"姓名：\", true, false, false, 0], [\"张三\", false, false, "
              "false, 15.0], [\"。\", false, false, false, 0]]}, "
              "{\"text\": \"日期： 2003-05-01\\n第二行\\n第三行\\t完\", \"runs\": [[\"日期： \", false, true, false, 0], "
              "[\"2003-05-01\\n第二行\\n第三行\\t完\", false, true, false, 0]]}, "
              "{\"text\": \"前新后\", \"runs\": [[\"前\", false, false, false, 0], [\"新\", false, false, false, 0], "
              "[\"后\", false, false, false, 0]]}, "
              "{\"text\": \"yz\", \"runs\": [[\"yz\", false, false, true, 0]]}]\n");

    // The template became a document; the bookmarks still hold their text.
    const std::string types = part(out, "[Content_Types].xml");
    EXPECT_NE(types.find("wordprocessingml.document.main+xml"), std::string::npos) << types;
    EXPECT_EQ(types.find("template.main"), std::string::npos);
    // A saved document is accepted as a template in its turn, and the filled bookmarks can be
    // found in it again.
    WordDocument again = WordDocument::fromTemplate(out);
    EXPECT_EQ(again.bookmarkNames(), doc.bookmarkNames());
    const std::string xml = part(out, "word/document.xml");
    // The new run must lie between the two marks of span, or a later write would not find the old
    // text to replace. The end mark has moved up from the third paragraph to the first.
    EXPECT_NE(xml.find(R"(<w:bookmarkStart w:id="2" w:name="span"/><w:r><w:t xml:space="preserve">新</w:t></w:r><w:bookmarkEnd w:id="2"/>)"),
              std::string::npos)
        << xml;
    // Writing the bookmark leaves the properties of its paragraph alone.
    EXPECT_NE(xml.find(R"(<w:jc w:val="center"/>)"), std::string::npos);
}

TEST(OfficeWord, ErrorsReachTheCaller) {
    ScratchDir dir;
    // The inner catch checks the message and throws the error on, so that EXPECT_THROW still sees
    // its type.
    EXPECT_THROW(
        {
            try {
                WordDocument::fromTemplate(dir.file("missing.dotx"));
            } catch (const WordError& e) {
                EXPECT_NE(std::string(e.what()).find("missing.dotx"), std::string::npos) << e.what();
                throw;
            }
        },
        WordError);
    test::writeBytes(dir.file("plain.dotx"), "not a package");
    EXPECT_THROW(WordDocument::fromTemplate(dir.file("plain.dotx")), WordError);
    // Apart from its file name, this package differs from a good template only in the main part's
    // content type, and that is enough to refuse it.
    writeTemplate(dir.file("sheet.xlsx"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    EXPECT_THROW(WordDocument::fromTemplate(dir.file("sheet.xlsx")), WordError);

    writeTemplate(dir.file("t.dotx"));
    WordDocument doc = WordDocument::fromTemplate(dir.file("t.dotx"));
    try {
        doc.setBookmarkText("patent_no_11", "x");
        // Reached only when the write did not throw.
        FAIL() << "a missing bookmark was written";
    } catch (const WordError& e) {
        EXPECT_NE(std::string(e.what()).find("patent_no_11"), std::string::npos);
    }

    // An unwritable target leaves no file behind.
    EXPECT_THROW(doc.saveAs(dir.file("no/such/dir/out.docx")), WordError);
    std::filesystem::create_directory(dir.file("ro"));
    // The folder can be listed and entered but not written to.
    std::filesystem::permissions(dir.file("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root may write in spite of the permission bits, so the check would fail for that user and is
    // left out.
    if (::geteuid() != 0) {
        EXPECT_THROW(doc.saveAs(dir.file("ro/out.docx")), WordError);
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("ro")));
    }
    // These are the four entries the test made itself; the failed saves added none.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"plain.dotx", "ro", "sheet.xlsx", "t.dotx"}));
}

TEST(OfficeWord, ABookmarkInsideAWrittenOneGoesWithItsText)
{
    ScratchDir dir;
    writeTemplate(dir.file("t.dotx"), kTemplateType,
                  R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p>)"
                  R"(<w:bookmarkStart w:id="0" w:name="outer"/><w:r><w:t>a</w:t></w:r>)"
                  R"(<w:bookmarkStart w:id="1" w:name="inner"/><w:r><w:t>b</w:t></w:r><w:bookmarkEnd w:id="1"/>)"
                  R"(<w:bookmarkEnd w:id="0"/></w:p></w:body></w:document>)");
    WordDocument doc = WordDocument::fromTemplate(dir.file("t.dotx"));
    ASSERT_TRUE(doc.hasBookmark("inner"));
    // The text of outer replaces everything between its marks, and that includes both marks of
    // inner. From here on inner is unknown: it is gone from the names, and a write to it throws.
    doc.setBookmarkText("outer", "x");
    EXPECT_FALSE(doc.hasBookmark("inner"));
    EXPECT_THROW(doc.setBookmarkText("inner", "y"), WordError);
    EXPECT_EQ(doc.bookmarkNames(), std::vector<std::string>{"outer"});
    // Losing the inner bookmark does not harm the outer one, which takes another write. The name
    // in the file keeps the template's spelling, whatever case the caller used.
    doc.setBookmarkText("OUTER", "z");
    const std::string out = dir.file("out.docx");
    doc.saveAs(out);
    EXPECT_NE(part(out, "word/document.xml").find(R"(<w:bookmarkStart w:id="0" w:name="outer"/><w:r><w:t xml:space="preserve">z</w:t></w:r><w:bookmarkEnd w:id="0"/>)"),
              std::string::npos);
}

// Runs `step` and returns the WordError's text, or "" when nothing was thrown.
template <class F>
std::string errorOf(F step)
{
    // Only a WordError is turned into text; an exception of another type passes through and fails
    // the test. Callers compare the result with a non-empty text, so a step that wrongly succeeds
    // is noticed too.
    try {
        step();
    } catch (const WordError& e) {
        return e.what();
    }
    return "";
}

TEST(OfficeWordProcessor, MakesSavesAndShowsADocx) {
    ScratchDir dir;
    writeTemplate(dir.file("djbmby.dotx"));
    ScriptedUi ui;
    DocxWordProcessor word;
    std::string error;
    EXPECT_FALSE(word.show(ui, &error));  // nothing saved yet
    EXPECT_NE(error.find("not been saved"), std::string::npos) << error;

    word.createFromTemplate(dir.file("djbmby.dotx"));
    word.setBookmarkText("item_1", "张三");
    // An empty text clears the bookmark, so the last paragraph reads back empty. The bookmark span
    // is never written and keeps its A1, B2 and C3 from the template.
    word.setBookmarkText("runs", "");
    const std::string out = dir.file("djby.docx");
    word.saveAs(out);
    EXPECT_TRUE(word.show(ui, &error)) << error;
    // show takes no path: it hands the ui the one that was last saved.
    EXPECT_EQ(ui.openedDocuments(), (std::vector<std::string>{out}));
    word.close();

    auto run = runPython("import sys, docx\nprint('|'.join(p.text for p in docx.Document(sys.argv[1]).paragraphs))", {out});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "姓名：张三。|日期： |前A1|B2|C3后|\n");

    // A closed document takes no more writes; a second run starts afresh.
    EXPECT_EQ(errorOf([&] { word.setBookmarkText("item_1", "x"); }).rfind("write bookmark item_1: ", 0), 0u);
    // After close, a new create starts from the template again, and the save goes over the file of
    // the first run.
    word.createFromTemplate(dir.file("djbmby.dotx"));
    word.saveAs(out);
    ScriptedUi noOpener;
    noOpener.failOpening("no program to open " + out);
    EXPECT_FALSE(word.show(noOpener, &error));  // the document is saved all the same
    // The ui's own reason is passed on unchanged, without a step in front.
    EXPECT_EQ(error, "no program to open " + out);
}

TEST(OfficeWordProcessor, FailuresNameTheStep) {
    ScratchDir dir;
    writeTemplate(dir.file("t.dotx"));
    DocxWordProcessor docx;
    RecordingWordProcessor recorded;
    // With a list of names set, the recorder refuses the others, as a real template would. Span is
    // spelled so that the write to SPAN below has to match without regard to case.
    recorded.withBookmarks({"item_1", "Span"});
    // Both implementations must word their failures alike, since callers see only the interface.
    // The trace tells which of the two failed.
    for (WordProcessor* word : std::initializer_list<WordProcessor*>{&docx, &recorded}) {
        SCOPED_TRACE(word == &docx ? "docx" : "recording");
        // Nothing has been created yet, so there is nothing to save. rfind with position 0 finds
        // the text only at the very start, which makes this a check for a prefix.
        EXPECT_EQ(errorOf([&] { word->saveAs(dir.file("x.docx")); }).rfind("save: ", 0), 0u);
        // A missing template file is checked on the docx processor only; the recorder also accepts
        // paths for which no file was made, as the next test shows.
        if (word == &docx) {
            std::string e = errorOf([&] { word->createFromTemplate(dir.file("djbmbrj.dotx")); });
            EXPECT_EQ(e.rfind("create document: ", 0), 0u) << e;
            EXPECT_NE(e.find("djbmbrj.dotx"), std::string::npos) << e;
        }
        word->createFromTemplate(dir.file("t.dotx"));
        std::string e = errorOf([&] { word->setBookmarkText("patent_no_11", "x"); });
        EXPECT_EQ(e.rfind("write bookmark patent_no_11: ", 0), 0u) << e;
        EXPECT_NE(e.find("no bookmark"), std::string::npos) << e;
        // The document goes on after a failed write.
        word->setBookmarkText("SPAN", "新");
        // The docx processor fails by itself because the folder does not exist; the recorder has
        // to be told to fail.
        recorded.failing("save", "cannot write");
        e = errorOf([&] { word->saveAs(dir.file("no/such/dir/out.docx")); });
        EXPECT_EQ(e.rfind("save: ", 0), 0u) << e;
        word->close();
    }
    // Neither the refused saves nor the recorder's calls left a file beside the template.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.dotx"}));
}

TEST(OfficeWordProcessor, RecordingKeepsTheCallsAndFailsOnRequest) {
    ScriptedUi ui;
    RecordingWordProcessor word;
    word.createFromTemplate("/app/djbmby.dotx");
    word.setBookmarkText("item_1", "张三");
    word.setBookmarkText("item_2", "");
    word.saveAs("/app/djby.docx");
    std::string error;
    EXPECT_TRUE(word.show(ui, &error));
    word.close();
    using C = RecordingWordProcessor::Call;
    // A call is the step, its path or bookmark name, and the text written. The path recorded for
    // show is the saved one, and the write of an empty text is kept like any other.
    EXPECT_EQ(word.calls(), (std::vector<C>{{"create", "/app/djbmby.dotx", ""},
                                            {"bookmark", "item_1", "张三"},
                                            {"bookmark", "item_2", ""},
                                            {"save", "/app/djby.docx", ""},
                                            {"show", "/app/djby.docx", ""},
                                            {"close", "", ""}}));
    EXPECT_EQ(word.bookmarkTexts(), (std::vector<std::pair<std::string, std::string>>{{"item_1", "张三"}, {"item_2", ""}}));
    EXPECT_FALSE(word.open());

    // The failure is armed for the next create and used up by it. That create must leave no
    // document open, and the one after it succeeds.
    word.failing("create", "template missing");
    EXPECT_EQ(errorOf([&] { word.createFromTemplate("/app/djbmbrj.dotx"); }), "create document: template missing");
    EXPECT_FALSE(word.open());
    word.createFromTemplate("/app/djbmbrj.dotx");  // the failure was for one call
    word.saveAs("/app/djbrj.docx");
    word.failing("show", "no program");
    EXPECT_FALSE(word.show(ui, &error));
    // A requested failure of show comes back as false and a text with the step in front, not as a
    // WordError.
    EXPECT_EQ(error, "show: no program");
}

} // namespace
} // namespace tovu::office
