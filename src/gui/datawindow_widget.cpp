#include "gui/datawindow_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStaticText>
#include <QStyle>
#include <QPainter>
#include <QProxyStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "gui/convert.h"
#include "gui/form_view.h"
#include "gui/widget_rules.h"
#include "gui/page_view.h"
#include "gui/qt_ui.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/dw/print_layout.h"

namespace tovu::gui {

namespace {

DataWindowWidget::PreviewProvider& previewProvider()
{
    static DataWindowWidget::PreviewProvider p = &DataWindowWidget::dataWindowPreview;
    return p;
}

const dw::ColumnDef* columnDef(const dw::DataStore& ds, int col)
{
    const dw::DataObject* o = ds.object();
    if (!o || col < 1 || col > static_cast<int>(o->columns.size())) return nullptr;
    return &o->columns[static_cast<std::size_t>(col - 1)];
}

QString heading(const dw::DataStore& ds, int col)
{
    const dw::ColumnDef* c = columnDef(ds, col);
    return c ? qs(dw::columnHeading(*ds.object(), *c)) : QString();
}

} // namespace

int declaredWidth(const dw::DataStore& ds, int col, int logicalDpiX)
{
    const dw::ColumnDef* c = columnDef(ds, col);
    if (!c) return 0;
    auto w = c->props.find("width");
    if (w == c->props.end()) return 0;
    const long units = std::strtol(w->second.c_str(), nullptr, 10);
    // A unit is 1/32 of the average width of a 7-pixel system font at 96 dpi.
    return units > 0 ? static_cast<int>(units * 7 * logicalDpiX / (32 * 96)) : 0;
}

long formRow(const dw::DataWindow& dw)
{
    if (dw.getRow() >= 1) return dw.getRow();
    return dw.rowCount() > 0 ? 1 : 0;
}

std::vector<std::pair<std::string, std::string>> choices(dw::DataStore& ds, int col)
{
    std::vector<std::pair<std::string, std::string>> out;
    const dw::ColumnDef* c = columnDef(ds, col);
    if (!c) return out;
    if (c->edit.kind == dw::EditStyleKind::ValueList || c->edit.kind == dw::EditStyleKind::RadioButtons) {
        for (const auto& v : c->edit.values) out.emplace_back(v.display, v.code);
    } else if (c->edit.kind == dw::EditStyleKind::DropDown) {
        if (dw::DataStore* child = ds.getChild(col))
            for (long r = 1; r <= child->rowCount(); ++r)
                out.emplace_back(child->getItem(r, c->edit.ddDisplay).str(), child->getItem(r, c->edit.ddData).str());
    }
    return out;
}

int editLimit(const dw::ColumnDef& c)
{
    if (c.edit.limit > 0) return c.edit.limit;
    if (c.edit.kind == dw::EditStyleKind::EditMask && !c.edit.mask.empty()) return static_cast<int>(qs(c.edit.mask).size());
    return 32767;
}

namespace {

// Edits cells with the column's edit style: a line edit cut at the limit,
// or a list of displays that stores the code.
class DwDelegate : public QStyledItemDelegate {
public:
    DwDelegate(dw::DataWindow& dw, QObject* parent) : QStyledItemDelegate(parent), dw_(&dw) {}
    void detach() { dw_ = nullptr; }
    std::function<void(Key, Modifiers)> keyed;  // Enter or Tab in an editor, after the commit; Esc over a refused value
    // A person's typing in a cell's editor, as it happens: row and column from 1.
    std::function<void(long, int, const std::string&)> typed;
    // A double click in a cell's editor, where the DataWindow has a script for it.
    std::function<void()> doubleClicked;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!dw_) return nullptr;
        const int col = index.column() + 1;
        const dw::ColumnDef* c = columnDef(dw_->store(), col);
        if (!c || c->edit.kind == dw::EditStyleKind::CheckBox) return nullptr;
        if (c->edit.kind == dw::EditStyleKind::DropDown) return dropDown(parent, *c, col, option.rect.width());
        if (c->edit.kind == dw::EditStyleKind::ValueList || c->edit.kind == dw::EditStyleKind::RadioButtons) {
            auto* box = new QComboBox(parent);
            for (const auto& [display, code] : choices(dw_->store(), col)) box->addItem(qs(display), qs(code));
            widenListToItems(box);
            return box;
        }
        auto* e = new QLineEdit(parent);
        e->setMaxLength(editLimit(*c));
        if (const QVariant a = index.data(Qt::TextAlignmentRole); a.isValid()) e->setAlignment(Qt::Alignment(a.toInt()));
        const long row = index.row() + 1;
        connect(e, &QLineEdit::textEdited, e, [this, row, col](const QString& t) {
            if (typed) typed(row, col, ss(t));
        });
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QString text = index.data(Qt::EditRole).toString();
        if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentIndex(box->findData(text));
        else if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->text() != text) e->setText(text);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            if (box->currentIndex() >= 0 && box->currentData().toString() != index.data(Qt::EditRole).toString())
                model->setData(index, box->currentData(), Qt::EditRole);
        } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // Typing has reached the DataWindow already; only other changes go now.
            if (e->isModified() && e->text() != index.data(Qt::EditRole).toString())
                model->setData(index, e->text(), Qt::EditRole);
        }
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!paintPlainText(painter, option, index)) QStyledItemDelegate::paint(painter, option, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The first click of a double click opened the cell's editor; the
        // second is the row's double click, not a word to select.
        if (event->type() == QEvent::MouseButtonDblClick && dw_ && dw_->doubleclicked && doubleClicked) {
            Q_EMIT const_cast<DwDelegate*>(this)->closeEditor(qobject_cast<QWidget*>(object), QAbstractItemDelegate::NoHint);
            doubleClicked();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            Key key = keyOf(k->key());
            if (key == Key::Enter || key == Key::Tab) {
                auto* editor = qobject_cast<QWidget*>(object);
                Q_EMIT const_cast<DwDelegate*>(this)->commitData(editor);
                Q_EMIT const_cast<DwDelegate*>(this)->closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (keyed) keyed(key, modifiersOf(k->modifiers()));
                return true;
            }
            if (key == Key::Escape && dw_ && dw_->refusedPending()) {
                // The refused value goes: the DataWindow takes the cell back to its stored value.
                auto* editor = qobject_cast<QWidget*>(object);
                Q_EMIT const_cast<DwDelegate*>(this)->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                if (keyed) keyed(key, NoModifier);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // Draws a cell of one line of text that fits as the common and fusion
    // styles draw an item of a view (its background, then the text in the
    // cell's colour and alignment within the style's margins), with the text
    // laid out once where the style lays it out three times, once to measure,
    // once to elide, once to draw. False, nothing drawn, for the cells the
    // style draws: check boxes, the current cell (its focus frame) and one
    // being edited, a text of more lines or cut short, another style.
    bool paintPlainText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const QWidget* view = option.widget;
        if (!dw_ || !view || option.direction != Qt::LeftToRight || !drawsItemsAsCommonStyle(view->style())) return false;
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing)) return false;
        const dw::ColumnDef* c = columnDef(dw_->store(), index.column() + 1);
        if (!c || c->edit.kind == dw::EditStyleKind::CheckBox) return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator)) return false;
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment align = alignment.isValid() ? Qt::Alignment(alignment.toInt())
                                                        : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        const QStaticText* laid = nullptr;
        if (!text.isEmpty()) {
            laid = &laidOut(text, option.font);
            if (laid->size().width() > textRect.width()) return false;
        }
        if (const QVariant background = index.data(Qt::BackgroundRole); background.canConvert<QBrush>()) {
            const QBrush brush = qvariant_cast<QBrush>(background);
            if (brush.style() != Qt::NoBrush) {
                const QPointF origin = painter->brushOrigin();
                painter->setBrushOrigin(option.rect.topLeft());
                painter->fillRect(option.rect, brush);
                painter->setBrushOrigin(origin);
            }
        }
        if (!laid) return true;
        QColor pen;
        if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.canConvert<QBrush>()) {
            pen = qvariant_cast<QBrush>(foreground).color();
        } else {
            QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            if (group == QPalette::Normal && !(option.state & QStyle::State_Active)) group = QPalette::Inactive;
            pen = option.palette.color(group, QPalette::Text);
        }
        const QRect at = QStyle::alignedRect(Qt::LeftToRight, QStyle::visualAlignment(option.direction, align),
                                             laid->size().toSize(), textRect);
        painter->save();
        painter->setClipRect(option.rect);
        painter->setPen(pen);
        painter->setFont(option.font);
        painter->drawStaticText(at.topLeft(), *laid);
        painter->restore();
        return true;
    }
    // The text of a cell laid out in `font` as one line, kept from one paint
    // to the next: a page shows the same texts at each repaint, and a list's
    // codes, names and dates come again row after row.
    const QStaticText& laidOut(const QString& text, const QFont& font) const
    {
        if (font != laidFont_) {
            laidFont_ = font;
            laid_.clear();
        }
        auto known = laid_.find(text);
        if (known == laid_.end()) {
            if (laid_.size() > 20000) laid_.clear();
            QStaticText t(text);
            t.setTextFormat(Qt::PlainText);
            t.prepare(QTransform(), font);
            known = laid_.insert(text, t);
        }
        return *known;
    }
    mutable QFont laidFont_;
    mutable QHash<QString, QStaticText> laid_;
    // Whether the style draws an item of a view as the common style does
    // (fusion and windows do; a style sheet or another style may not).
    static bool drawsItemsAsCommonStyle(const QStyle* style)
    {
        if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
        if (!style) return false;
        const QString name = style->name();
        return name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
    }

    // The list of a drop-down column: the columns its data object shows
    // (the display column always), each row storing its data column; as
    // wide as its rows, and at least as the definition makes it against the cell.
    QComboBox* dropDown(QWidget* parent, const dw::ColumnDef& c, int col, int cellWidth) const
    {
        auto* box = new QComboBox(parent);
        dw::DataStore* child = dw_->store().getChild(col);
        const dw::DataObject* o = child ? child->object() : nullptr;
        if (!o) return box;
        const int display = std::max(1, o->columnIndex(c.edit.ddDisplay));
        std::vector<int> shown;
        for (int k = 1; k <= static_cast<int>(o->columns.size()); ++k)
            if (k == display || (o->columns[static_cast<std::size_t>(k - 1)].displayed && child->isVisible(k))) shown.push_back(k);
        const int rows = static_cast<int>(child->rowCount());
        auto* model = new QStandardItemModel(rows, static_cast<int>(shown.size()), box);
        int displayAt = 0;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            if (shown[k] == display) displayAt = static_cast<int>(k);
            for (int r = 0; r < rows; ++r)
                model->setItem(r, static_cast<int>(k), new QStandardItem(qs(child->getItem(r + 1, shown[k]).str())));
        }
        for (int r = 0; r < rows; ++r)
            model->item(r, displayAt)->setData(qs(child->getItem(r + 1, c.edit.ddData).str()), Qt::UserRole);
        box->setModel(model);
        box->setModelColumn(displayAt);
        int wanted = std::max(cellWidth, cellWidth * c.edit.ddWidthPercent / 100);
        if (shown.size() > 1) {
            auto* view = new QTableView(box);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->verticalHeader()->hide();
            view->horizontalHeader()->hide();
            view->setShowGrid(false);
            box->setView(view);
            view->resizeColumnsToContents();
            view->horizontalHeader()->setStretchLastSection(true);
            int columns = 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            for (int k = 0; k < model->columnCount(); ++k) columns += view->columnWidth(k);
            wanted = std::max(wanted, columns);
        } else {
            widenListToItems(box);
            wanted = std::max(wanted, box->view()->minimumWidth());
        }
        box->view()->setMinimumWidth(wanted);
        return box;
    }

    dw::DataWindow* dw_;
};

