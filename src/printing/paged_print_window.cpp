/*
 * Drives a print window over a form of fixed pages, with one data object per page shown in dw_1.
 * open() reads the category and record key and shows page 1; after that the buttons move l_pages,
 * and ue_showpages() loads that page through loadPage(), which retrieves the record or inserts a
 * blank row. Printing walks its range through loadPage() too but leaves l_pages alone, so a last
 * ue_showpages() brings back the page that was on view. Derived classes supply pageObject(),
 * pageCount() and fillBlank().
 */
#include "printing/paged_print_window.h"

#include "records/w_mepa.h"
#include "runtime/text/gbk.h"

namespace tovu::printing {

namespace {

// The platform's long conversion of a typed page number: 0 for an empty or
// non-numeric text.
long pageNumber(const std::string& text)
{
    const std::string t = text::trim(text);
    if (t.empty()) return 0;
    try {
        // stol stops at the first character it can't use, so the count is compared with the
        // length: "12" gives 12, "12a" gives 0. Text without digits and numbers too large for a
        // long throw, and give 0 as well.
        std::size_t used = 0;
        const long n = std::stol(t, &used);
        return used == t.size() ? n : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

PagedPrintWindow::PagedPrintWindow(Application& app, const Design& design)
    : Window(app, design.className, WindowKind::Response), nextTriggers_(design.nextTriggers)
{
    setTitle(design.title);
    setGeometry(27, 64, 3433, 2224);
    rb_all.setChecked(true);
    for (StaticText* t : {&st_1, &st_2, &st_3}) t->setEnabled(false);
    cb_cancel.setCancel(true);

    cbx_blank.clicked = [this] { post([this] { ue_showpages(); }); };
    cb_first.clicked = [this] {
        // The counter is set before the post, so the queued ue_showpages() finds the new page in
        // l_pages.
        l_pages = 1;
        post([this] { ue_showpages(); });
    };
    cb_end.clicked = [this] {
        l_pages = pages;
        post([this] { ue_showpages(); });
    };
    cb_prior1.clicked = [this] { cb_prior1_clicked(); };
    cb_next.clicked = [this] { cb_next_clicked(); };
    cb_print.clicked = [this] { cb_print_clicked(); };
    cb_2.clicked = [this] { this->app().ui().printerName(this->app().ui().currentPrinter()); };
    cb_cancel.clicked = [this] { this->app().close(*this); };
    sle_factor.modified = [this] { zoom(); };
    sle_range1.modified = [this] { rb_range.setChecked(true); };
    sle_range2.getfocus = [this] { rb_range.setChecked(true); };
    rb_range.clicked = [this] { sle_range1.setFocus(); };
}

void PagedPrintWindow::layOut(std::vector<LayoutNode> buttons, std::vector<LayoutNode> hidden)
{
    std::vector<LayoutNode> right{"cb_2", "cb_print"};
    for (LayoutNode& b : buttons) right.push_back(std::move(b));
    right.emplace_back("cb_cancel");
    std::vector<LayoutNode> top{group("gb_1", {row({"rb_all"}), row({"rb_range", "sle_range1", "st_2", "sle_range2"})}),
                                "cbx_blank"};
    for (LayoutNode& h : hidden) top.push_back(std::move(h));
    top.push_back(row(std::move(right)));
    setLayout(column({
        row(std::move(top)),
        "dw_1",
        row({"st_1", "sle_factor", "st_3", "cb_next", "cb_prior1", "cb_first", "cb_end"}),
    }));
}

void PagedPrintWindow::open()
{
    // 1. - 2.
    auto* mepa = app().find<w_mepa>("w_mepa");
    cglb = mepa ? mepa->l_cglb : std::string();
    // An empty category takes the same page names as "1", while "2", say, gives "_jcll". This must
    // be set before pageCount() and setPageObject(), whose overrides read jcll.
    jcll = !cglb.empty() && cglb != "1" ? "_jcll" : "";
    pages = pageCount();
    // 3.
    l_pages = 1;
    setPageObject(1);
    // 4.
    const long row = mepa ? mepa->cur_row : 0;
    // Row 0 means no main window or no current record. Ticking cbx_blank then keeps later
    // loadPage() calls on the blank form.
    if (row > 0) {
        item4 = mepa->dw_mepa.store().getItemString(row, "item_4").value_or("");
        dqdm = mepa->dw_mepa.store().getItemString(row, "item_dqdm").value_or("");
        dw_1.retrieve({Value(item4), Value(dqdm)});
    } else {
        cbx_blank.setChecked(true);
        dw_1.store().insertRow(0);
        fillBlank(1);
    }
    // 5.
    gb_1.setText("共" + std::to_string(pages) + "页, " + gb_1.text());
}

void PagedPrintWindow::setPageObject(int p)
{
    dw_1.setDataObject(pageObject(p));
    // Transaction and preview mode are applied after the object is set so that they reach the new
    // page's object; every page change repeats both.
    dw_1.setTransObject(app().sqlca.get());
    dw_1.modify("datawindow.print.preview=Yes");
}

void PagedPrintWindow::loadPage(int p)
{
    setPageObject(p);
    zoom();
    // The print job's name in the printer's queue: the window, the record
    // (or a blank form) and the page.
    std::string record = cbx_blank.checked() || item4.empty() ? "空表" : item4;
    // The name goes between single quotes in a modify expression, where ~ is the escape character,
    // so these characters are dropped from the record key: A'1~2 becomes A12.
    std::erase_if(record, [](char c) { return c == '\'' || c == '"' || c == '~'; });
    dw_1.modify("datawindow.print.documentname='" + title() + " " + record + " 第" + std::to_string(p) + "页'");
    if (cbx_blank.checked()) {
        dw_1.store().insertRow(0);
        fillBlank(p);
    } else {
        dw_1.retrieve({Value(item4), Value(dqdm)});
    }
}

void PagedPrintWindow::ue_showpages() { loadPage(l_pages); }

void PagedPrintWindow::zoom() { dw_1.modify("datawindow.print.preview.zoom = " + sle_factor.text()); }

void PagedPrintWindow::cb_prior1_clicked()
{
    if (l_pages > 1) {
        --l_pages;
        post([this] { ue_showpages(); });
    } else {
        messageBox("提示", "已到第一页！");
    }
}

void PagedPrintWindow::cb_next_clicked()
{
    if (l_pages >= pages) {
        messageBox("提示", "已到最后一页！");
        return;
    }
    ++l_pages;
    if (!nextTriggers_) {
        post([this] { ue_showpages(); });
        return;
    }
    // The page loads within this click, so the button is disabled meanwhile to keep a second click
    // from advancing l_pages again.
    cb_next.setEnabled(false);
    ue_showpages();
    cb_next.setEnabled(true);
}

void PagedPrintWindow::cb_print_clicked()
{
    // 1.
    long first = 0, last = 0;
    if (rb_all.checked()) {
        first = 1;
        last = pages;
    } else if (rb_range.checked()) {
        first = pageNumber(sle_range1.text());
        last = pageNumber(sle_range2.text());
        // One end alone prints a single page: "3" and an empty field become 3 to 3. If both are
        // empty or unreadable they stay 0 and fail the check below, as negative numbers do.
        if (first == 0) first = last;
        if (last == 0) last = first;
    }
    // 2.
    if (first < 1 || last > pages || first > last) {
        messageBox("输入范围错误！", "输入范围超出了实际范围，或者起始范围大于终止范围!");
        return;
    }
    // 3. Each page is a print job of its own; the first that does not print
    // ends the run.
    for (long p = first; p <= last; ++p) {
        loadPage(static_cast<int>(p));
        if (dw_1.print() != 1) {
            // The reason is fetched before ue_showpages() reloads dw_1 with the page on view.
            const std::string reason = dw_1.printError();
            ue_showpages();
            messageBox("系统提示", "第" + std::to_string(p) + "页打印失败，打印已停止！" + (reason.empty() ? "" : "\n" + reason),
                       Icon::StopSign);
            return;
        }
    }
    // 4. The page the counter says is shown again.
    ue_showpages();
    messageBox("系统提示", "打印完成！");
}

} // namespace tovu::printing
