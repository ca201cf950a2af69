/*
 * Opens a template package, keeps its parts in memory and edits the main part as an XML tree.
 * fromTemplate() finds that part through the package relationships, turns a template's content
 * type into a document's and learns the namespace prefix from which tag names are built. A
 * bookmark is a start and an end marker that may sit at different depths of the tree, so
 * setBookmarkText() walks in document order, empties the range and inserts one new run. saveAs()
 * serializes the tree into a copy of the parts and passes them to the package.
 */
#include "runtime/office/wordproc.h"

#include <pugixml.hpp>

#include <optional>
#include <sstream>
#include <unordered_map>

#include "runtime/office/zip_package.h"
#include "runtime/text/gbk.h"

namespace tovu::office {

namespace {

constexpr const char* kContentTypesPart = "[Content_Types].xml";
constexpr const char* kPackageRels = "_rels/.rels";
constexpr const char* kTemplateType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr const char* kDocumentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr const char* kMainNamespaces[] = {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                                           "http://purl.oclc.org/ooxml/wordprocessingml/main"};

// Keeps the XML declaration as a node, so that it is written back, and keeps a blank-only text
// when it is the sole child of its element. Without the latter, a text element holding a single
// space would come back empty.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

void parsePart(pugi::xml_document& doc, const ZipEntry& part, const std::string& package)
{
    auto res = doc.load_buffer(part.data.data(), part.data.size(), kParseOptions, pugi::encoding_utf8);
    if (!res)
        throw WordError(package + ": " + part.name + " is not well-formed XML: " + res.description());
}

std::string serialize(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // Raw output adds no indentation, which could otherwise turn up as text. The flag against a
    // declaration stops pugixml from adding a default one; a declaration that was read is still
    // written.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

bool endsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The node after n's subtree in document order.
pugi::xml_node nextAfter(pugi::xml_node n)
{
    // Climbs until some ancestor has a next sibling. At the document node the parent is null, so
    // the walk ends with a null node.
    while (n && !n.next_sibling())
        n = n.parent();
    return n ? n.next_sibling() : pugi::xml_node();
}

// The node after n in document order, entering n's children first.
pugi::xml_node nextInto(pugi::xml_node n) { return n.first_child() ? n.first_child() : nextAfter(n); }

// A node counts as containing itself; a null n gives false.
bool contains(pugi::xml_node ancestor, pugi::xml_node n)
{
    for (; n; n = n.parent()) {
        if (n == ancestor)
            return true;
    }
    return false;
}

// Text with its line breaks and tabs as separate pieces; control characters
// that XML cannot carry are left out.
struct Piece {
    enum Kind { Text, Break, Tab } kind;
    std::string text;
};

// For example, "a\r\nb\tc" gives Text a, Break, Text b, Tab, Text c. Bytes from 0x80 up pass
// unchanged, so UTF-8 sequences stay whole.
std::vector<Piece> pieces(std::string_view s)
{
    std::vector<Piece> out;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty())
            out.push_back({Piece::Text, std::move(cur)});
        // A moved-from string has no guaranteed content, so it is emptied before the next piece is
        // gathered.
        cur.clear();
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            flush();
            out.push_back({Piece::Break, {}});
        } else if (c == '\t') {
            flush();
            out.push_back({Piece::Tab, {}});
        } else if (c >= 0x20) {
            cur += static_cast<char>(c);
        }
    }
    flush();
    return out;
}

} // namespace

struct WordDocument::Impl {
    std::string source;              // the template's path, for messages
    std::optional<ZipPackage> package;  // the template, as read
    std::vector<ZipEntry> parts;     // every part, in the package's order
    size_t mainIndex = 0;            // the main document part among them
    pugi::xml_document doc;          // its XML, edited in place
    std::string w;                   // the prefix of the main namespace, with ':'

    std::string q(const char* local) const { return w + local; }

    bool isParagraph(pugi::xml_node n) const { return n && q("p") == n.name(); }