// The advances of texts of one line measured in a font, in whole pixels,
// shared by every grid showing that font: the values a list shows (codes,
// names, dates) come again in the next retrieval and in the other windows'
// lists, and each is measured once.
QHash<QString, int>& advancesIn(const QFont& font)
{
    static std::map<QString, QHash<QString, int>> byFont;
    return byFont[font.key()];
}

// The row headings of a list: every one is empty but the current row's,
// which shows the indicator. Its width is the wider of those two, not that
// of the first and last hundred rows, which Qt measures one by one at every
// layout of a new list.
class RowHeader : public QHeaderView {
public:
    explicit RowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}
    QSize sizeHint() const override
    {
        if (count() == 0) return QHeaderView::sizeHint();
        const auto* rows = qobject_cast<const DataStoreModel*>(model());
        const int marked = rows && rows->markedRow() >= 0 && rows->markedRow() < count() ? rows->markedRow() : 0;
        return sectionSizeFromContents(0).expandedTo(sectionSizeFromContents(marked));
    }
};

// The column headings of a list. A heading that the object spreads over
// the columns after it (the span of its text, in columns shown) is drawn
// once across them all, each of their sections painting its part of it.
class ColumnHeader : public QHeaderView {
public:
    explicit ColumnHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    std::function<int(int logical)> spanOf;  // the columns shown that a heading stands over

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        int first = -1, span = 1;
        for (int at = visualIndex(logical), shown = 0; spanOf && at >= 0 && shown < kWidestSpan; --at) {
            const int l = logicalIndex(at);
            if (isSectionHidden(l)) continue;
            ++shown;
            if (const int s = spanOf(l); s > 1 && s >= shown) {
                first = l;
                span = s;
                break;
            }
        }
        if (first < 0) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        int last = first;
        for (int at = visualIndex(first), shown = 0; at < count() && shown < span; ++at)
            if (!isSectionHidden(logicalIndex(at))) {
                last = logicalIndex(at);
                ++shown;
            }
        const int left = sectionViewportPosition(first);
        const QRect whole(left, rect.top(), sectionViewportPosition(last) + sectionSize(last) - left, rect.height());
        painter->save();
        painter->setClipRect(rect);
        QHeaderView::paintSection(painter, whole, first);
        painter->restore();
    }
    // A spread heading asks its own column for its share of its width only.
    QSize sectionSizeFromContents(int logical) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logical);
        if (const int s = spanOf ? spanOf(logical) : 1; s > 1) size.setWidth(size.width() / s);
        return size;
    }

