/*
 * Gives the office tests a scratch folder, reading and writing of whole files, and a look into a
 * .docx through Python. runPython puts the script into a folder of its own, runs it in a child
 * process and brings back exit code and output; readDocx runs a fixed script that way and turns
 * its tab-separated lines into a DocxContent. The script's esc() and unescape() are a pair: a
 * change to one needs the same change to the other.
 */
#include "support/office_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace tovu::test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    std::string tmpl = (fs::temp_directory_path() / "tovu-office-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a scratch folder");
    // mkdtemp replaces the X's inside tmpl itself, so the path is taken only after the call.
    path_ = tmpl;
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // A test may have taken rights away from the folder, and without them its entries cannot be
    // removed. Errors go into ec here and below, since a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::entries() const
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

PythonRun runPython(const std::string& script, const std::vector<std::string>& args)
{
    // Lives until the return, so the output has to be read into run before the folder goes.
    ScratchDir dir;
    const std::string scriptPath = dir.file("check.py");
    const std::string outPath = dir.file("out.txt");
    writeBytes(scriptPath, script);

    PythonRun run;
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot start python3");
    // The child's branch never returns. execv comes back only when it failed, and 127 then tells
    // the parent so; _exit runs no destructors, so the child does not remove the scratch folder
    // that the parent still reads from.
    if (pid == 0) {
        std::FILE* out = std::fopen(outPath.c_str(), "wb");
        if (out) {
            ::dup2(::fileno(out), 1);
            ::dup2(::fileno(out), 2);
        }
        std::vector<char*> argv;
        std::string py = "/usr/bin/python3";
        argv.push_back(py.data());
        std::string sp = scriptPath;
        argv.push_back(sp.data());
        // argv holds plain pointers into these strings, so they have to stay alive and unchanged
        // until execv. The copies are there because argv wants writable text.
        std::vector<std::string> copies(args);
        for (auto& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(py.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = readBytes(outPath);
    return run;
}

namespace {

// One line per bookmark ("B", name, text) and per paragraph ("P", text),
// fields split by tabs, with "\\", "\n" and "\t" escaped.
const char* kReadDocxScript = R"PY(
import sys, docx
from docx.oxml.ns import qn
from docx.text.paragraph import Paragraph
d = docx.Document(sys.argv[1])
body = d.element.body
R, T, BR, CR, TAB = qn('w:r'), qn('w:t'), qn('w:br'), qn('w:cr'), qn('w:tab')
BS, BE, ID, NAME = qn('w:bookmarkStart'), qn('w:bookmarkEnd'), qn('w:id'), qn('w:name')
def esc(s):
    return s.replace('\\', '\\\\').replace('\n', '\\n').replace('\t', '\\t')
def piece(el):
    if el.getparent() is None or el.getparent().tag != R:
        return ''
    if el.tag == T:
        return el.text or ''
    if el.tag in (BR, CR):
        return '\n'
    return '\t' if el.tag == TAB else ''
opened, texts, order = {}, {}, []
for el in body.iter():
    if el.tag == BS:
        name = el.get(NAME)
        opened[el.get(ID)] = name
        order.append(name)
        texts.setdefault(name, '')
    elif el.tag == BE:
        opened.pop(el.get(ID), None)
    else:
        s = piece(el)
        for name in set(opened.values()):
            texts[name] += s
out = []
for name in order:
    out.append('B\t' + esc(name) + '\t' + esc(texts[name]))
for p in body.iter(qn('w:p')):
    out.append('P\t' + esc(Paragraph(p, d._body).text))
sys.stdout.write('\n'.join(out) + '\n')
)PY";

// Goes from left to right and takes each backslash together with the character after it. So an
// escaped backslash followed by n gives a backslash and an n, not a line break. A single backslash
// at the very end is kept as it is.
std::string unescape(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

DocxContent readDocx(const std::string& path)
{
    DocxContent content;
    PythonRun run = runPython(kReadDocxScript, {path});
    if (run.exitCode != 0) {
        // The output includes stderr, so this is normally Python's traceback.
        content.error = run.output.empty() ? "python3 failed" : run.output;
        return content;
    }
    size_t pos = 0;
    while (pos < run.output.size()) {
        size_t eol = run.output.find('\n', pos);
        // A last line without a newline ends at the end of the text; pos then passes the size and
        // the loop stops.
        if (eol == std::string::npos) eol = run.output.size();
        std::string_view line(run.output.data() + pos, eol - pos);
        pos = eol + 1;
        if (line.rfind("B\t", 0) == 0) {
            line.remove_prefix(2);
            const size_t tab = line.find('\t');
            std::string name = unescape(line.substr(0, tab));
            content.bookmarkOrder.push_back(name);
            // emplace keeps the first entry of a name. Nothing is lost with duplicates: the script
            // gathers the text of equal names in one place and prints it on each of their lines,
            // while bookmarkOrder gets the name every time.
            content.bookmarks.emplace(name, tab == std::string_view::npos ? "" : unescape(line.substr(tab + 1)));
        } else if (line.rfind("P\t", 0) == 0) {
            content.paragraphs.push_back(unescape(line.substr(2)));
        }
    }
    return content;
}

} // namespace tovu::test