    // The search begins at the parent, so a paragraph passed in is not its own answer.
    pugi::xml_node paragraphOf(pugi::xml_node n) const
    {
        for (n = n.parent(); n; n = n.parent()) {
            if (isParagraph(n))
                return n;
        }
        return {};
    }

    // The first start of each bookmark by its name in upper case, made on the
    // first look-up and dropped when a write removes a bookmark's start.
    mutable std::unordered_map<std::string, pugi::xml_node> starts;
    // While this is false, the map may hold handles to removed nodes, so look-ups go through
    // findStart(), which rebuilds it first.
    mutable bool indexed = false;

    pugi::xml_node findStart(std::string_view name) const
    {
        if (!indexed) {
            const std::string tag = q("bookmarkStart"), attr = q("name");
            starts.clear();
            for (pugi::xml_node n = doc.first_child(); n; n = nextInto(n)) {
                // emplace() leaves an existing key alone, so of two names that differ just in case
                // the first in the document wins.
                if (tag == n.name())
                    starts.emplace(text::upper(n.attribute(attr.c_str()).value()), n);
            }
            indexed = true;
        }
        auto it = starts.find(text::upper(name));
        return it == starts.end() ? pugi::xml_node() : it->second;
    }

    bool holdsBookmarkStart(pugi::xml_node n) const
    {
        const std::string tag = q("bookmarkStart");
        if (tag == n.name())
            return true;
        // nextInto() runs on past n once its subtree is done; the contains() test stops the walk
        // there.
        for (pugi::xml_node d = n.first_child(); d && contains(n, d); d = nextInto(d)) {
            if (tag == d.name())
                return true;
        }
        return false;
    }

    // The markers are paired by id, since the end carries no name to compare here. The walk begins
    // after the start, so an earlier end with the same id is not taken.
    pugi::xml_node findEnd(pugi::xml_node start) const
    {
        const std::string tag = q("bookmarkEnd"), attr = q("id");
        const std::string id = start.attribute(attr.c_str()).value();
        for (pugi::xml_node n = nextAfter(start); n; n = nextInto(n)) {
            if (tag == n.name() && id == n.attribute(attr.c_str()).value())
                return n;
        }
        return {};
    }

    // The run properties the new text takes.
    pugi::xml_node formatSource(pugi::xml_node start, pugi::xml_node end) const
    {
        const std::string run = q("r"), rPr = q("rPr");
        // The first run found decides, even when it has no properties: the result is then null and
        // the new text gets no run formatting, with no fallback to the runs before it.
        for (pugi::xml_node n = nextAfter(start); n && n != end; n = nextInto(n)) {
            if (run == n.name())
                return n.child(rPr.c_str());
        }
        pugi::xml_node para = paragraphOf(start);
        if (!para)
            return {};
        pugi::xml_node before;
        for (pugi::xml_node n = para.first_child(); n && n != start; n = nextInto(n)) {
            if (run == n.name())
                before = n;
        }
        if (before)
            return before.child(rPr.c_str());
        return para.child(q("pPr").c_str()).child(rPr.c_str());
    }

    // Removes everything strictly between start and end, keeping the
    // elements that hold end and their property elements.
    void clearBetween(pugi::xml_node start, pugi::xml_node end)
    {
        // Nodes are collected first and removed afterwards, because nextAfter() needs the siblings
        // and parents of the current node intact.
        std::vector<pugi::xml_node> doomed;
        pugi::xml_node n = nextAfter(start);
        while (n && n != end) {
            // An element around the end marker is entered, not removed. With the start in
            // paragraph 1 and the end in paragraph 3, the rest of 1 and the whole of 2 go, and
            // from 3 just what precedes the end, except its properties.
            if (contains(n, end)) {
                n = n.first_child();
                continue;
            }
            const bool property = n.type() == pugi::node_element && endsWith(n.name(), "Pr");
            if (!property)
                doomed.push_back(n);
            n = nextAfter(n);
        }
        for (auto d : doomed) {
            // Asked before the removal, while the subtree can still be walked. One hit is enough
            // to drop the index.
            if (indexed && holdsBookmarkStart(d))
                indexed = false;
            d.parent().remove_child(d);
        }
    }