private:
    static constexpr int kWidestSpan = 8;
};

// The table of a grid or tabular object: clicks and moves go to the
// DataWindow, which decides the current cell.
class DwTable : public QTableView {
public:
    using QTableView::QTableView;
    // Lays the rows out now (after a reset Qt does it later), so that the
    // scroll range and the row at the top are those of the rows in hand.
    void layoutNow()
    {
        executeDelayedItemsLayout();
        updateGeometries();
    }
    // The layout Qt has been asked for, if any, done now.
    void layOutPending() { executeDelayedItemsLayout(); }
    // Columns whose widths changed: the scroll range follows them and the
    // page is painted again.
    void columnsResized()
    {
        updateGeometries();
        viewport()->update();
    }
    // The width a cell showing `text` asks for, as the item delegate
    // measures a plain text cell of this view: a text of one line is its
    // advance in the view's font and the cell's margins (the style's own
    // measure lays every text out, a tenth of the cost of a list's first
    // showing).
    int textCellWidth(const QString& text) const
    {
        if (text.contains(QLatin1Char('\n'))) return styledCellWidth(text);
        if (marginFont_ != font() || margin_ < 0) {
            marginFont_ = font();
            advances_ = &advancesIn(font());
            const QString probe = QStringLiteral("0");
            margin_ = std::max(0, styledCellWidth(probe) - advance(probe));
        }
        return margin_ + advance(text);
    }
    std::function<void(const QModelIndex&)> moved;           // keyboard move to a cell
    std::function<void(QMouseEvent*, const QModelIndex&)> pressed, released, doubleClicked, movedOver;
    bool syncing = false;

protected:
    int styledCellWidth(const QString& text) const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = text;
        return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
    }
    // The advance of a text of one line in marginFont_.
    int advance(const QString& text) const
    {
        auto known = advances_->constFind(text);
        if (known == advances_->constEnd()) {
            if (advances_->size() > 100000) advances_->clear();
            known = advances_->insert(text, static_cast<int>(std::ceil(QFontMetricsF(marginFont_).horizontalAdvance(text))));
        }
        return *known;
    }
    mutable QFont marginFont_;
    mutable int margin_ = -1;  // what the style adds round a text of one line, in marginFont_
    mutable QHash<QString, int>* advances_ = nullptr;  // texts measured in marginFont_

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableView::currentChanged(current, previous);
        if (!syncing && current.isValid() && moved) moved(current);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (pressed) pressed(e, indexAt(e->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (released) released(e, indexAt(e->position().toPoint()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (movedOver) movedOver(e, indexAt(e->position().toPoint()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (doubleClicked) doubleClicked(e, indexAt(e->position().toPoint()));
    }
    // A typed letter is text for the current cell, never a jump to the row
    // whose text starts with it.
    void keyboardSearch(const QString&) override {}
    // The window's coming to the front or going behind another (a progress
    // popup opened and closed, a message) changes only the cell drawn in the
    // window's state, the current one, when the palette draws text and cells
    // alike in both states (the store's selected rows have colours of their
    // own). The rest of the page stays as it is rather than being painted
    // again.
    bool viewportEvent(QEvent* e) override
    {
        if ((e->type() != QEvent::WindowActivate && e->type() != QEvent::WindowDeactivate) || !cellsLookAlikeInBothStates())
            return QTableView::viewportEvent(e);
        if (currentIndex().isValid()) viewport()->update(visualRect(currentIndex()));
        return QAbstractScrollArea::viewportEvent(e);
    }

private:
    bool cellsLookAlikeInBothStates() const
    {
        const QPalette& p = palette();
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::AlternateBase, QPalette::Window,
                                         QPalette::WindowText, QPalette::Button, QPalette::ButtonText})
            if (p.brush(QPalette::Active, role) != p.brush(QPalette::Inactive, role)) return false;
        return true;
    }
};

QVariant cellColor(const dw::DataStore& ds, const std::string& column, const char* property, long row)
{
    const QColor c = propertyColor(ds, column, property, row);
    return c.isValid() ? QVariant(QBrush(c)) : QVariant();
}

} // namespace

QColor propertyColor(const dw::DataStore& ds, const std::string& object, const char* property, long row)
{
    const Value v = ds.evaluateProperty(object, property, row);
    const auto n = v.isNumber() ? v.toLong() : std::nullopt;
    if (!n || *n < 0 || *n > 0xffffff) return {};
    return QColor(static_cast<int>(*n & 0xff), static_cast<int>((*n >> 8) & 0xff), static_cast<int>((*n >> 16) & 0xff));
}

QString displayText(dw::DataStore& ds, long row, int col)
{
    const dw::ColumnDef* c = columnDef(ds, col);
    if (!c) return {};
    Value v = ds.getItem(row, col);
    if (v.isNull()) return {};
    const std::string s = v.str();
    switch (c->edit.kind) {
    case dw::EditStyleKind::CheckBox: return {};
    case dw::EditStyleKind::ValueList:
    case dw::EditStyleKind::RadioButtons:
    case dw::EditStyleKind::DropDown:
        for (const auto& [display, code] : choices(ds, col))
            if (code == s) return qs(display);
        return qs(s);
    default: {
        auto it = c->props.find("format");
        return it == c->props.end() ? qs(s) : qs(dw::formatValue(v, it->second));
    }
    }
}

// --- the model ---

DataStoreModel::DataStoreModel(dw::DataWindow& dw, QObject* parent) : QAbstractTableModel(parent), dw_(&dw)
{
    rows_ = static_cast<int>(dw.rowCount());
    cols_ = dw.store().columnCount();
    object_ = dw.store().object();
}

int DataStoreModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int DataStoreModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant DataStoreModel::data(const QModelIndex& index, int role) const
{
    if (!dw_ || !index.isValid() || index.row() >= dw_->rowCount()) return {};
    const long row = index.row() + 1;
    const int col = index.column() + 1;
    dw::DataStore& ds = dw_->store();
    const dw::ColumnDef* c = columnDef(ds, col);
    if (!c) return {};
    const bool current = row == dw_->getRow() && col == dw_->getColumn();
    switch (role) {
    case Qt::DisplayRole:
        if (c->edit.kind == dw::EditStyleKind::Edit) {
            // A cell the person can type in shows what is typed; one of a
            // list reads as an item of a drop-down does: padded with blanks,
            // its caption only (the field lists of the query windows).
            const bool typed = current && !ds.isProtected(row, col);
            if (typed) return qs(dw_->getText());
            if (!c->props.count("format")) return shownItem(current ? dw_->getText() : ds.getItem(row, col).str());
        }
        return displayText(ds, row, col);
    case Qt::EditRole:
        return current ? qs(dw_->getText()) : qs(ds.getItem(row, col).str());
    case Qt::CheckStateRole:
        if (c->edit.kind != dw::EditStyleKind::CheckBox) return {};
        return (current ? dw_->getText() : ds.getItem(row, col).str()) == c->edit.on ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        if (ds.isSelected(row)) return QApplication::palette().highlight();
        return cellColor(ds, c->name, "background.color", row);
    case Qt::ForegroundRole:
        if (ds.isSelected(row)) return QApplication::palette().highlightedText();
        return cellColor(ds, c->name, "color", row);
    case Qt::TextAlignmentRole: {
        // Figures the data object aligns to the right stand so in the grid too.
        const auto a = c->props.find("alignment");
        if (a == c->props.end()) return {};
        return static_cast<int>(horizontalAlignment(a->second) | Qt::AlignVCenter);
    }
    default: return {};
    }
}

QVariant DataStoreModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (!dw_ || role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return heading(dw_->store(), section + 1);
    // The current row indicator.
    if (section + 1 != dw_->getRow()) return QString();
    switch (dw_->rowFocusIndicator()) {
    case dw::RowIndicator::Off: return QString();
    case dw::RowIndicator::Hand: return QStringLiteral("☞");
    case dw::RowIndicator::Arrow: break;
    }
    return QStringLiteral("▶");
}

Qt::ItemFlags DataStoreModel::flags(const QModelIndex& index) const
{
    if (!dw_ || !index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column() + 1;
    if (!dw_->store().isProtected(index.row() + 1, col)) {
        const dw::ColumnDef* c = columnDef(dw_->store(), col);
        f |= c && c->edit.kind == dw::EditStyleKind::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

bool DataStoreModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!dw_ || !index.isValid() || role != Qt::EditRole || !edited) return false;
    edited(index.row() + 1, index.column() + 1, ss(value.toString()));
    return true;
}

void DataStoreModel::showRetrieved(bool fresh)
{
    if (!dw_) return;
    const int rows = static_cast<int>(dw_->rowCount());
    if (fresh) {
        beginResetModel();
        rows_ = rows;
        cols_ = dw_->store().columnCount();
        object_ = dw_->store().object();
        marked_ = 0;
        endResetModel();
    } else {
        appendRows(rows);
    }
}

void DataStoreModel::appendRows(int rows)
{
    if (rows <= rows_) return;
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
}

void DataStoreModel::refresh(bool grown)
{
    if (!dw_) return;
    const int rows = static_cast<int>(dw_->rowCount());
    const int cols = dw_->store().columnCount();
    const void* object = dw_->store().object();
    const long row = dw_->getRow();
    const int current = row >= 1 && row <= rows ? static_cast<int>(row) : 0;
    if (grown && cols == cols_ && object == object_) appendRows(rows);
    if (rows != rows_ || cols != cols_ || object != object_) {
        beginResetModel();
        rows_ = rows;
        cols_ = cols;
        object_ = object;
        marked_ = current;
        endResetModel();
        return;
    }
    if (rows_ > 0 && cols_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    // Only the current row's heading shows anything: the header redraws the
    // one that showed the indicator and the one that shows it now, rather
    // than looking at every row's heading at each refresh of a long list.
    const int left = marked_;
    marked_ = current;
    if (left >= 1 && left <= rows_ && left != current) markRow(left - 1, false);
    if (current >= 1) markRow(current - 1, true);
}

void DataStoreModel::markRow(int row, bool marked)
{
    if (markMoved) markMoved(row, marked);
    else Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

// --- the widget ---

void DataWindowWidget::setPreviewProvider(PreviewProvider p)
{
    previewProvider() = p ? std::move(p) : PreviewProvider(&DataWindowWidget::dataWindowPreview);
}

std::optional<DataWindowWidget::Preview> DataWindowWidget::dataWindowPreview(dw::DataWindow& dw)
{
    if (!dw.isPreview()) return std::nullopt;
    Preview p;
    // A layout that fails shows no pages; printError() says why to the script.
    if (auto out = dw.printPages()) p.document = std::move(out->document);
    p.page = static_cast<int>(dw.currentPage());
    p.zoom = dw.zoom();
    return p;
}

DataWindowWidget::DataWindowWidget(dw::DataWindow& dw, QtUi& ui, QWidget* parent)
    : QStackedWidget(parent), dw_(&dw), ui_(ui)
{
    model_ = new DataStoreModel(dw, this);
    model_->edited = [this](long row, int col, const std::string& text) { edit(row, col, text); };

    formArea_ = new QScrollArea(this);
    formArea_->setWidgetResizable(true);
    addWidget(formArea_);

    previewArea_ = new QScrollArea(this);
    previewArea_->setBackgroundRole(QPalette::Dark);
    previewArea_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    preview_ = new PageView(previewArea_);
    previewArea_->setWidget(preview_);
    preview_->setFocusPolicy(Qt::StrongFocus);
    preview_->installEventFilter(this);
    previewArea_->viewport()->installEventFilter(this);
    addWidget(previewArea_);
    dw.setListView(this);
    refresh();
}

QTableView* DataWindowWidget::table() const
{
    // Made when first needed: a freeform object never shows its grid.
    if (!table_) const_cast<DataWindowWidget*>(this)->makeTable();
    return table_;
}

void DataWindowWidget::makeTable()
{
    if (!dw_) return;
    dw::DataWindow& dw = *dw_;
    auto* table = new DwTable(this);
    table_ = table;
    table->setVerticalHeader(new RowHeader(table));
    auto* headings = new ColumnHeader(table);
    headings->spanOf = [this](int logical) {
        const dw::ColumnDef* c = dw_ ? columnDef(dw_->store(), logical + 1) : nullptr;
        const dw::TextDef* t = c ? dw_->store().object()->text(c->name + "_t") : nullptr;
        if (!t) return 1;
        const auto span = t->props.find("span");
        return span == t->props.end() ? 1 : std::max(1, std::atoi(span->second.c_str()));
    };
    table->setHorizontalHeader(headings);
    model_->markMoved = [table](int row, bool marked) {
        QHeaderView* rows = table->verticalHeader();
        if (rows->isHidden()) return;
        // The headings grow when the indicator first shows (the table makes
        // them as wide as their size hint asks, within their bounds).
        if (marked && std::clamp(rows->sizeHint().width(), rows->minimumWidth(), rows->maximumWidth()) != rows->width()) {
            table->columnsResized();
            return;
        }
        const int at = rows->sectionViewportPosition(row);
        if (at + rows->sectionSize(row) >= 0 && at < rows->viewport()->height())
            rows->viewport()->update(0, at, rows->viewport()->width(), rows->sectionSize(row));
    };
    table->setModel(model_);
    auto* delegate = new DwDelegate(dw, table);
    delegate->keyed = [this](Key k, Modifiers mods) {
        // After the editor has closed: Enter and Tab move on as the DataWindow says.
        QMetaObject::invokeMethod(this, [this, k, mods] {
            if (dw_) act([this, k, mods] { dw_->pressKey(k, mods); });
        }, Qt::QueuedConnection);
    };
    delegate->typed = [this](long row, int col, const std::string& text) { edit(row, col, text); };
    delegate->doubleClicked = [this] {
        if (dw_) act([this] { dw_->doubleClickCell(dw_->getRow(), dw_->getColumn()); });
    };
    table->setItemDelegate(delegate);
    table->setSelectionMode(QAbstractItemView::NoSelection);  // the store keeps the selection
    table->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::EditKeyPressed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A row at a time, so that the scroll bar's value is the row at the top.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table->moved = [this](const QModelIndex& i) { moveTo(i.row() + 1, i.column() + 1); };
    table->pressed = [this](QMouseEvent* e, const QModelIndex& i) {
        const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
        const Modifiers mods = modifiersOf(e->modifiers());
        const long row = i.isValid() ? i.row() + 1 : 0;
        const int col = i.isValid() ? i.column() + 1 : 0;
        act([this, x, y, mods, row, col] {
            dw_->mouseDown(x, y, mods);
            dw_->clickCell(row, col);
            // A click on a check box toggles it.
            const dw::ColumnDef* c = columnDef(dw_->store(), col);
            if (row && c && c->edit.kind == dw::EditStyleKind::CheckBox && dw_->getRow() == row &&
                dw_->getColumn() == col && !dw_->store().isProtected(row, col)) {
                dw_->typeText(row, col, dw_->getText() == c->edit.on ? c->edit.off : c->edit.on);
                dw_->app().dispatch([this] { dw_->acceptText(); });
            }
        });
        QModelIndex cur = table_->currentIndex();
        if (i.isValid() && cur == i && (model_->flags(i) & Qt::ItemIsEditable)) table_->edit(i);
        // A click puts the caret where the pointer is, in a cell as in a field.
        if (auto* line = i.isValid() ? qobject_cast<QLineEdit*>(table_->indexWidget(i)) : nullptr)
            line->setCursorPosition(line->cursorPositionAt(line->mapFrom(table_->viewport(), e->position().toPoint())));
    };
    table->released = [this](QMouseEvent* e, const QModelIndex&) {
        const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
        act([this, x, y, e] { dw_->mouseUp(x, y, modifiersOf(e->modifiers())); });
    };
    table->movedOver = [this](QMouseEvent* e, const QModelIndex&) {
        // The pointer's moves reach the list's mousemove script (a drag starts there).
        if (!dw_ || !dw_->mousemove) return;
        const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
        const Modifiers mods = modifiersOf(e->modifiers());
        act([this, x, y, mods] { dw_->mouseMove(x, y, mods); });
    };
    table->doubleClicked = [this](QMouseEvent*, const QModelIndex& i) {
        act([this, i] { dw_->doubleClickCell(i.isValid() ? i.row() + 1 : 0, i.isValid() ? i.column() + 1 : 0); });
    };
    table->installEventFilter(this);
    table->viewport()->installEventFilter(this);
    // The clerk's own scroll (the bar, the wheel, the keys) is where the list stands.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!syncing_) pendingTop_ = 0;
    });
    // A width the person drags a heading to is the column's from then on.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (!syncing_ && c >= 0 && c < static_cast<int>(widths_.size()) && size > 0) {
            widths_[static_cast<std::size_t>(c)] = size;
            dragged_[static_cast<std::size_t>(c)] = true;
        }
    });
    // A click on a heading is the DataWindow's clicked outside the rows: no move.
    connect(table->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int) { act([this] { dw_->clickCell(0, 0); }); });
    addWidget(table);
}

