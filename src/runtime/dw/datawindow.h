// The DataWindow control: a DataStore shown in a window, with a current row
// and column, a pending edit, row selection and the item events. It keeps no
// rows of its own; the front end draws it from store() and forwards edits
// through the user actions below.
#pragma once

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "runtime/dw/datastore.h"
#include "runtime/dw/print_layout.h"
#include "runtime/window/control.h"

namespace tovu::dw {

// What marks the current row at the left of the rows: the front end's
// arrow (the default), nothing, or the pointing hand.
enum class RowIndicator { Arrow, Off, Hand };

// What the front end shows of a list's rows. Paging asks it, so that a page
// is what the clerk sees: the rows that fit, from the row at the top.
class ListView {
public:
    virtual ~ListView() = default;
    // Whole rows the view shows at once; 0 while it is not laid out.
    virtual int rowsShown() const = 0;
    // The row at the top of the view, from 1.
    virtual long topRow() const = 0;
    // Scrolls so that `row` is at the top, as far as the view can (the last
    // rows fill the view from the bottom).
    virtual void scrollToTop(long row) = 0;
    // The control is being destroyed: the view must not reach it again.
    virtual void listGone() = 0;
    // A retrieval with a row event is about to let the person act between
    // rows: the view may show the rows in hand so far (more follow at the
    // end of the list until the retrieval ends).
    virtual void rowsRetrieved() {}
};

class DataWindow : public Control {
public:
    DataWindow(Window& w, std::string name, const std::string& dataObject = "");
    DataWindow(Control& parent, std::string name, const std::string& dataObject = "");
    ~DataWindow() override;

    DataStore& store() { return store_; }
    const DataStore& store() const { return store_; }
    // Takes a data object from the catalogue; resets current row and column.
    bool setDataObject(const std::string& name);
    void setTransObject(Transaction* t) { store_.setTransObject(t); }
    long retrieve(const std::vector<Value>& args = {});
    long rowCount() const { return store_.rowCount(); }
    // True while a retrieval fetches rows: views learn of them once it ends.
    bool retrieving() const { return retrieving_; }

    // --- current row and column ---
    // The current row. When rows have left the list (a filter, a delete)
    // it is the last row still there, so it is always a row of the list or 0.
    long getRow() const
    {
        if (row_ > store_.rowCount()) row_ = store_.rowCount();
        return row_;
    }
    int getColumn() const { return column_; }
    std::string getColumnName() const { return store_.columnName(column_); }
    // Makes `row` current: rowfocuschanging (1 refuses), then rowfocuschanged.
    // 1, or -1 for a bad row or a refusal.
    int setRow(long row);
    int setColumn(ColRef col);
    // Makes the row current and brings it into view.
    int scrollToRow(long row);
    // One page on or back; the row then at the top of the view. In print
    // preview a page of the print layout.
    long scrollNextPage();
    long scrollPriorPage();
    // Rows a page holds while no view shows the list (scripted runs); a
    // view's own size decides while one does.
    void setRowsPerPage(int n) { rowsPerPage_ = n > 0 ? n : 1; }
    // The front end's view of the list, nullptr when none (or gone).
    void setListView(ListView* v) { view_ = v; }
    long firstRowOnPage() const;
    long lastRowOnPage() const;
    // Suspends (false) and resumes (true) drawing while a script changes many
    // rows; the front end draws nothing in between and everything on resume.
    int setRedraw(bool on)
    {
        redraw_ = on;
        if (on) notify(Property::Items);
        return 1;
    }
    bool redraw() const { return redraw_; }

    // Describe also answers DataWindow.FirstRowOnPage and LastRowOnPage,
    // DataWindow.Printer and Evaluate('page()' | 'pagecount()', row).
    std::string describe(std::string_view properties) const;

    // --- print preview and printing ---
    // The state lives in the DataWindow.Print.Preview and .Preview.Zoom
    // properties, set through Modify as the scripts do.
    bool isPreview() const;
    int zoom() const;
    // The layout of the rows as printed (null when the object has no print
    // layout or it fails; printError() says why).
    std::optional<PrintOutput> printPages() const;
    long pageCount() const;
    // The preview's page (1-based); scrollToPage keeps it within the pages.
    long currentPage() const { return page_; }
    long scrollToPage(long page);
    // Prints the rows with the print settings of the properties through the
    // Ui. 1, or -1 with printError() set.
    int print();
    const std::string& printError() const { return printError_; }
    // Changes properties of the object; the front end redraws the control.
    std::string modify(std::string_view text)
    {
        std::string error = store_.modify(text);
        notify(Property::Other);
        return error;
    }

    // SetRowFocusIndicator.
    RowIndicator rowFocusIndicator() const { return indicator_; }
    void setRowFocusIndicator(RowIndicator k)
    {
        indicator_ = k;
        notify(Property::Selection);
    }