    // Fills a new, empty run with the format and the text.
    void fillRun(pugi::xml_node run, pugi::xml_node format, const std::vector<Piece>& text) const
    {
        // The properties go in ahead of the text, as WordprocessingML wants them first in a run.
        if (format)
            run.append_copy(format);
        for (const auto& p : text) {
            switch (p.kind) {
            case Piece::Text: {
                pugi::xml_node t = run.append_child(q("t").c_str());
                // Without this attribute a reader may trim blanks at either end of the text.
                t.append_attribute("xml:space") = "preserve";
                t.text().set(p.text.c_str());
                break;
            }
            case Piece::Break: run.append_child(q("br").c_str()); break;
            case Piece::Tab: run.append_child(q("tab").c_str()); break;
            }
        }
    }
};

WordDocument::WordDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moves and the destructor are defined here because Impl is incomplete in the header. A
// moved-from document holds no Impl, so it can just be destroyed or assigned to.
WordDocument::WordDocument(WordDocument&&) noexcept = default;
WordDocument& WordDocument::operator=(WordDocument&&) noexcept = default;
WordDocument::~WordDocument() = default;

WordDocument WordDocument::fromTemplate(const std::string& path)
{
    auto impl = std::make_unique<Impl>();
    impl->source = path;
    try {
        impl->package.emplace(path);
    } catch (const ZipError& e) {
        throw WordError(std::string("cannot open the template: ") + e.what());
    }
    impl->parts = impl->package->entries();
    // Returns a pointer into impl->parts, so that vector must not grow or shrink until mainIndex
    // has been computed from it.
    auto find = [&](std::string_view name) -> ZipEntry* {
        for (auto& p : impl->parts) {
            if (p.name == name)
                return &p;
        }
        return nullptr;
    };

    // The main part, as the package relationships name it.
    std::string mainName;
    if (ZipEntry* rels = find(kPackageRels)) {
        pugi::xml_document doc;
        parsePart(doc, *rels, path);
        for (auto rel : doc.document_element().children()) {
            // Matching the ending accepts the relationship type whatever namespace precedes it.
            if (endsWith(rel.attribute("Type").value(), "/officeDocument")) {
                mainName = rel.attribute("Target").value();
                break;
            }
        }
    }
    // A target may be written from the package root: "/word/document.xml" becomes
    // "word/document.xml", the form of the entry names. The content types list puts the slash in
    // front again.
    if (!mainName.empty() && mainName[0] == '/')
        mainName.erase(0, 1);
    ZipEntry* types = find(kContentTypesPart);
    ZipEntry* main = mainName.empty() ? nullptr : find(mainName);
    if (!types || !main)
        throw WordError(path + " is not a word-processor document or template");

    // A template's main part becomes a document's.
    pugi::xml_document typesDoc;
    parsePart(typesDoc, *types, path);
    bool known = false;
    for (auto o : typesDoc.document_element().children("Override")) {
        std::string part = o.attribute("PartName").value();
        if (part != "/" + mainName)
            continue;
        std::string type = o.attribute("ContentType").value();
        if (type == kTemplateType) {
            o.attribute("ContentType").set_value(kDocumentType);
            types->data = serialize(typesDoc);
            known = true;
        } else {
            // Any other main type, such as that of a macro-enabled document, leaves known false
            // and is refused below.
            known = type == kDocumentType;
        }
    }
    if (!known)
        throw WordError(path + " is not a word-processor document or template");

    impl->mainIndex = static_cast<size_t>(main - impl->parts.data());
    parsePart(impl->doc, *main, path);
    const pugi::xml_node root = impl->doc.document_element();
    // The usual prefix serves unless the root binds the main namespace to another one: xmlns:ns0
    // gives "ns0:".
    impl->w = "w:";
    for (auto a : root.attributes()) {
        const std::string an = a.name();
        for (const char* ns : kMainNamespaces) {
            if (an.rfind("xmlns:", 0) == 0 && a.value() == std::string_view(ns))
                impl->w = an.substr(6) + ":";
        }
    }
    return WordDocument(std::move(impl));
}

