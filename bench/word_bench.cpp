// The registration form written into a word-processor document. The
// export run of the print window (生成word文档) on a demo record, reading its
// sections and writing the shipped template's bookmarks into a saved .docx;
// and the document layer alone filling every bookmark of the template.
// Baseline of both: python3-docx filling the same bookmarks with the same
// texts through its XML access (the template's main part taken as a
// document's, each bookmark found by name and given a run with the text, the
// package saved), timed by itself around that work, without starting the
// interpreter.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "baseline.h"
#include "printing/register_print_windows.h"
#include "printing/w_tovu_print.h"
#include "printing/word_export.h"
#include "runtime/dw/catalogue.h"
#include "runtime/office/word_automation.h"
#include "runtime/office/wordproc.h"
#include "runtime/ui/scripted_ui.h"
#include "shared/install.h"

using namespace tovu;

namespace {

const char* kPythonFill = R"PY(
import sys, time
import docx
from docx.opc.constants import CONTENT_TYPE as CT
from docx.opc.package import OpcPackage
from docx.opc.part import PartFactory
from docx.parts.document import DocumentPart
from docx.oxml import OxmlElement
from docx.oxml.ns import qn

TEMPLATE = CT.WML_DOCUMENT_MAIN.replace('document.main', 'template.main')
pairs = []
with open(sys.argv[2], encoding='utf-8') as f:
    for line in f:
        name, text = line.rstrip('\n').split('\t', 1)
        pairs.append((name, text.replace('\\n', '\n')))
t = time.perf_counter()
PartFactory.part_type_for[TEMPLATE] = DocumentPart
pkg = OpcPackage.open(sys.argv[1])
part = pkg.main_document_part
part._content_type = CT.WML_DOCUMENT_MAIN
root = part.element
BS, BE, R, RPR = qn('w:bookmarkStart'), qn('w:bookmarkEnd'), qn('w:r'), qn('w:rPr')
starts = {bs.get(qn('w:name')): bs for bs in root.iter(BS)}
for name, text in pairs:
    start = starts[name]
    bid = start.get(qn('w:id'))
    fmt = None
    node = start.getnext()
    while node is not None and not (node.tag == BE and node.get(qn('w:id')) == bid):
        following = node.getnext()
        if node.tag == R and fmt is None:
            fmt = node.find(RPR)
        start.getparent().remove(node)
        node = following
    if fmt is None:
        prev = start.getprevious()
        while prev is not None and prev.tag != R:
            prev = prev.getprevious()
        if prev is not None:
            fmt = prev.find(RPR)
    run = OxmlElement('w:r')
    if fmt is not None:
        run.append(OxmlElement('w:rPr'))
        run[0].extend([c.__copy__() for c in fmt])
    for i, piece in enumerate(text.split('\n')):
        if i:
            run.append(OxmlElement('w:br'))
        tnode = OxmlElement('w:t')
        tnode.set('{http://www.w3.org/XML/1998/namespace}space', 'preserve')
        tnode.text = piece
        run.append(tnode)
    start.addnext(run)
pkg.save(sys.argv[3])
print(time.perf_counter() - t)
)PY";

// The texts of one applied-technology record with full lists: every
// bookmark of the template gets a text as long as its field is on a real
// form, the summary two paragraphs of 600 characters each.
std::vector<std::pair<std::string, std::string>> recordTexts(const office::WordDocument& doc)
{
    std::vector<std::pair<std::string, std::string>> texts;
    std::string para;
    for (int i = 0; i < 60; ++i) para += "本成果为示例数据供试用本系统。";
    for (const std::string& name : doc.bookmarkNames()) {
        if (name == "item_13_1")
            texts.emplace_back(name, para + "\n" + para);
        else
            texts.emplace_back(name, "示例单位科技成果" + name);
    }
    return texts;
}

using Texts = std::vector<std::pair<std::string, std::string>>;

// The (bookmark, text) pairs, one a line, line breaks written as "\n".
void writePairs(const std::string& path, const Texts& texts)
{
    std::ofstream f(path, std::ios::binary);
    for (const auto& [name, text] : texts) {
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') continue;
            line += text[i] == '\n' ? std::string("\\n") : std::string(1, text[i]);
        }
        f << name << '\t' << line << '\n';
    }
}

