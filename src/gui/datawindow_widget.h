// A DataWindow control on screen. Grid and tabular objects are a table view
// over DataStoreModel; freeform objects a form of labels and editors in tab
// order; a control in print preview shows its pages (PageView) at its zoom
// and on its current page. Every edit goes through the DataWindow's user
// actions (typeText, the moves that AcceptText, pressKey), so validation
// and the item events decide what is kept.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QStackedWidget>
#include <QTableView>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/dw/datawindow.h"
#include "runtime/print/page.h"

class QKeyEvent;
class QScrollArea;

namespace tovu::dw {
class DataStore;
struct ColumnDef;
}

namespace tovu::gui {

class FormView;
class PageView;
class QtUi;

// The text a column shows for a row: the display of a value list's or a
// drop-down's code, the value's text otherwise ("" for check boxes).
QString displayText(dw::DataStore& ds, long row, int col);

// A colour property (color, background.color) of an object evaluated on a
// row; invalid when unset.
QColor propertyColor(const dw::DataStore& ds, const std::string& object, const char* property, long row);

// Most characters a person can type into a column's line edit.
int editLimit(const dw::ColumnDef& c);

// The choices of a value list or drop-down column: (display, code).
std::vector<std::pair<std::string, std::string>> choices(dw::DataStore& ds, int col);

// The screen width in pixels a column's definition declares (its `width`,
// in window units), 0 when it declares none.
int declaredWidth(const dw::DataStore& ds, int col, int logicalDpiX = 96);

// The row a freeform form shows: the current row, else the first while
// there are rows (a script may add the row without making it current).
long formRow(const dw::DataWindow& dw);

// The rows of a DataWindow's store as a table: one model column per column
// of the data object. The view reads it; edits are passed to `edited`.
class DataStoreModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataStoreModel(dw::DataWindow& dw, QObject* parent = nullptr);
    void detach() { dw_ = nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Tells the views that the rows may have changed: a reset when the shape
    // changed, else every cell and the headings of the rows that showed and
    // show the current-row indicator. `grown`: the rows shown are still the
    // store's first ones (a retrieval added to them), so more rows are
    // inserted at the end rather than the views reset.
    void refresh(bool grown = false);
    // The rows a retrieval under way has added at the end of the store:
    // `fresh` takes the store's rows afresh (the retrieval's first), else
    // the rows beyond those shown are inserted.
    void showRetrieved(bool fresh);
    // The row (from 0) whose heading shows the current-row indicator, -1 for none.
    int markedRow() const { return marked_ - 1; }

    // A person's edit of a cell: row and column from 1, the text typed.
    std::function<void(long row, int col, const std::string& text)> edited;
    // The heading of `row` (from 0) now shows (`marked`) or no longer shows
    // the current-row indicator: the view draws it again. Unset, the model
    // says the row's heading changed, which has every view lay all its rows
    // out again.
    std::function<void(int row, bool marked)> markMoved;

private:
    // Inserts the store's rows beyond those the views show, up to `rows`.
    void appendRows(int rows);
    void markRow(int row, bool marked);

    dw::DataWindow* dw_;
    int rows_ = 0, cols_ = 0;
    const void* object_ = nullptr;
    int marked_ = 0;  // the row whose heading the views last drew with the indicator, from 1
};

// While the control retrieves with a row event, the grid shows the rows in
// hand from a tenth of a second on and takes the next ones a few times a
// second, inserted at its end; the rest come in when the retrieval ends.
// Its table is the control's ListView: a page is the rows the table shows.
class DataWindowWidget : public QStackedWidget, public dw::ListView {
    Q_OBJECT
public:
    DataWindowWidget(dw::DataWindow& dw, QtUi& ui, QWidget* parent);
    ~DataWindowWidget() override;
    void detach();

    // --- dw::ListView ---
    int rowsShown() const override;
    long topRow() const override;
    void scrollToTop(long row) override;
    void listGone() override;
    void rowsRetrieved() override;

    // Rows, current cell, hidden columns and the form from the control.
    void refresh();
    QWidget* focusTarget() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Its size hint is the face shown: no page's height for a width stands
    // in for it (the stack would take the largest of them all).
    bool hasHeightForWidth() const override { return false; }
    // The grid (made on first use: a freeform object shows a form instead).
    QTableView* table() const;
    // The form of a freeform object (nullptr for the others).
    FormView* form() const { return form_; }

    PageView* preview() const { return preview_; }

    // What a control in print preview shows.
    struct Preview {
        print::Document document;
        int page = 1;   // 1-based
        int zoom = 100; // percent
    };
    // Gives the preview of a control, nullopt when it is not in preview.
    // The default reads the DataWindow's print state (isPreview, printPages,
    // currentPage, zoom); tests may put another in its place.
    using PreviewProvider = std::function<std::optional<Preview>(dw::DataWindow&)>;
    static void setPreviewProvider(PreviewProvider p);
    static std::optional<Preview> dataWindowPreview(dw::DataWindow& dw);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void act(const std::function<void()>& action);
    void edit(long row, int col, const std::string& text);
    void moveTo(long row, int col);
    void enter();
    // F4 or Alt+Down on a grid whose current cell is a drop-down: its
    // editor opens with the list shown. False for other keys and cells.
    bool opensCellList(const QKeyEvent& k);
    // Home or End on a grid whose current cell is typed into, its editor
    // not open (the focus put there by the program): the editor opens and
    // the key moves its caret. False for other keys and cells.
    bool movesInCell(const QKeyEvent& k);
    // Shows the table, the form or the pages, with the size policy of each.
    void showFace(QWidget* face);
    void refreshForm();
    bool freeform() const;
    // The field or cell whose value the DataWindow has just refused takes
    // the focus, its editor open with the refused text selected.
    void selectRefused();
    // Lets go of the control and stops its model, editors and form reaching it.
    void forget();
    void makeTable();
    // Hides the columns the control hides, and the headings where none has one.
    void showColumns();
    void placeInTabOrder();
    // The row a script scrolled the list to, which the table takes at the
    // next look (0: none); a script paging through a long list moves the
    // table once, not at each page.
    long pendingTop_ = 0;
    bool topQueued_ = false;
    void applyTop();
    // A retrieval under way: when it started, when the grid last took its
    // rows, and whether it has taken any.
    bool retrievalSeen_ = false;
    bool growing_ = false;
    std::chrono::steady_clock::time_point retrievalStart_{}, handedOver_{};

    dw::DataWindow* dw_;
    QtUi& ui_;
    DataStoreModel* model_;
    QTableView* table_ = nullptr;
    QScrollArea* formArea_;
    FormView* form_ = nullptr;
    PageView* preview_;
    QScrollArea* previewArea_;
    bool syncing_ = false;
    // The grid's column widths, kept per object across model resets.
    void sizeColumns();
    // The rows (from 0) whose values the columns grow to when the rows change.
    std::vector<int> sampleRows(int rows) const;
    // The width the cell of row `row` (from 0; none below 0) in model column `c` asks for.
    int cellWidth(int row, int c);
    std::vector<int> widths_;
    const void* widthsOf_ = nullptr;  // the object the widths are for
    int sizedRows_ = -1;  // row count the columns were last grown for
    void noteFormHint();
    QSize formHint_;  // the form's size hint the layout was last told of
    std::vector<bool> dragged_;  // columns whose width the person dragged
    int typedRow_ = -1;  // the current row (from 0) when the columns were last sized
    long seenRefusals_ = 0;  // the DataWindow's refusals already shown
};

} // namespace tovu::gui