DataWindowWidget::~DataWindowWidget() { detach(); }

void DataWindowWidget::detach()
{
    if (!dw_) return;
    dw_->setListView(nullptr);
    forget();
}

void DataWindowWidget::listGone() { forget(); }

void DataWindowWidget::rowsRetrieved()
{
    // A short retrieval shows its rows once, at its end; a long one shows
    // the first rows after a tenth of a second and then takes the rows come
    // in since four times a second: each time the grid lays out and paints
    // its page again, so not at every pause between rows.
    constexpr std::chrono::milliseconds kFirstRows{100}, kNextRows{250};
    if (!dw_ || !table_ || currentWidget() != table_ || freeform()) return;
    const auto now = std::chrono::steady_clock::now();
    if (!retrievalSeen_) {
        retrievalSeen_ = true;
        retrievalStart_ = now;
        return;
    }
    if (now - retrievalStart_ < kFirstRows || (growing_ && now - handedOver_ < kNextRows)) return;
    handedOver_ = now;
    syncing_ = true;
    auto* table = static_cast<DwTable*>(table_);
    table->syncing = true;
    model_->showRetrieved(!growing_);
    if (!growing_) {
        showColumns();
        sizeColumns();
    }
    growing_ = true;
    table->syncing = false;
    syncing_ = false;
}