std::string temp(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("tovu-bench-" + std::to_string(::getpid()) + "-" + name)).string();
}

// Times `ours` against python3-docx filling `texts` into the template, in turn.
void againstPython(benchmark::State& state, const std::string& tpl, const Texts& texts,
                   const std::function<void()>& before, const std::function<void()>& ours)
{
    const std::string pairs = temp("pairs.txt"), base = temp("python.docx");
    writePairs(pairs, texts);
    double bestBase = 1e300, best = 1e300;
    for (auto _ : state) {
        const double b = bench::pythonSeconds(kPythonFill, {tpl, pairs, base});
        if (b < 0) return state.SkipWithError("python3-docx did not run");
        bestBase = std::min(bestBase, b);
        before();
        const double s = bench::seconds(ours);
        best = std::min(best, s);
        state.SetIterationTime(s);
    }
    state.counters["bookmarks"] = static_cast<double>(texts.size());
    state.counters["base_ms"] = bestBase * 1e3;
    state.counters["x_base"] = best / bestBase;
    std::filesystem::remove(pairs);
    std::filesystem::remove(base);
}

void BM_WordFormFill(benchmark::State& state)
{
    const std::string tpl = (std::filesystem::path(TOVU_DATA_DIR) / "templates" / "djbmby.dotx").string();
    const std::string ours = temp("form.docx");
    const Texts texts = recordTexts(office::WordDocument::fromTemplate(tpl));
    againstPython(state, tpl, texts, [] {}, [&] {
        office::WordDocument doc = office::WordDocument::fromTemplate(tpl);
        for (const auto& [name, text] : texts) doc.setBookmarkText(name, text);
        doc.saveAs(ours);
    });
    std::filesystem::remove(ours);
}

// 生成word文档 of the print window on the demo record 2023000001/370 (category
// 1, with its persons, committee and unit, and three patents added), on a
// demo register in an SQLite file of its own. The texts the baseline fills
// are those the run writes, taken from a recorded run first.
void BM_WordExport(benchmark::State& state)
{
    const std::string file = temp("word.db"), appDir = temp("word-app");
    std::filesystem::create_directories(appDir);
    {
        auto t = Transaction::connect("sqlite:" + file);
        std::string err;
        if (!createRegister(*t, true, &err)) return state.SkipWithError(err.c_str());
        for (const char* row : {"1, 'ZL202310000001.1', '温室环境监测方法', '2'", "2, 'ZL202320000002.2', '温室控制装置', '2'",
                                "3, '202330000003.3', '温室调控系统', '1'"})
            t->execute(std::string("INSERT INTO zlqk (item_4, item_dqdm, item_no, patent_no, patent_name, patent_st) "
                                   "VALUES ('2023000001', '370', ") + row + ")");
        t->commit();
    }
    dw::Catalogue::global().loadEmbedded();
    ScriptedUi ui;
    Application app(ui);
    app.sqlca = Transaction::connect("sqlite:" + file);
    app.gs_apppath = appDir + "/";
    registerPrintWindows(app);
    ui.onOpen("w_tovu_print", [&](Window& w) {
        auto& f = static_cast<w_tovu_print&>(w);
        f.cglb = "1";
        f.item4 = "2023000001";
        f.dqdm = "370";
        f.cbx_blank.setChecked(false);
        const auto files = printing::wordExportFiles(f.cglb, f.templateFolder, app.gs_apppath);
        auto recording = std::make_unique<office::RecordingWordProcessor>();
        recording->withBookmarks(office::WordDocument::fromTemplate(files.templatePath).bookmarkNames());
        office::RecordingWordProcessor& word = *recording;
        f.setWordProcessor(std::move(recording));
        f.cb_word.click();
        const Texts texts = word.bookmarkTexts();
        f.setWordProcessor(std::make_unique<office::DocxWordProcessor>());
        againstPython(
            state, files.templatePath, texts, [&] { std::filesystem::remove(files.documentPath); },
            [&] { f.cb_word.click(); });
        if (!std::filesystem::exists(files.documentPath)) state.SkipWithError("no document was saved");
        app.close(f);
    });
    app.open<w_tovu_print>();
    app.sqlca->disconnect();
    std::filesystem::remove_all(appDir);
    std::filesystem::remove(file);
}

BENCHMARK(BM_WordFormFill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_WordExport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