    int selectRow(long row, bool on);
    bool isSelected(long row) const { return store_.isSelected(row); }
    long getSelectedRow(long after) const { return store_.getSelectedRow(after); }

    // --- the edit ---
    // The text in the edit of the current cell (the value's text when none is pending).
    std::string getText() const;
    // Whether typed text waits in the current cell to be accepted.
    bool editPending() const { return editing_; }
    // Whether the pending edit is one acceptText refused: the DataWindow
    // keeps the focus until it is corrected or Esc drops it.
    bool refusedPending() const { return editing_ && refused_; }
    // How many times acceptText has refused a value and kept it in the cell;
    // the front end selects the refused text in its field each time it grows.
    long refusals() const { return refusals_; }
    // Validates the pending edit and writes it into the row: the column's
    // rule (failing: itemerror, and unless it answers 1, the rule's message
    // through the Ui), then itemchanged (1 rejects and keeps the edit, 2
    // rejects and drops it). 1 when nothing is pending or it was accepted.
    // A value refused and kept holds the focus in the cell until a value is
    // accepted or Esc takes the cell back to its stored value.
    int acceptText();

    // --- user actions ---
    // Types text into a cell (taking the focus to it first); editchanged.
    void typeText(long row, ColRef col, const std::string& text);
    // A click on a cell (row 0: below the rows): clicked, then the row change.
    void clickCell(long row, ColRef col);
    void doubleClickCell(long row, ColRef col);

    // The row and column of the last click, for the clicked script.
    long clickedRow() const { return clickedRow_; }
    std::string clickedColumn() const { return clickedColumn_; }

    // --- events ---
    Event<long, std::string, std::string> itemchanged;   // row, column, text
    Event<long, std::string, std::string> itemerror;     // row, column, text
    Event<long, std::string, std::string> editchanged;   // row, column, text
    Event<long, long> rowfocuschanging;                  // current row, new row
    Event<long> rowfocuschanged;                         // new row
    Event<long, std::string> itemfocuschanged;           // row, column
    Event<> retrievestart;                               // 1 cancels, 2 appends
    Event<long> retrieverow;                             // 1 stops the retrieval; the person may act between rows
    Event<long> retrieveend;

    // Enter moves to the next field where there is a field to enter; in a
    // list without one (a picker's) it is the window's default button's.
    bool takesEnter() const override;

protected:
    bool keyAction(Key key, Modifiers mods) override;
    void leavingFocus() override { acceptText(); }
    void enteredByTab(bool forward) override;
    bool holdsFocus() const override { return refusedPending(); }

private:
    bool redraw_ = true;
    bool retrieving_ = false;
    RowIndicator indicator_ = RowIndicator::Arrow;
    ListView* view_ = nullptr;
    // Rows on a page and the row at the top: the view's while one shows the
    // list, else the control's own.
    int pageRows() const;
    long topRow() const;
    // Puts `row` at the top (the view may stop short of it at the end).
    void setTopRow(long row);
    void wireHooks();
    // Describe's Evaluate('page()' | 'pagecount()', row); "!" for other text.
    std::string evaluate(const std::string& call) const;
    // The column after `col` in tab order (0 = the first) that the cursor can
    // enter on `row` (visible, not protected; any when row is 0); 0 when none.
    int nextInTabOrder(int col, long row = 0) const;
    // The same, forwards or backwards (0 = from the last when backwards).
    int stepInTabOrder(int col, long row, bool forward) const;
    // The field Tab (forward) or Shift+Tab goes to from the current one,
    // past the fields whose scripts sent the cursor back; and the move there.
    int tabTarget(bool forward);
    void tabTo(int column);
    // Tab out of the DataWindow: the window's next control (the one before
    // when back) takes the focus; false when there is no other.
    bool leaveByTab(bool back);
    // Moves to a cell as a person does: accepts the edit first.
    bool moveTo(long row, int col);
    // Notes that acceptText kept the pending edit.
    void refuse();

    DataStore store_;
    mutable long row_ = 0;
    int column_ = 0;
    bool accepting_ = false;  // acceptText is running the item events of the edit
    // The field and row Tab last left for fields whose scripts sent the cursor back.
    int tabBounceFrom_ = 0;
    long tabBounceRow_ = 0;
    std::set<int> tabBounced_;  // the fields that sent the cursor back to tabBounceFrom_
    long top_ = 1;
    int rowsPerPage_ = 20;
    bool editing_ = false;
    bool refused_ = false;  // the last acceptText refused the pending edit and kept it
    long refusals_ = 0;
    std::string editText_;
    long clickedRow_ = 0;
    std::string clickedColumn_;
    long page_ = 1;
    mutable std::string printError_;
    std::chrono::steady_clock::time_point lastYield_{};
    // Often enough that the abort popup shows its count and takes a stop
    // within a blink of the first row.
    static constexpr std::chrono::milliseconds kRetrieveYieldInterval{25};
};

} // namespace tovu::dw