void DataWindowWidget::forget()
{
    dw_ = nullptr;
    model_->detach();
    if (form_) form_->detach();
    if (auto* d = table_ ? dynamic_cast<DwDelegate*>(table_->itemDelegate()) : nullptr) d->detach();
}

QSize DataWindowWidget::sizeHint() const
{
    if (currentWidget() == previewArea_) return {std::min(preview_->sizeHint().width() + 24, 900), 480};
    // As large as the contents ask, up to the screen: the window that holds
    // it is bounded by the screen, and scrolls the rest.
    const QSize room = screen() ? screen()->availableGeometry().size() : QSize(1600, 1000);
    if (currentWidget() == formArea_) {
        QSize form = form_ ? form_->sizeHint() : QSize(120, 30);
        const int frame = 2 * formArea_->frameWidth();
        const int bar = formArea_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, formArea_);
        return {std::clamp(form.width() + frame + bar, 80, std::max(80, room.width())),
                std::clamp(form.height() + frame, 24, std::max(24, room.height()))};
    }
    if (!table_ || currentWidget() != table_) return QStackedWidget::sizeHint();
    // The row header, the frame and room for a vertical scroll bar.
    int w = table_->verticalHeader()->width() + 2 * table_->frameWidth() +
            table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_);
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!table_->isColumnHidden(c)) w += table_->columnWidth(c);
    return {std::clamp(w, 240, std::max(240, room.width())), 320};
}

