#include "gui/form_view.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "gui/convert.h"
#include "gui/datawindow_widget.h"
#include "gui/widget_rules.h"
#include "runtime/dw/datawindow.h"
#include "runtime/dw/form_layout.h"
#include "runtime/dw/print_layout.h"
#include "runtime/text/gbk.h"

namespace tovu::gui {

namespace {

// A protected field is drawn disabled; its text and caption stay dark enough
// to read, since a protected or read-only form is still read through them.
void keepTextReadable(QWidget* w)
{
    QPalette p = w->palette();
    const QColor text = p.color(QPalette::Active, QPalette::WindowText);
    const QColor dimmed = QColor::fromRgbF(text.redF() * 0.6 + 0.4 * 0.45, text.greenF() * 0.6 + 0.4 * 0.45,
                                           text.blueF() * 0.6 + 0.4 * 0.45);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) p.setColor(QPalette::Disabled, role, dimmed);
    w->setPalette(p);
}


using dw::FormNode;

const dw::ColumnDef* columnAt(const dw::DataObject& o, int col)
{
    return col >= 1 && col <= static_cast<int>(o.columns.size()) ? &o.columns[static_cast<std::size_t>(col - 1)] : nullptr;
}

// The form of an object without a <form>: its caption ("<column>_t") beside
// each displayed column, in tab order, then the columns Tab does not reach.
FormNode defaultForm(const dw::DataObject& o)
{
    std::vector<int> order;
    for (int c = 1; c <= static_cast<int>(o.columns.size()); ++c)
        if (o.columns[static_cast<std::size_t>(c - 1)].displayed) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [&o](int a, int b) {
        int ta = o.columns[static_cast<std::size_t>(a - 1)].tabOrder, tb = o.columns[static_cast<std::size_t>(b - 1)].tabOrder;
        if ((ta == 0) != (tb == 0)) return tb == 0;
        return ta < tb;
    });
    FormNode form;
    form.kind = FormNode::Kind::Form;
    for (int col : order) {
        const std::string& name = o.columns[static_cast<std::size_t>(col - 1)].name;
        FormNode row;
        row.kind = FormNode::Kind::Row;
        FormNode field;
        field.name = name;
        if (o.text(name + "_t")) {
            FormNode caption;
            caption.name = name + "_t";
            row.children.push_back(caption);
        } else {
            field.span = 2;
        }
        row.children.push_back(field);
        form.children.push_back(row);
    }
    return form;
}

// The width of an editor in characters: as the placement says, else from
// the column's type (a char(n) column holds n GBK bytes, about n digits wide).
// The one field of a form that is a single long text without a caption;
// nullptr for any other form.
const FormNode* soleText(const FormNode& form, const dw::DataObject& o)
{
    if (form.children.size() != 1) return nullptr;
    const FormNode& row = form.children.front();
    if (row.kind != FormNode::Kind::Row || row.children.size() != 1) return nullptr;
    const FormNode& field = row.children.front();
    const dw::ColumnDef* c = field.kind == FormNode::Kind::Object ? columnAt(o, o.columnIndex(field.name)) : nullptr;
    return c && c->edit.multiline && field.picture.empty() ? &field : nullptr;
}

int editorChars(const FormNode& node, const dw::ColumnDef& c)
{
    if (node.chars) return node.chars;
    if (c.edit.multiline) return 60;
    switch (c.type.kind) {
    case dw::ColumnKind::String: return std::clamp(c.type.size, 4, 40);
    case dw::ColumnKind::Long: return 8;
    case dw::ColumnKind::Decimal: return 14;
    case dw::ColumnKind::Date: return 11;
    case dw::ColumnKind::DateTime: return 19;
    }
    return 12;
}

void setCharsWide(QWidget* w, int chars)
{
    const int width = w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12;
    w->setMinimumWidth(width);
    w->setSizePolicy(QSizePolicy::Preferred, w->sizePolicy().verticalPolicy());
}

