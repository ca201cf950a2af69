#include "runtime/dw/datawindow.h"

#include <algorithm>
#include <climits>

#include "runtime/app/application.h"
#include "runtime/dw/datastore_internal.h"
#include "runtime/text/gbk.h"
#include "runtime/window/window.h"

namespace tovu::dw {

DataWindow::DataWindow(Window& w, std::string name, const std::string& dataObject)
    : Control(w, std::move(name), ControlKind::DataWindow)
{
    wireHooks();
    if (!dataObject.empty()) setDataObject(dataObject);
}

DataWindow::DataWindow(Control& parent, std::string name, const std::string& dataObject)
    : Control(parent, std::move(name), ControlKind::DataWindow)
{
    wireHooks();
    if (!dataObject.empty()) setDataObject(dataObject);
}

DataWindow::~DataWindow()
{
    if (view_) view_->listGone();
}

void DataWindow::wireHooks()
{
    store_.hooks.start = [this] {
        // The first row lets the person see the run (a progress popup) at once.
        lastYield_ = {};
        return static_cast<int>(retrievestart());
    };
    // A long retrieval with a row script lets the person act between rows
    // now and then (a progress dialog's abort button), and while the
    // database is slow to send the next row, the list first taking the rows
    // that have come so far. The next row's script sees what the person did.
    auto yieldNowAndThen = [this] {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastYield_ >= kRetrieveYieldInterval) {
            if (view_) view_->rowsRetrieved();
            app().yield();
            lastYield_ = std::chrono::steady_clock::now();
        }
    };
    store_.hooks.row = [this, yieldNowAndThen](long r) {
        const long answer = retrieverow(r);
        if (retrieverow && answer != 1) yieldNowAndThen();
        return static_cast<int>(answer);
    };
    store_.hooks.wait = [this, yieldNowAndThen] {
        if (retrieverow) yieldNowAndThen();
    };
    store_.hooks.end = [this](long n) { retrieveend(n); };
    store_.hooks.rowEvent = [this] { return static_cast<bool>(retrieverow); };
}

bool DataWindow::setDataObject(const std::string& name)
{
    bool ok = store_.setDataObject(name);
    row_ = 0;
    column_ = nextInTabOrder(0);
    top_ = 1;
    page_ = 1;
    editing_ = false;
    notify(Property::Other);
    return ok;
}

long DataWindow::retrieve(const std::vector<Value>& args)
{
    editing_ = false;
    retrieving_ = true;
    long n = store_.retrieve(args);
    retrieving_ = false;
    row_ = store_.rowCount() > 0 ? 1 : 0;
    top_ = 1;
    page_ = 1;
    if (row_) rowfocuschanged(row_);
    notify(Property::Items);
    return n;
}

int DataWindow::setRow(long row)
{
    if (row < 1 || row > store_.rowCount()) return -1;
    if (row == getRow()) {
        row_ = row;
        return 1;
    }
    if (rowfocuschanging(getRow(), row) == 1) return -1;
    editing_ = false;
    row_ = row;
    rowfocuschanged(row);
    notify(Property::Selection);
    return 1;
}

int DataWindow::setColumn(ColRef col)
{
    int c = store_.columnNumber(col);
    if (c == 0) return -1;
    if (c != column_) {
        editing_ = false;
        column_ = c;
        itemfocuschanged(row_, store_.columnName(c));
        notify(Property::Selection);
    }
    return 1;
}

int DataWindow::pageRows() const
{
    const int shown = view_ ? view_->rowsShown() : 0;
    return shown > 0 ? shown : rowsPerPage_;
}

long DataWindow::topRow() const
{
    if (view_ && view_->rowsShown() > 0) return view_->topRow();
    return top_;
}

void DataWindow::setTopRow(long row)
{
    top_ = std::max(1L, row);
    if (view_ && view_->rowsShown() > 0) {
        view_->scrollToTop(top_);
        top_ = view_->topRow();
    }
}