QSize DataWindowWidget::minimumSizeHint() const
{
    // Only the face shown counts: a small form is not held up by the table,
    // a large one scrolls in what room there is.
    if (currentWidget() == formArea_) return sizeHint().boundedTo(QSize(480, 240));
    return currentWidget() ? currentWidget()->minimumSizeHint() : QStackedWidget::minimumSizeHint();
}

bool DataWindowWidget::freeform() const
{
    const dw::DataObject* o = dw_ ? dw_->store().object() : nullptr;
    return o && o->style == dw::Presentation::Freeform;
}

QWidget* DataWindowWidget::focusTarget() const
{
    if (currentWidget() == previewArea_) return preview_;
    if (freeform() || !table_) return formArea_;
    // The editor open in the current cell takes the keys typed there.
    if (QWidget* editor = table_->indexWidget(table_->currentIndex()); editor && editor->isVisible()) return editor;
    return table_;
}

void DataWindowWidget::act(const std::function<void()>& action)
{
    if (!dw_ || syncing_) return;
    QPointer<DataWindowWidget> self(this);
    ui_.act(action);
    if (self && dw_) {
        refresh();
        ui_.trackDrag(dw_->app());
    }
}

void DataWindowWidget::edit(long row, int col, const std::string& text)
{
    act([this, row, col, text] { dw_->typeText(row, col, text); });
}

void DataWindowWidget::moveTo(long row, int col)
{
    // A click into a cell gives the DataWindow the focus, also into the
    // current cell, so that typing there changes no focus and no row.
    if (!dw_ || (row == dw_->getRow() && col == dw_->getColumn() && dw_->hasFocus())) return;
    act([this, row, col] {
        dw_->app().dispatch([this, row, col] {
            if (!dw_->hasFocus()) dw_->setFocus();
            if (row == dw_->getRow() && col == dw_->getColumn()) return;
            if (dw_->acceptText() != 1) return;
            if (row != dw_->getRow() && dw_->setRow(row) != 1) return;
            dw_->setColumn(col);
        });
    });
}

bool DataWindowWidget::opensCellList(const QKeyEvent& k)
{
    if (!isOpenListKey(k)) return false;
    const QModelIndex at = table_->currentIndex();
    const dw::ColumnDef* c = at.isValid() ? columnDef(dw_->store(), at.column() + 1) : nullptr;
    if (!c || (c->edit.kind != dw::EditStyleKind::DropDown && c->edit.kind != dw::EditStyleKind::ValueList)) return false;
    if (!(model_->flags(at) & Qt::ItemIsEditable)) return false;
    if (!table_->indexWidget(at)) table_->edit(at);
    if (auto* box = qobject_cast<QComboBox*>(table_->indexWidget(at))) {
        box->setFocus(Qt::OtherFocusReason);
        box->showPopup();
    }
    return true;
}