// A grid of cells `per` to a line, lined up at the left.
QGridLayout* flowGrid(QWidget* box, const std::vector<QWidget*>& cells, int per)
{
    auto* l = new QGridLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setHorizontalSpacing(12);
    l->setVerticalSpacing(2);
    per = std::max(1, per);
    for (std::size_t i = 0; i < cells.size(); ++i) l->addWidget(cells[i], static_cast<int>(i) / per, static_cast<int>(i) % per);
    l->setColumnStretch(per, 1);
    return l;
}

// Keeps the room of a hidden widget, so that showing or hiding moves nothing.
void keepRoom(QWidget* w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

std::string propOf(const dw::PropertyMap& props, const char* name)
{
    auto it = props.find(name);
    return it == props.end() ? std::string() : it->second;
}

// Font weight and alignment of a caption or computed field.
void styleLabel(QLabel* label, const dw::PropertyMap& props)
{
    if (auto w = propOf(props, "font.weight"); !w.empty() && std::atoi(w.c_str()) >= 700) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    label->setAlignment(horizontalAlignment(propOf(props, "alignment")) | Qt::AlignVCenter);
}

} // namespace

FormView::FormView(dw::DataWindow& dw, Actions actions, QObject* keys)
    : dw_(&dw), actions_(std::move(actions)), keys_(keys)
{
    const dw::DataObject* o = dw.store().object();
    objectName_ = o ? o->name : std::string();
    columnCount_ = o ? o->columns.size() : 0;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    if (!o) return;
    const FormNode form = o->form ? *o->form : defaultForm(*o);
    if (const FormNode* text = soleText(form, *o)) {
        // A text page: the text fills it.
        QWidget* w = buildCell(*text, this);
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(w);
        oneText_ = true;
        return;
    }
    layout->addWidget(buildBlocks(form.children, this));
    layout->addStretch(1);
}

QWidget* FormView::buildBlocks(const std::vector<FormNode>& blocks, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    // Consecutive rows share one grid, so their captions and fields line up.
    QGridLayout* grid = nullptr;
    int gridRow = 0, widest = 0;
    auto closeGrid = [&] {
        if (!grid) return;
        grid->setColumnStretch(widest, 1);  // the room left over goes to the right
        grid = nullptr;
    };
    for (const FormNode& block : blocks) {
        if (block.kind != FormNode::Kind::Row) {
            closeGrid();
            outer->addWidget(buildCell(block, box));
            continue;
        }
        if (!grid) {
            grid = new QGridLayout;
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setHorizontalSpacing(6);
            grid->setVerticalSpacing(4);
            outer->addLayout(grid);
            gridRow = 0;
            widest = 0;
        }
        int col = 0;
        for (const FormNode& cell : block.children) {
            QWidget* w = buildCell(cell, box);
            grid->addWidget(w, gridRow, col, 1, cell.span, Qt::AlignVCenter);
            col += cell.span;
        }
        widest = std::max(widest, col);
        ++gridRow;
    }
    closeGrid();
    return box;
}

QWidget* FormView::buildCell(const FormNode& node, QWidget* parent)
{
    switch (node.kind) {
    case FormNode::Kind::Object: return buildObject(node, parent);
    case FormNode::Kind::Group: {
        auto* group = new QGroupBox(qs(node.title), parent);
        auto* l = new QVBoxLayout(group);
        l->setContentsMargins(6, 4, 6, 6);
        l->addWidget(buildBlocks(node.children, group));
        if (!node.name.empty()) group->setObjectName(qs(node.name));
        return group;
    }
    case FormNode::Kind::Grid: {
        auto* box = new QWidget(parent);
        std::vector<QWidget*> cells;
        for (const FormNode& c : node.children) cells.push_back(buildCell(c, box));
        flowGrid(box, cells, node.columns);
        return box;
    }
    case FormNode::Kind::Stack: {
        auto* box = new QWidget(parent);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        for (const FormNode& c : node.children) l->addWidget(buildCell(c, box));
        return box;
    }
    case FormNode::Kind::Place: {
        // Every object in one grid cell; the visible one shows, the place keeps
        // the room of the largest.
        auto* box = new QWidget(parent);
        auto* l = new QGridLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        for (const FormNode& c : node.children) l->addWidget(buildCell(c, box), 0, 0);
        return box;
    }
    case FormNode::Kind::Row:
    case FormNode::Kind::Form: return buildBlocks({node}, parent);
    }
    return new QWidget(parent);
}

