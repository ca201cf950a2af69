// The face of a freeform DataWindow: one row of the store mapped onto a form
// built from the object's <form> (rows of captions and fields whose cells
// line up, framed groups, grids of tick boxes, places shared by several
// objects), or, for an object without one, a caption beside each field in
// tab order. Qt's layouts place everything; the form keeps the room of a
// hidden object so that nothing moves when visibility changes.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace tovu::dw {
class DataWindow;
struct FormNode;
}

namespace tovu::gui {

class FormView : public QWidget {
    Q_OBJECT
public:
    // What the person does in the form, passed on to the DataWindow.
    struct Actions {
        std::function<void(long row, int col, const std::string& text)> typed;   // text typed, not yet accepted
        std::function<void(long row, int col, const std::string& text)> chosen;  // a choice, accepted at once
        std::function<void(long row, int col)> clicked;                         // a picture button
    };
    // Builds the form of the DataWindow's current object. `keys` filters the
    // editors' events (keys and focus go to the DataWindow through it).
    FormView(dw::DataWindow& dw, Actions actions, QObject* keys);
    void detach() { dw_ = nullptr; }

    // Whether the form was built for the store's object. A Modify works on a
    // copy of the same object, which the form keeps drawing (texts, widths and
    // destroyed objects are read at each refresh); another object needs a new form.
    bool showsCurrentObject() const;
    // Shows the row: values, texts, visibility, protection, colours, focus.
    void refresh();
    // Puts the focus into the current column's editor with its text, which
    // the DataWindow has just refused, selected.
    void selectRefused();

    // Whether the form is one long text without a caption (a text page),
    // which takes all the room its DataWindow has.
    bool isOneText() const { return oneText_; }

    // The editor of a column (the first radio button of a radio column),
    // nullptr when the form does not show it.
    QWidget* editor(int col) const;
    // The widget of a placed object by name (caption, field, button).
    QWidget* objectWidget(const std::string& name) const;

private:
    struct Item {
        std::string name;
        int col = 0;             // column number, 0 for texts and computed fields
        QWidget* widget = nullptr;
        std::vector<QWidget*> radios;  // the buttons of a radio column
    };
    QWidget* buildBlocks(const std::vector<dw::FormNode>& blocks, QWidget* parent);
    QWidget* buildCell(const dw::FormNode& node, QWidget* parent);
    QWidget* buildObject(const dw::FormNode& node, QWidget* parent);
    QWidget* buildColumn(const dw::FormNode& node, int col, QWidget* parent);
    void showItem(const Item& item, long row);
    void paintItem(const Item& item, long row);

    dw::DataWindow* dw_;
    Actions actions_;
    QObject* keys_;
    std::string objectName_;
    std::size_t columnCount_ = 0;
    bool oneText_ = false;
    std::vector<Item> items_;
    bool syncing_ = false;
    int typingCol_ = 0;  // the column whose typed text is being passed on
};

} // namespace tovu::gui