int DataWindow::scrollToRow(long row)
{
    row = std::clamp(row, 1L, std::max(1L, store_.rowCount()));
    if (store_.rowCount() == 0) return -1;
    const long top = topRow(), page = pageRows();
    if (row < top || row >= top + page) setTopRow(std::min(row, store_.rowCount() - page + 1));
    return setRow(row);
}

long DataWindow::scrollNextPage()
{
    if (isPreview()) {
        scrollToPage(page_ + 1);
        return firstRowOnPage();
    }
    const long n = store_.rowCount(), top = topRow(), page = pageRows();
    if (top + page <= n) setTopRow(top + page);
    const long now = topRow();
    setRow(std::min(now, n));
    notify(Property::Other);
    return now;
}

long DataWindow::scrollPriorPage()
{
    if (isPreview()) {
        scrollToPage(page_ - 1);
        return firstRowOnPage();
    }
    setTopRow(topRow() - pageRows());
    const long now = topRow();
    if (store_.rowCount()) setRow(now);
    notify(Property::Other);
    return now;
}

namespace {
// The rows a preview page shows, {0, 0} when none.
PrintOutput::RowSpan previewRows(const std::optional<PrintOutput>& out, long page)
{
    if (!out || page < 1 || page > static_cast<long>(out->pageRows.size())) return {};
    return out->pageRows[static_cast<std::size_t>(page - 1)];
}
} // namespace

long DataWindow::firstRowOnPage() const
{
    if (isPreview()) return previewRows(printPages(), page_).first;
    return store_.rowCount() ? topRow() : 0;
}

long DataWindow::lastRowOnPage() const
{
    if (isPreview()) return previewRows(printPages(), page_).last;
    return store_.rowCount() ? std::min(store_.rowCount(), topRow() + pageRows() - 1) : 0;
}

std::string DataWindow::describe(std::string_view properties) const
{
    std::string out;
    std::size_t i = 0;
    while (i < properties.size()) {
        while (i < properties.size() && std::isspace(static_cast<unsigned char>(properties[i]))) ++i;
        std::size_t j = i;
        while (j < properties.size() && !std::isspace(static_cast<unsigned char>(properties[j]))) ++j;
        if (j == i) break;
        std::string word(properties.substr(i, j - i));
        std::string w = detail::lower(word);
        if (!out.empty()) out += '\n';
        if (w.rfind("evaluate(", 0) == 0) {
            // Evaluate('expression', row): the word runs to the closing parenthesis.
            j = i;
            char quote = 0;
            while (j < properties.size() && (quote || properties[j] != ')')) {
                if (quote ? properties[j] == quote : (properties[j] == '\'' || properties[j] == '"'))
                    quote = quote ? 0 : properties[j];
                ++j;
            }
            if (j < properties.size()) ++j;
            out += evaluate(std::string(properties.substr(i, j - i)));
            i = j;
            continue;
        }
        if (w == "datawindow.printer") out += app().ui().currentPrinter();
        else if (w == "datawindow.firstrowonpage") out += std::to_string(firstRowOnPage());
        else if (w == "datawindow.lastrowonpage") out += std::to_string(lastRowOnPage());
        else out += store_.describe(word);
        i = j;
    }
    return out;
}

int DataWindow::selectRow(long row, bool on)
{
    int r = store_.selectRow(row, on);
    notify(Property::Selection);
    return r;
}

std::string DataWindow::getText() const
{
    if (editing_) return editText_;
    return store_.getItem(row_, column_).str();
}