QWidget* FormView::buildObject(const FormNode& node, QWidget* parent)
{
    const dw::DataObject& o = *dw_->store().object();
    QWidget* w = nullptr;
    Item item;
    item.name = node.name;
    if (int col = o.columnIndex(node.name)) {
        item.col = col;
        w = buildColumn(node, col, parent);
        if (o.columns[static_cast<std::size_t>(col - 1)].edit.kind == dw::EditStyleKind::RadioButtons)
            for (auto* r : w->findChildren<QRadioButton*>()) item.radios.push_back(r);
    } else if (const dw::ComputeDef* c = o.compute(node.name)) {
        auto* label = new QLabel(parent);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        styleLabel(label, c->props);
        w = label;
    } else {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        if (const dw::TextDef* t = o.text(node.name)) styleLabel(label, t->props);
        w = label;
    }
    w->setObjectName(qs(node.name));
    keepRoom(w);
    item.widget = w;
    items_.push_back(std::move(item));
    return w;
}

QWidget* FormView::buildColumn(const FormNode& node, int col, QWidget* parent)
{
    const dw::ColumnDef& c = *columnAt(*dw_->store().object(), col);
    auto typed = [this, col](const std::string& text) {
        const long row = formRow(*dw_);
        if (syncing_ || row < 1 || !actions_.typed) return;
        // While the typed text goes to the DataWindow, the editor already
        // shows it: a redraw on the way (a focus or row change) leaves it as
        // it is, so the cursor stays where the person types.
        typingCol_ = col;
        actions_.typed(row, col, text);
        typingCol_ = 0;
    };
    auto chosen = [this, col](const std::string& text) {
        const long row = formRow(*dw_);
        if (!syncing_ && row >= 1 && actions_.chosen) actions_.chosen(row, col, text);
    };
    auto watch = [this, col](QWidget* w) {
        w->setProperty("tovuColumn", col);
        w->installEventFilter(keys_);
        keepTextReadable(w);
    };
    if (!node.picture.empty()) {
        // A picture drawn over the column: pressing it is a click on the column.
        auto* button = new QToolButton(parent);
        button->setIcon(QIcon(bundledPicture(node.picture)));
        button->setIconSize(QSize(18, 16));
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QToolButton::clicked, this, [this, col] {
            const long row = formRow(*dw_);
            if (row >= 1 && actions_.clicked) actions_.clicked(row, col);
        });
        watch(button);
        return button;
    }
    if (c.tabOrder == 0 && c.edit.kind != dw::EditStyleKind::CheckBox) {
        // Display only: shown, never editable, never reached by the cursor.
        QWidget* shown = nullptr;
        if (c.edit.multiline) {
            auto* e = new QPlainTextEdit(parent);
            e->setReadOnly(true);
            shown = e;
        } else {
            auto* e = new QLineEdit(parent);
            e->setReadOnly(true);
            setCharsWide(e, editorChars(node, c));
            if (propOf(c.props, "border") == "0") {
                // Without a border the field reads as text on the form (a
                // caption the scripts set), not as an empty box.
                e->setFrame(false);
                QPalette p = e->palette();
                p.setColor(QPalette::Base, Qt::transparent);
                e->setPalette(p);
            }
            shown = e;
        }
        shown->setFocusPolicy(Qt::NoFocus);
        return shown;
    }
    switch (c.edit.kind) {
    case dw::EditStyleKind::CheckBox: {
        auto* box = new QCheckBox(qs(c.edit.checkText), parent);
        connect(box, &QCheckBox::clicked, this, [this, col, chosen](bool on) {
            const dw::ColumnDef* cd = columnAt(*dw_->store().object(), col);
            if (cd) chosen(on ? cd->edit.on : cd->edit.off);
        });
        watch(box);
        return box;
    }
    case dw::EditStyleKind::RadioButtons: {
        auto* box = new QWidget(parent);
        auto* group = new QButtonGroup(box);
        std::vector<QWidget*> buttons;
        for (const auto& v : c.edit.values) {
            // A button without a caption (the blank code, "none chosen") is
            // drawn as its circle alone, in its place after the others, so
            // that a choice made by mistake can be taken back by key or click.
            auto* r = new QRadioButton(qs(v.display), box);
            r->setProperty("tovuCode", qs(v.code));
            group->addButton(r);
            buttons.push_back(r);
            connect(r, &QRadioButton::clicked, this, [r, chosen] {  chosen(ss(r->property("tovuCode").toString())); });
            watch(r);
        }
        flowGrid(box, buttons, c.edit.radioColumns);
        return box;
    }
    case dw::EditStyleKind::ValueList:
    case dw::EditStyleKind::DropDown: {
        auto* box = new QComboBox(parent);
        for (const auto& [display, code] : choices(dw_->store(), col)) box->addItem(qs(display), qs(code));
        widenListToItems(box);
        connect(box, &QComboBox::activated, this, [box, chosen](int i) { chosen(ss(box->itemData(i).toString())); });
        setCharsWide(box, editorChars(node, c));
        watch(box);
        return box;
    }
    case dw::EditStyleKind::Edit:
    case dw::EditStyleKind::EditMask:
        if (c.edit.multiline) {
            auto* e = new QPlainTextEdit(parent);
            e->setTabChangesFocus(true);
            const int lines = node.lines ? node.lines : 5;
            e->setMinimumHeight(e->fontMetrics().lineSpacing() * lines + 12);
            setCharsWide(e, editorChars(node, c));
            const int limit = c.edit.limit;
            connect(e, &QPlainTextEdit::textChanged, this, [this, e, typed, limit] {
                if (syncing_) return;
                std::string text = fromWidgetLines(e->toPlainText());
                if (limit > 0 && text::len(text) > limit) {
                    // Typing stops at the limit: the text is cut back, the cursor stays at its end.
                    text = text::left(text, limit);
                    syncing_ = true;
                    e->setPlainText(toWidgetLines(text));
                    e->moveCursor(QTextCursor::End);
                    syncing_ = false;
                }
                typed(text);
            });
            watch(e);
            return e;
        }
        auto* e = new QLineEdit(parent);
        e->setMaxLength(editLimit(c));
        setCharsWide(e, editorChars(node, c));
        connect(e, &QLineEdit::textEdited, this, [typed](const QString& t) { typed(ss(t)); });
        watch(e);
        return e;
    }
    return new QWidget(parent);
}

