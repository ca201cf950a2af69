// One registration form written into a word-processor document: the shipped
// template opened, its bookmarks filled with a record's texts, the document
// saved as .docx. Baseline: python3-docx doing the same through its XML
// access (the template's main part taken as a document's, each bookmark
// found by name and given a run with the text, the package saved), timed by
// itself around that work, without starting the interpreter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "baseline.h"
#include "runtime/office/wordproc.h"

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

void BM_WordFormFill(benchmark::State& state)
{
    const std::string tpl = (std::filesystem::path(TOVU_DATA_DIR) / "templates" / "djbmby.dotx").string();
    const auto dir = std::filesystem::temp_directory_path();
    const std::string pairs = (dir / "tovu-bench-docx-pairs.txt").string();
    const std::string base = (dir / "tovu-bench-python.docx").string(), ours = (dir / "tovu-bench.docx").string();
    const auto texts = recordTexts(office::WordDocument::fromTemplate(tpl));
    {
        std::ofstream f(pairs, std::ios::binary);
        for (const auto& [name, text] : texts) {
            std::string line = text;
            for (std::size_t at; (at = line.find('\n')) != std::string::npos;) line.replace(at, 1, "\\n");
            f << name << '\t' << line << '\n';
        }
    }
    double bestBase = 1e300, best = 1e300;
    for (auto _ : state) {
        const double b = bench::pythonSeconds(kPythonFill, {tpl, pairs, base});
        if (b < 0) return state.SkipWithError("python3-docx did not run");
        bestBase = std::min(bestBase, b);
        const double s = bench::seconds([&] {
            office::WordDocument doc = office::WordDocument::fromTemplate(tpl);
            for (const auto& [name, text] : texts) doc.setBookmarkText(name, text);
            doc.saveAs(ours);
        });
        best = std::min(best, s);
        state.SetIterationTime(s);
    }
    state.counters["bookmarks"] = static_cast<double>(texts.size());
    state.counters["base_ms"] = bestBase * 1e3;
    state.counters["x_base"] = best / bestBase;
    for (const auto& f : {pairs, base, ours}) std::filesystem::remove(f);
}

BENCHMARK(BM_WordFormFill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