int DataWindow::acceptText()
{
    // Asked again from the item events of the edit being accepted (a script
    // that moves the focus): that edit is being decided already, once.
    if (accepting_) return 1;
    refused_ = false;
    if (!editing_) return 1;
    struct Accepting {
        bool& on;
        explicit Accepting(bool& b) : on(b) { on = true; }
        ~Accepting() { on = false; }
    } accepting{accepting_};
    const std::string col = store_.columnName(column_);
    std::string message;
    if (!store_.validate(row_, column_, editText_, &message)) {
        long answer = itemerror(row_, col, editText_);
        if (answer == 2) {  // accept the value anyway
            store_.setItem(row_, column_, Value(editText_));
            editing_ = false;
            notify(Property::Text);
            return 1;
        }
        if (answer == 3) {  // reject it, let the focus move
            editing_ = false;
            notify(Property::Text);
            return -1;
        }
        // The box takes its window's title; a window without one gives the
        // system's title of rule messages, never an empty title bar.
        if (answer != 1)
            window().messageBox(window().title().empty() ? std::string("系统提示") : window().title(), message,
                                Icon::Exclamation);
        refuse();
        return -1;
    }
    long answer = itemchanged(row_, col, editText_);
    if (answer == 1) {
        refuse();
        return -1;
    }
    if (answer != 2) store_.setItem(row_, column_, Value(editText_));
    editing_ = false;
    notify(Property::Text);
    return 1;
}

void DataWindow::refuse()
{
    // A script may have moved the cell or dropped the edit meanwhile.
    if (!editing_) return;
    refused_ = true;
    ++refusals_;
    notify(Property::Text);
}

bool DataWindow::moveTo(long row, int col)
{
    if (acceptText() != 1) return false;
    if (row != row_ && setRow(row) != 1) return false;
    if (col && col != column_) setColumn(col);
    return true;
}

void DataWindow::typeText(long row, ColRef col, const std::string& text)
{
    app().dispatch([&] {
        int c = store_.columnNumber(col);
        if (c == 0 || row < 1 || row > store_.rowCount()) return;
        if (!takeFocus()) return;
        if ((row != row_ || c != column_) && !moveTo(row, c)) return;
        if (store_.isProtected(row, c)) return;
        // A person cannot type past the edit's limit (GBK bytes).
        const EditStyle& e = store_.object()->columns[static_cast<std::size_t>(c - 1)].edit;
        editing_ = true;
        editText_ = e.kind == EditStyleKind::Edit && e.limit > 0 ? text::left(text, e.limit) : text;
        editchanged(row, store_.columnName(c), editText_);
    });
}

void DataWindow::clickCell(long row, ColRef col)
{
    app().dispatch([&] {
        // Another field that refuses its value keeps the focus, and the click.
        if (!takeFocus()) return;
        clickedRow_ = row >= 1 && row <= store_.rowCount() ? row : 0;
        int c = store_.columnNumber(col);
        clickedColumn_ = store_.columnName(c);
        clicked();
        if (clickedRow_) moveTo(clickedRow_, c);
    });
}

void DataWindow::doubleClickCell(long row, ColRef col)
{
    clickCell(row, col);
    app().dispatch([&] { doubleclicked(); });
}

int DataWindow::nextInTabOrder(int col, long row) const { return stepInTabOrder(col, row, true); }

int DataWindow::stepInTabOrder(int col, long row, bool forward) const
{
    // From col (0: from before the first or after the last field) to the
    // nearest field beyond it in tab order, forwards or backwards.
    const DataObject* o = store_.object();
    if (!o) return 0;
    const int current = col >= 1 ? o->columns[static_cast<std::size_t>(col - 1)].tabOrder : (forward ? 0 : INT_MAX);
    int best = 0;
    for (std::size_t i = 0; i < o->columns.size(); ++i) {
        const auto& c = o->columns[i];
        if (c.tabOrder <= 0 || !c.displayed || (forward ? c.tabOrder <= current : c.tabOrder >= current)) continue;
        if (best) {
            const int b = o->columns[static_cast<std::size_t>(best - 1)].tabOrder;
            if (forward ? c.tabOrder >= b : c.tabOrder <= b) continue;
        }
        // The cursor never enters a field that is hidden or protected on the row.
        const int n = static_cast<int>(i) + 1;
        if (row >= 1 && row <= store_.rowCount() && (!store_.isVisible(n, row) || store_.isProtected(row, n))) continue;
        best = n;
    }
    return best;
}