bool FormView::showsCurrentObject() const
{
    const dw::DataObject* o = dw_ ? dw_->store().object() : nullptr;
    return o ? o->name == objectName_ && o->columns.size() == columnCount_ : objectName_.empty();
}

QWidget* FormView::editor(int col) const
{
    for (const Item& i : items_)
        if (i.col == col) return i.radios.empty() ? i.widget : i.radios.front();
    return nullptr;
}

QWidget* FormView::objectWidget(const std::string& name) const
{
    for (const Item& i : items_)
        if (i.name == name) return i.widget;
    return nullptr;
}

void FormView::refresh()
{
    if (!dw_) return;
    syncing_ = true;
    const long row = formRow(*dw_);
    for (const Item& item : items_) {
        showItem(item, row);
        paintItem(item, row);
    }
    // The current column's editor (a radio column's checked button) takes the
    // focus while the DataWindow has it.
    const Item* current = nullptr;
    for (const Item& i : items_)
        if (i.col && i.col == dw_->getColumn()) current = &i;
    QWidget* focus = QApplication::focusWidget();
    const bool inside = current && focus && (focus == current->widget || current->widget->isAncestorOf(focus));
    if (current && !inside && dw_->hasFocus() && row >= 1) {
        QWidget* f = current->radios.empty() ? current->widget : current->radios.front();
        for (QWidget* b : current->radios)
            if (static_cast<QRadioButton*>(b)->isChecked()) f = b;
        if (!f->hasFocus() && f->isVisible() && f->isEnabled() && f->focusPolicy() != Qt::NoFocus) f->setFocus(Qt::OtherFocusReason);
    }
    syncing_ = false;
}