bool DataWindowWidget::movesInCell(const QKeyEvent& k)
{
    if ((k.key() != Qt::Key_Home && k.key() != Qt::Key_End) || (k.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    const QModelIndex at = table_->currentIndex();
    const dw::ColumnDef* c = at.isValid() ? columnDef(dw_->store(), at.column() + 1) : nullptr;
    if (!c || c->edit.kind != dw::EditStyleKind::Edit || !(model_->flags(at) & Qt::ItemIsEditable)) return false;
    if (!table_->indexWidget(at)) table_->edit(at);
    auto* editor = qobject_cast<QLineEdit*>(table_->indexWidget(at));
    if (!editor) return false;
    editor->setFocus(Qt::OtherFocusReason);
    QKeyEvent again(k.type(), k.key(), k.modifiers(), k.text());
    QApplication::sendEvent(editor, &again);
    return true;
}

int DataWindowWidget::rowsShown() const
{
    if (!dw_ || !table_ || currentWidget() != table_ || !table_->isVisible()) return 0;
    const int row = table_->verticalHeader()->defaultSectionSize();
    return row > 0 ? std::max(1, table_->viewport()->height() / row) : 0;
}

long DataWindowWidget::topRow() const
{
    if (!table_) return 1;
    if (pendingTop_ > 0) return pendingTop_;
    static_cast<DwTable*>(table_)->layoutNow();
    const int r = table_->rowAt(0);
    return r >= 0 ? r + 1 : 1;
}

void DataWindowWidget::scrollToTop(long row)
{
    if (!dw_) return;
    // The rows a script added since the last refresh count.
    if (model_->rowCount() != dw_->rowCount() && !dw_->retrieving()) refresh();
    if (!table_) return;
    // As far as the table scrolls: the last rows fill it from the bottom.
    if (pendingTop_ == 0) static_cast<DwTable*>(table_)->layoutNow();
    const long last = table_->verticalScrollBar()->maximum() + 1L;
    pendingTop_ = std::clamp(row, 1L, std::max(1L, last));
    // The table moves at the next look (the refresh after the script) or
    // at the event loop's next turn, whichever comes first.
    if (!topQueued_) {
        topQueued_ = true;
        QMetaObject::invokeMethod(this, [this] {
            topQueued_ = false;
            const bool was = syncing_;
            syncing_ = true;
            applyTop();
            syncing_ = was;
        }, Qt::QueuedConnection);
    }
}

void DataWindowWidget::applyTop()
{
    if (pendingTop_ <= 0 || !table_) return;
    const long top = pendingTop_;
    pendingTop_ = 0;
    static_cast<DwTable*>(table_)->layoutNow();
    table_->verticalScrollBar()->setValue(static_cast<int>(std::clamp(top - 1, 0L, static_cast<long>(INT_MAX))));
}

void DataWindowWidget::refresh()
{
    if (!dw_ || dw_->retrieving()) return;
    // The rows the grid took while a retrieval ran are still the store's
    // first ones: the rest are added to them.
    const bool grown = growing_;
    growing_ = retrievalSeen_ = false;
    if (dw_->refusals() != seenRefusals_) {
        // After the refusal's message and whatever the move that met it does.
        seenRefusals_ = dw_->refusals();
        QMetaObject::invokeMethod(this, [this] { selectRefused(); }, Qt::QueuedConnection);
    }
    if (auto p = previewProvider()(*dw_)) {
        syncing_ = true;
        preview_->setDocument(std::move(p->document));
        preview_->setZoom(p->zoom);
        preview_->setCurrentPage(p->page);
        showFace(previewArea_);
        setEnabled(dw_->enabled());
        syncing_ = false;
        return;
    }
    syncing_ = true;
    if (freeform()) {
        showFace(formArea_);
        refreshForm();
    } else {
        table();
        // Moves without a button reach a list whose mousemove script wants them.
        table_->viewport()->setMouseTracking(static_cast<bool>(dw_->mousemove));
        showFace(table_);
        auto* table = static_cast<DwTable*>(table_);
        table->syncing = true;
        model_->refresh(grown);
        showColumns();
        sizeColumns();
        // Where a script scrolled it, before the current cell is brought into view.
        applyTop();
        if (dw_->getRow() > 0 && dw_->getColumn() > 0) {
            QModelIndex want = model_->index(static_cast<int>(dw_->getRow() - 1), dw_->getColumn() - 1);
            if (table_->currentIndex() != want) table_->setCurrentIndex(want);
        }
        // Laid out now, not at the first paint: a layout done there asks
        // for the whole page to be painted once more.
        table->layOutPending();
        table->syncing = false;
    }
    setEnabled(dw_->enabled());
    syncing_ = false;
}

void DataWindowWidget::showColumns()
{
    const dw::DataStore& ds = dw_->store();
    bool headed = false;
    for (int c = 1; c <= ds.columnCount(); ++c) {
        const dw::ColumnDef* def = columnDef(ds, c);
        const bool hidden = !def || !def->displayed || !ds.isVisible(c);
        table_->setColumnHidden(c - 1, hidden);
        if (!hidden && !headed && !heading(ds, c).isEmpty()) headed = true;
    }
    // A list whose columns have no headings shows no empty heading row.
    if (table_->horizontalHeader()->isHidden() == headed) table_->horizontalHeader()->setVisible(headed);
    placeInTabOrder();
}

void DataWindowWidget::placeInTabOrder()
{
    // The columns Tab reaches stand in tab order, in the places the object
    // gives them, so that Tab and Enter walk a row from left to right; the
    // others stay where they are.
    const dw::DataObject* o = dw_->store().object();
    QHeaderView* header = table_->horizontalHeader();
    const int cols = std::min(model_->columnCount(), o ? static_cast<int>(o->columns.size()) : 0);
    std::vector<int> tabbed;
    for (int c = 0; c < cols; ++c)
        if (o->columns[static_cast<std::size_t>(c)].tabOrder > 0) tabbed.push_back(c);
    std::vector<int> order = tabbed;
    std::stable_sort(order.begin(), order.end(), [o](int a, int b) {
        return o->columns[static_cast<std::size_t>(a)].tabOrder < o->columns[static_cast<std::size_t>(b)].tabOrder;
    });
    std::vector<int> wanted(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c) wanted[static_cast<std::size_t>(c)] = c;
    for (std::size_t i = 0; i < tabbed.size(); ++i) wanted[static_cast<std::size_t>(tabbed[i])] = order[i];
    for (int at = 0; at < cols; ++at) {
        const int logical = wanted[static_cast<std::size_t>(at)];
        if (header->logicalIndex(at) != logical) header->moveSection(header->visualIndex(logical), at);
    }
}

void DataWindowWidget::sizeColumns()
{
    // Each column keeps its width while rows are added, typed or taken
    // away: the width its definition declares, grown to the heading and to
    // the values shown, never shrunk (a model reset gives the widths back).
    // A value accepted in the row being typed into (or the row just left)
    // widens its column at once, also in the only row of a list; a width
    // the person dragged stays as dragged. When the rows change the columns
    // grow to a sample of them (see sampleRows), each text measured once.
    const void* object = dw_->store().object();
    const int cols = model_->columnCount();
    if (object != widthsOf_ || static_cast<int>(widths_.size()) != cols) {
        widthsOf_ = object;
        widths_.assign(static_cast<std::size_t>(cols), 0);
        dragged_.assign(static_cast<std::size_t>(cols), false);
        sizedRows_ = -1;
        typedRow_ = -1;
    }
    const int rows = model_->rowCount();
    const bool grow = rows > 0 && rows != sizedRows_;
    const int current = dw_->getRow() >= 1 && dw_->getRow() <= rows ? static_cast<int>(dw_->getRow() - 1) : -1;
    const int left = typedRow_ != current && typedRow_ < rows ? typedRow_ : -1;
    const std::vector<int> sample = grow ? sampleRows(rows) : std::vector<int>{current, left};
    constexpr int kWidest = 480;  // no value widens a column further
    bool changed = false;
    // The table is told of the new widths once, below, rather than of each
    // column apart, which it answers with a paint of its own after the next.
    QSignalBlocker quiet(table_->horizontalHeader());
    for (int c = 0; c < cols; ++c) {
        if (table_->isColumnHidden(c)) continue;  // sized once it shows
        int& w = widths_[static_cast<std::size_t>(c)];
        if (w == 0)
            w = std::max(declaredWidth(dw_->store(), c + 1, table_->logicalDpiX()), table_->horizontalHeader()->sectionSizeHint(c));
        if (!dragged_[static_cast<std::size_t>(c)]) {
            // A check box asks for the same width in every row.
            const dw::ColumnDef* def = columnDef(dw_->store(), c + 1);
            const bool sameInEveryRow = def && def->edit.kind == dw::EditStyleKind::CheckBox;
            for (auto row = sample.begin(); row != sample.end() && w < kWidest; ++row) {
                if (*row < 0) continue;
                w = std::max(w, cellWidth(*row, c));
                if (sameInEveryRow) break;
            }
            w = std::clamp(w, 48, kWidest);
        }
        if (table_->columnWidth(c) != w) {
            table_->setColumnWidth(c, w);
            changed = true;
        }
    }
    quiet.unblock();
    sizedRows_ = rows;
    typedRow_ = current;
    if (changed) {
        static_cast<DwTable*>(table_)->columnsResized();
        updateGeometry();
    }
}

std::vector<int> DataWindowWidget::sampleRows(int rows) const
{
    // Every row of a short list; of a long one the page from the row at the
    // top, the pages before and after the current row, the first rows and
    // rows spread evenly over the rest.
    constexpr int kFirst = 50, kSpread = 50;
    std::vector<int> out;
    if (rows <= kFirst + kSpread) {
        for (int r = 0; r < rows; ++r) out.push_back(r);
        return out;
    }
    const int top = std::max(0, table_->rowAt(0));
    const int rowHeight = std::max(1, table_->verticalHeader()->defaultSectionSize());
    const int page = std::max(1, table_->viewport()->height() / rowHeight);
    for (int r = top; r < std::min(rows, top + page); ++r) out.push_back(r);
    if (const long current = dw_->getRow(); current >= 1 && current <= rows)
        for (int r = std::max(0, static_cast<int>(current) - 1 - page);
             r < std::min(rows, static_cast<int>(current) + page); ++r)
            out.push_back(r);
    for (int r = 0; r < kFirst; ++r) out.push_back(r);
    for (int k = 0; k < kSpread; ++k)
        out.push_back(kFirst + static_cast<int>(static_cast<long long>(rows - kFirst - 1) * k / (kSpread - 1)));
    // The pages overlap the first rows: each row is measured once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int DataWindowWidget::cellWidth(int row, int c)
{
    if (row < 0) return 0;
    const int grid = table_->showGrid() ? 1 : 0;
    const QModelIndex cell = model_->index(row, c);
    const dw::ColumnDef* def = columnDef(dw_->store(), c + 1);
    if (!def || def->edit.kind == dw::EditStyleKind::CheckBox) return table_->sizeHintForIndex(cell).width() + grid;
    // A text cell asks for its text's width with the view's margins.
    return static_cast<const DwTable*>(table_)->textCellWidth(model_->data(cell, Qt::DisplayRole).toString()) + grid;
}

void DataWindowWidget::selectRefused()
{
    if (!dw_ || !dw_->editPending() || !dw_->hasFocus() || !isVisible()) return;
    if (currentWidget() == formArea_) {
        if (form_) form_->selectRefused();
        return;
    }
    if (!table_ || currentWidget() != table_ || dw_->getRow() < 1 || dw_->getColumn() < 1) return;
    const QModelIndex cell = model_->index(static_cast<int>(dw_->getRow() - 1), dw_->getColumn() - 1);
    auto* table = static_cast<DwTable*>(table_);
    syncing_ = table->syncing = true;
    if (table_->currentIndex() != cell) table_->setCurrentIndex(cell);
    syncing_ = table->syncing = false;
    QWidget* editor = table_->indexWidget(cell);
    if (!editor && (model_->flags(cell) & Qt::ItemIsEditable)) {
        table_->edit(cell);
        editor = table_->indexWidget(cell);
    }
    if (!editor) {
        table_->setFocus(Qt::OtherFocusReason);
        return;
    }
    editor->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        const QString text = qs(dw_->getText());
        if (e->text() != text) e->setText(text);
        e->selectAll();
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        box->setCurrentIndex(box->findData(qs(dw_->getText())));
    }
}

void DataWindowWidget::showFace(QWidget* face)
{
    // A form keeps the height of its fields; rows, pages and a text page
    // take the room there is. A place kept while hidden stays kept.
    const bool fills = face != formArea_ || (form_ && form_->isOneText());
    QSizePolicy policy = fills ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding)
                               : QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setRetainSizeWhenHidden(sizePolicy().retainSizeWhenHidden());
    if (currentWidget() == face && sizePolicy() == policy) return;
    setCurrentWidget(face);
    setSizePolicy(policy);
    updateGeometry();
}

void DataWindowWidget::refreshForm()
{
    if (!form_ || !form_->showsCurrentObject()) {
        if (form_) form_->detach();
        FormView::Actions actions;
        actions.typed = [this](long row, int col, const std::string& text) { edit(row, col, text); };
        actions.chosen = [this](long row, int col, const std::string& text) {
            act([this, row, col, text] {
                dw_->typeText(row, col, text);
                dw_->app().dispatch([this] { dw_->acceptText(); });
            });
        };
        actions.clicked = [this](long row, int col) { act([this, row, col] { dw_->clickCell(row, col); }); };
        form_ = new FormView(*dw_, std::move(actions), this);
        form_->installEventFilter(this);  // its layout's requests: the room it asks for
        formArea_->setWidget(form_);  // deletes the form before
        // The new form asks for its own room; a text page takes what there is.
        showFace(formArea_);
        updateGeometry();
    }
    form_->refresh();
    noteFormHint();
}

void DataWindowWidget::noteFormHint()
{
    // Its fields change with the rows (none before a retrieval) and with
    // their fonts once shown: the window learns of the room the form asks for.
    if (!form_) return;
    if (const QSize hint = form_->sizeHint(); hint != formHint_) {
        formHint_ = hint;
        updateGeometry();
    }
}

bool DataWindowWidget::eventFilter(QObject* watched, QEvent* e)
{
    if (!dw_) return false;
    if (e->type() == QEvent::LayoutRequest && form_ && watched == form_) {
        noteFormHint();
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress && watched == preview_) {
        // A click on the previewed page: the DataWindow's clicked, no row.
        act([this] { dw_->clickCell(0, 0); });
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (watched == preview_) {
            // Page keys turn the preview's pages through the DataWindow.
            if (k->key() == Qt::Key_PageDown) act([this] { dw_->scrollNextPage(); });
            else if (k->key() == Qt::Key_PageUp) act([this] { dw_->scrollPriorPage(); });
            else return QStackedWidget::eventFilter(watched, e);
            return true;
        }
        // F4 and Alt+Down open a drop-down's list: a form's, or the current
        // cell's in a grid, whose editor opens for it.
        if (opensList(watched, *k)) return false;
        if (watched == table_ && opensCellList(*k)) return true;
        if (watched == table_ && movesInCell(*k)) return true;
        // The editing keys reach a list's keydown script (no editor open);
        // a list without one leaves them to the table.
        Key key = watched == table_ && dw_->keydown ? listKeyOf(k->key()) : keyOf(k->key());
        // In a long text Enter starts a new line and paging keys scroll it.
        if (qobject_cast<QPlainTextEdit*>(watched) && key != Key::Tab && key != Key::Escape) key = Key::None;
        if (key != Key::None) {
            const Modifiers mods = modifiersOf(k->modifiers());
            act([this, key, mods] { dw_->pressKey(key, mods); });
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        auto reason = static_cast<QFocusEvent*>(e)->reason();
        QVariant col = watched->property("tovuColumn");
        if (reason == Qt::MouseFocusReason) {
            const long row = formRow(*dw_);
            const int c = col.isValid() ? col.toInt() : 0;
            if (c && row >= 1 && (row != dw_->getRow() || c != dw_->getColumn())) {
                // A click into a form's field: the DataWindow's clicked, then the move.
                act([this, row, c] { dw_->clickCell(row, c); });
            } else if (!dw_->hasFocus()) {
                // A click into the current field or elsewhere in the control:
                // the keys typed next are the DataWindow's.
                act([this] { dw_->app().dispatch([this] { dw_->setFocus(); }); });
            }
        }
    }
    return QStackedWidget::eventFilter(watched, e);
}

} // namespace tovu::gui