bool DataWindow::takesEnter() const
{
    const DataObject* o = store_.object();
    if (!o) return false;
    for (const auto& c : o->columns)
        if (c.tabOrder > 0 && c.displayed) return true;
    return false;
}

bool DataWindow::keyAction(Key key, Modifiers mods)
{
    if (key == Key::Escape && editing_ && refused_) {
        // Esc takes a refused value back to the stored one.
        editing_ = false;
        refused_ = false;
        notify(Property::Text);
        return true;
    }
    // A list with no field to enter leaves Enter to the window's default button.
    if (key == Key::Enter && !takesEnter()) return false;
    const bool onRow = row_ >= 1 && row_ <= store_.rowCount();
    if (key == Key::Tab && (mods & (ControlModifier | ShiftModifier))) {
        // Ctrl+Tab leaves the DataWindow for the next control of the window
        // (Ctrl+Shift+Tab for the one before); Shift+Tab goes back a field,
        // and from the first field to the row above or the control before.
        const bool back = (mods & ShiftModifier) != 0;
        if (!(mods & ControlModifier) && onRow) {
            if (const int prior = tabTarget(false)) {
                tabTo(prior);
                return false;
            }
            if (row_ > 1) {
                moveTo(row_ - 1, stepInTabOrder(0, row_ - 1, false));
                return false;
            }
        }
        if (acceptText() == 1) leaveByTab(back);
        return false;
    }
    if (key == Key::Enter || key == Key::Tab) {
        // Enter moves on as Tab does: the next field in tab order, then the
        // first field of the next row. Past the last field Tab goes on to
        // the next control of the window; Enter (or the Tab a script sends
        // for it) never leaves for a button: it goes round a form to its
        // first field and stays in the last cell of a list.
        const bool byEnter = key == Key::Enter || app().keyDown(Key::Enter);
        const int next = tabTarget(true);
        const bool form = store_.object() && store_.object()->style == Presentation::Freeform;
        if (next && onRow) {
            tabTo(next);
        } else if (row_ < store_.rowCount()) {
            moveTo(row_ + 1, nextInTabOrder(0, row_ + 1));
        } else if (!byEnter) {
            if (acceptText() == 1 && !leaveByTab(false) && form && row_ >= 1) {
                const int first = nextInTabOrder(0, row_);
                if (first && first != column_) moveTo(row_, first);
            }
        } else if (form && row_ >= 1) {
            const int first = nextInTabOrder(0, row_);
            if (first && first != column_) moveTo(row_, first);
            else acceptText();
        } else {
            acceptText();
        }
        return false;
    }
    if (key == Key::Up || key == Key::Down) {
        // The arrows move to the row above or below, in the same column.
        const long to = row_ + (key == Key::Down ? 1 : -1);
        if (to >= 1 && to <= store_.rowCount()) moveTo(to, column_ ? column_ : nextInTabOrder(0, to));
        return false;
    }
    if ((key == Key::PageDown || key == Key::PageUp) && !isPreview() && store_.rowCount() > 0 &&
        !(store_.object() && store_.object()->style == Presentation::Freeform)) {
        // A page of a list on or back (a form keeps to its row): the current
        // row moves as far, in the same column, and keeps its place on the
        // page shown (a row scrolled out of sight comes in at the nearer
        // edge); at the first or the last page the row goes to the first or
        // the last row.
        const long n = store_.rowCount(), page = pageRows(), step = key == Key::PageDown ? page : -page;
        const long to = std::clamp(row_ + step, 1L, n), place = std::clamp(row_ - topRow(), 0L, page - 1);
        if (to != row_ && !moveTo(to, column_ ? column_ : nextInTabOrder(0, to))) return true;
        setTopRow(std::clamp(to - place, 1L, std::max(1L, n - page + 1)));
        return true;
    }
    return Control::keyAction(key, mods);
}