// Walks the tree itself instead of the index, so names keep their spelling and duplicates are
// listed.
std::vector<std::string> WordDocument::bookmarkNames() const
{
    std::vector<std::string> names;
    const std::string tag = impl_->q("bookmarkStart"), attr = impl_->q("name");
    for (pugi::xml_node n = impl_->doc.first_child(); n; n = nextInto(n)) {
        if (tag == n.name())
            names.emplace_back(n.attribute(attr.c_str()).value());
    }
    return names;
}

bool WordDocument::hasBookmark(std::string_view name) const { return bool(impl_->findStart(name)); }

void WordDocument::setBookmarkText(std::string_view name, std::string_view text)
{
    Impl& d = *impl_;
    pugi::xml_node start = d.findStart(name);
    if (!start)
        throw WordError("the document has no bookmark named \"" + std::string(name) + "\"");
    // Both markers are found before anything is changed, so a failure up to here leaves the
    // document as it was.
    pugi::xml_node end = d.findEnd(start);
    if (!end)
        throw WordError("the bookmark \"" + std::string(name) + "\" has no end");

    // The format is copied out because its source run may lie inside the range that clearBetween()
    // removes.
    pugi::xml_document formatCopy;
    if (pugi::xml_node f = d.formatSource(start, end))
        formatCopy.append_copy(f);
    d.clearBetween(start, end);

    // One paragraph remains where the bookmark spanned several in one container.
    pugi::xml_node startPara = d.paragraphOf(start), endPara = d.paragraphOf(end);
    // Paragraphs with different parents, say one in the body and one in a table cell, are not
    // joined.
    if (startPara && endPara && startPara != endPara && startPara.parent() == endPara.parent()) {
        const std::string pPr = d.q("pPr");
        for (pugi::xml_node c = endPara.first_child(); c;) {
            // Taken before the move, after which the sibling of c would be looked up in the start
            // paragraph.
            pugi::xml_node next = c.next_sibling();
            // The start paragraph keeps its own properties; the end marker and the text behind it
            // move over with the rest.
            if (pPr != c.name())
                startPara.append_move(c);
            c = next;
        }
        endPara.parent().remove_child(endPara);
    }

    const auto parts = pieces(text);
    // Empty text, or text of dropped control characters alone, leaves the bookmark empty without
    // an empty run.
    if (parts.empty())
        return;
    pugi::xml_node format = formatCopy.first_child();
    const std::string r = d.q("r");
    pugi::xml_node run;
    if (d.paragraphOf(start)) {
        // Directly after the start marker and so ahead of the end, which keeps the run inside the
        // bookmark for the next write to replace.
        run = start.parent().insert_child_after(r.c_str(), start);
    } else if (d.paragraphOf(end)) {
        run = end.parent().insert_child_before(r.c_str(), end);
    } else {
        // Both ends lie between paragraphs: the text gets a paragraph of its own.
        pugi::xml_node para = start.parent().insert_child_after(d.q("p").c_str(), start);
        run = para.append_child(r.c_str());
    }
    d.fillRun(run, format, parts);
}

void WordDocument::saveAs(const std::string& path) const
{
    // Working on a copy leaves the document open to further edits and saves.
    std::vector<ZipEntry> parts = impl_->parts;
    parts[impl_->mainIndex].data = serialize(impl_->doc);
    // The package compares the parts with those it read: unchanged ones are copied as stored, the
    // others compressed anew.
    Status st = impl_->package->write(path, parts);
    if (!st.ok())
        throw WordError(st.error());
}

} // namespace tovu::office