void FormView::selectRefused()
{
    if (!dw_ || !dw_->editPending() || !dw_->hasFocus()) return;
    QWidget* w = editor(dw_->getColumn());
    if (!w || !w->isVisible() || !w->isEnabled()) return;
    if (!w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
    const QString text = qs(dw_->getText());
    syncing_ = true;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != text) e->setText(text);
        e->selectAll();
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        // A long text is added to: the caret at its end.
        if (e->toPlainText() != toWidgetLines(dw_->getText())) e->setPlainText(toWidgetLines(dw_->getText()));
        e->moveCursor(QTextCursor::End);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        box->setCurrentIndex(box->findData(text));
    }
    syncing_ = false;
}

void FormView::showItem(const Item& item, long row)
{
    dw::DataStore& ds = dw_->store();
    const dw::DataObject& o = *ds.object();
    QWidget* w = item.widget;
    w->setVisible(ds.isVisible(item.name, row));
    if (!item.col) {
        auto* label = static_cast<QLabel*>(w);
        if (const dw::TextDef* t = o.text(item.name)) label->setText(toWidgetLines(t->text));
        else if (const dw::ComputeDef* c = o.compute(item.name))
            label->setText(row >= 1 ? qs(dw::formatValue(ds.getItem(row, item.name), propOf(c->props, "format"))) : QString());
        return;
    }
    const int col = item.col;
    const dw::ColumnDef& c = *columnAt(o, col);
    const bool displayOnly = c.tabOrder == 0 && c.edit.kind != dw::EditStyleKind::CheckBox;
    w->setEnabled(row >= 1 && (displayOnly || !ds.isProtected(row, col)));
    if (row < 1) return;
    const bool current = row == dw_->getRow() && col == dw_->getColumn();
    const std::string value = current ? dw_->getText() : ds.getItem(row, col).str();
    if (!item.radios.empty()) {
        // A value that is none of the codes (a null) checks no button.
        auto* first = static_cast<QRadioButton*>(item.radios.front());
        QButtonGroup* group = first->group();
        group->setExclusive(false);
        for (QWidget* b : item.radios) {
            auto* r = static_cast<QRadioButton*>(b);
            r->setChecked(ss(r->property("tovuCode").toString()) == value);
        }
        group->setExclusive(true);
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        box->setChecked(value == c.edit.on);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        // A list still empty when the form was built (before the DataWindow
        // had its transaction) takes its items now.
        if (box->count() == 0)
            for (const auto& [display, code] : choices(ds, item.col)) box->addItem(qs(display), qs(code));
        box->setCurrentIndex(box->findData(qs(value)));
    } else if (item.col == typingCol_) {
        // The editor being typed in keeps its text.
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The current cell shows what is typed (a refused value too); the
        // others their display format.
        const QString t = current && (e->hasFocus() || dw_->editPending()) ? qs(dw_->getText()) : displayText(ds, row, col);
        if (e->text() != t) {
            e->setText(t);
            // A value wider than its field reads from its start where nobody types in it.
            if (!e->hasFocus()) e->setCursorPosition(0);
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        const QString t = toWidgetLines(value);
        if (e->toPlainText() != t) e->setPlainText(t);
    }
}

void FormView::paintItem(const Item& item, long row)
{
    // The tool tip's expression (why a field is closed), evaluated on the row.
    dw::DataStore& ds = dw_->store();
    if (item.col) {
        const Value tip = ds.evaluateProperty(item.name, "tooltip.tip", row);
        const QString text = tip.isNull() ? QString() : qs(tip.str());
        if (item.widget->toolTip() != text) item.widget->setToolTip(text);
    }
    // Colour and background colour expressions, evaluated on the row.
    const QColor fg = propertyColor(ds, item.name, "color", row);
    const QColor bg = propertyColor(ds, item.name, "background.color", row);
    QWidget* w = item.widget;
    if (!fg.isValid() && !bg.isValid() && !w->property("tovuPainted").toBool()) return;
    QPalette p = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    if (fg.isValid()) {
        p.setColor(QPalette::WindowText, fg);
        p.setColor(QPalette::Text, fg);
        p.setColor(QPalette::ButtonText, fg);
    }
    if (bg.isValid()) {
        p.setColor(QPalette::Window, bg);
        p.setColor(QPalette::Base, bg);
        p.setColor(QPalette::Button, bg);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
    w->setProperty("tovuPainted", true);
}

} // namespace tovu::gui