int DataWindow::tabTarget(bool forward)
{
    // A field whose script sent the cursor straight back (a picker field
    // that returns to its code field) is passed over by the next Tabs and
    // Shift+Tabs, every such field in turn, so the keys never trap the
    // clerk there.
    if (column_ != tabBounceFrom_ || row_ != tabBounceRow_) tabBounced_.clear();
    int to = stepInTabOrder(column_, row_, forward);
    while (to && tabBounced_.count(to)) to = stepInTabOrder(to, row_, forward);
    return to;
}

void DataWindow::tabTo(int column)
{
    const int from = column_;
    const long fromRow = row_;
    if (moveTo(row_, column) && column_ == from && row_ == fromRow) {
        tabBounceFrom_ = from;
        tabBounceRow_ = fromRow;
        tabBounced_.insert(column);
    } else {
        tabBounced_.clear();
    }
}

void DataWindow::enteredByTab(bool forward)
{
    // Tab into the DataWindow enters the first field of its row, Shift+Tab the last.
    if (row_ < 1 || row_ > store_.rowCount()) return;
    if (const int col = stepInTabOrder(0, row_, forward); col && col != column_) setColumn(col);
}

bool DataWindow::leaveByTab(bool back)
{
    // The window's next (or previous) control takes the focus; false when
    // there is no other control to go to.
    Control* to = back ? window().focusPrior(*this) : window().focusNext(*this);
    return to && to != this;
}

// --- print preview and printing -------------------------------------------------

bool DataWindow::isPreview() const { return store_.describe("datawindow.print.preview") == "yes"; }

int DataWindow::zoom() const
{
    auto z = tovu::print::parseZoom(store_.describe("datawindow.print.preview.zoom"), nullptr);
    return z ? *z : 100;
}

std::optional<PrintOutput> DataWindow::printPages() const
{
    printError_.clear();
    return layoutPages(store_, &printError_);
}

long DataWindow::pageCount() const
{
    auto out = printPages();
    return out ? static_cast<long>(out->document.pages.size()) : 0;
}

long DataWindow::scrollToPage(long page)
{
    page_ = std::clamp(page, 1L, std::max(1L, pageCount()));
    if (long first = firstRowOnPage(); first > 0) setRow(first);
    notify(Property::Other);
    return page_;
}

int DataWindow::print()
{
    printError_.clear();
    return printStore(store_, app().ui(), &printError_, window().title());
}

std::string DataWindow::evaluate(const std::string& call) const
{
    // Evaluate('expression', row)
    auto open = call.find('(');
    auto close = call.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return "!";
    std::string inner = call.substr(open + 1, close - open - 1);
    auto q1 = inner.find_first_of("'\"");
    auto q2 = q1 == std::string::npos ? q1 : inner.find(inner[q1], q1 + 1);
    if (q2 == std::string::npos) return "!";
    std::string expr = detail::lower(detail::trim(inner.substr(q1 + 1, q2 - q1 - 1)));
    std::string rest(detail::trim(inner.substr(q2 + 1)));
    if (!rest.empty() && rest.front() == ',') rest = std::string(detail::trim(std::string_view(rest).substr(1)));
    long row = 0;
    if (!rest.empty()) {
        try {
            row = std::stol(rest);
        } catch (...) {
            return "!";
        }
    }
    std::string compact;
    for (char c : expr)
        if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
    if (compact != "pagecount()" && compact != "page()") return "!";
    auto out = printPages();
    if (!out) return "!";
    if (compact == "pagecount()") return std::to_string(out->document.pages.size());
    if (row <= 0) return std::to_string(page_);
    for (std::size_t p = 0; p < out->pageRows.size(); ++p)
        if (out->pageRows[p].first <= row && row <= out->pageRows[p].last) return std::to_string(p + 1);
    return "!";
}

} // namespace tovu::dw
