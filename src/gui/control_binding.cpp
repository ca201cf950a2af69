#include "gui/control_binding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "gui/convert.h"
#include "gui/datawindow_widget.h"
#include "gui/widget_rules.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/treeview.h"
#include "runtime/window/window.h"

namespace tovu::gui {

namespace {

// A spin box whose arrows step the edit mask's text through the runtime.
class MaskSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    std::function<void(int)> stepped;
    QLineEdit* edit() const { return lineEdit(); }
    void stepBy(int steps) override
    {
        if (stepped) stepped(steps);
    }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

QIcon iconOf(Application& app, const std::string& file)
{
    if (file.empty()) return {};
    // A picture file of the installation first, else our own drawing of it.
    const QString installed = qs(app.resolve(file).string());
    if (QFileInfo::exists(installed)) return QIcon(installed);
    const QString bundled = bundledPicture(file);
    return QFileInfo::exists(bundled) ? QIcon(bundled) : QIcon();
}

void setTextIfDiffers(QLineEdit* e, const QString& t)
{
    if (e->text() != t) e->setText(t);
}

// Setting a line's length limit sets its text again, which drops its
// selection and puts the caret at the end: only a new limit is set.
void setMaxLengthIfDiffers(QLineEdit* e, int length)
{
    if (e->maxLength() != length) e->setMaxLength(length);
}

void setItemsIfDiffer(QComboBox* box, const std::vector<std::string>& items)
{
    // Only the entries that differ change: the entries the box and the
    // items begin and end with alike stay, so that a window adding its
    // entries one by one adds one entry to the box each time.
    const int have = box->count(), want = static_cast<int>(items.size());
    auto same = [&](int boxAt, int itemAt) {
        return box->itemData(boxAt).toString() == qs(items[static_cast<std::size_t>(itemAt)]);
    };
    int head = 0;
    while (head < have && head < want && same(head, head)) ++head;
    int tail = 0;
    while (tail < have - head && tail < want - head && same(have - 1 - tail, want - 1 - tail)) ++tail;
    if (head == have && head == want) return;
    for (int i = have - tail - 1; i >= head; --i) box->removeItem(i);
    for (int i = head; i < want - tail; ++i) {
        const std::string& s = items[static_cast<std::size_t>(i)];
        box->insertItem(i, shownItem(s), qs(s));
    }
    widenListToItems(box);
}

} // namespace

ControlBinding::ControlBinding(Control& c, WindowView& view) : control_(&c), view_(view)
{
    create();
    sub_ = c.changed.subscribe([this](Control& changed, Property p) {
        if (p == Property::TreeItems) {
            scheduleTreeRebuild();
        } else if (p == Property::Text && changed.kind() == ControlKind::StaticText && !textPainted_ &&
                   view_.paintsBeforeWork() && view_.isVisible()) {
            // A status popup's text, written as the work begins, is on the
            // screen before the work: each text the first time it changes
            // (a count it then shows at every step follows at each look).
            textPainted_ = true;
            sync();
            view_.paintNow();
        } else if ((p == Property::Text && changed.kind() == ControlKind::StaticText) ||
                   (p == Property::Items && changed.kind() != ControlKind::DataWindow) ||
                   (changed.kind() == ControlKind::DataWindow && (p == Property::Selection || p == Property::Other))) {
            // A count a row event sets at every row reaches the label once
            // per look, not once per row; the entries a window adds to a
            // list one by one reach the list once, not the whole list again
            // at each entry; a list a script pages through, moving its row
            // and highlight page after page, shows where it ends.
            if (!syncDeferred_) {
                syncDeferred_ = true;
                view_.ui().deferSync(*this);
            }
        } else if (!syncDeferred_) {
            sync();
        }
        // else the change shows with the sync already due: a list emptied,
        // filled again and an entry chosen shows the entry in the filled
        // list, not the empty list first.
    });
    sync();
}

ControlBinding::~ControlBinding() { detach(); }

void ControlBinding::detach()
{
    if (!control_) return;
    control_->changed.unsubscribe(sub_);
    if (dw_) dw_->detach();
    control_ = nullptr;
}

void ControlBinding::act(const std::function<void()>& action)
{
    if (!control_ || updating_) return;
    QPointer<ControlBinding> self(this);
    view_.ui().act(action);
    if (self && control_) {
        sync();
        view_.ui().trackDrag(control_->app());
    }
}

void ControlBinding::watch(QWidget* w)
{
    w->installEventFilter(this);
}

void ControlBinding::create()
{
    Control& c = *control_;
    QWidget* parent = &view_;
    if (QComboBox* combo = view_.overCombo(c)) {
        createOver(*combo);
        widget_->setObjectName(qs(c.name()));
        watch(widget_);
        return;
    }
    switch (c.kind()) {
    case ControlKind::CommandButton:
    case ControlKind::PictureButton: {
        auto* b = new QPushButton(parent);
        connect(b, &QPushButton::clicked, this, [this] {
            act([this] { control_->click(modifiersOf(QApplication::keyboardModifiers())); });
        });
        widget_ = b;
        break;
    }
    case ControlKind::RadioButton: {
        auto* b = new QRadioButton(parent);
        b->setAutoExclusive(false);  // the runtime keeps the group
        connect(b, &QRadioButton::clicked, this, [this] { act([this] { control_->click(); }); });
        widget_ = b;
        break;
    }
    case ControlKind::CheckBox: {
        auto* b = new QCheckBox(parent);
        connect(b, &QCheckBox::clicked, this, [this] { act([this] { control_->click(); }); });
        widget_ = b;
        break;
    }
    case ControlKind::SingleLineEdit: {
        auto* e = new QLineEdit(parent);
        connect(e, &QLineEdit::textEdited, this, [this](const QString& t) {
            act([this, t] { static_cast<EditControl*>(control_)->type(ss(t)); });
        });
        widget_ = e;
        break;
    }
    case ControlKind::MultiLineEdit: {
        auto* e = new QPlainTextEdit(parent);
        // A text box declared large (a long text's dialog) opens at least that large.
        if (const auto& g = c.geometry(); g && g->width > 0 && g->height > 0) e->setMinimumSize(pixelsOf(*g));
        connect(e, &QPlainTextEdit::textChanged, this, [this, e] {
            if (updating_) return;
            // While the typed text goes to the control the box keeps its
            // text and cursor; what the control made of it shows afterwards.
            typing_ = true;
            act([this, e] { static_cast<EditControl*>(control_)->type(fromWidgetLines(e->toPlainText())); });
            typing_ = false;
            if (!control_) return;
            if (toWidgetLines(control_->text()) != e->toPlainText()) sync();
            else pushSelection(*e);
        });
        // The person's click or drag in the text is the edit's selection,
        // which the scripts' ReplaceText replaces. A cursor moved by typing
        // is reported after the text (Qt tells of the cursor first).
        connect(e, &QPlainTextEdit::cursorPositionChanged, this, [this, e] {
            if (updating_ || typing_ || !control_ || toWidgetLines(control_->text()) != e->toPlainText()) return;
            pushSelection(*e);
        });
        widget_ = e;
        break;
    }
    case ControlKind::EditMask: {
        auto& m = static_cast<EditMask&>(c);
        if (m.spin()) {
            auto* s = new MaskSpinBox(parent);
            s->stepped = [this](int steps) {
                act([this, steps] {
                    auto& em = static_cast<EditMask&>(*control_);
                    for (int i = 0; i < std::abs(steps); ++i) steps > 0 ? em.spinUp() : em.spinDown();
                });
            };
            connect(s->edit(), &QLineEdit::textEdited, this, [this](const QString& t) {
                act([this, t] { static_cast<EditControl*>(control_)->type(ss(t)); });
            });
            watch(s->edit());
            widget_ = s;
        } else {
            auto* e = new QLineEdit(parent);
            connect(e, &QLineEdit::textEdited, this, [this](const QString& t) {
                act([this, t] { static_cast<EditControl*>(control_)->type(ss(t)); });
            });
            widget_ = e;
        }
        break;
    }
    case ControlKind::StaticText:
        widget_ = new QLabel(parent);
        break;
    case ControlKind::Picture:
        widget_ = new QLabel(parent);
        break;
    case ControlKind::GroupBox: {
        auto* g = new QGroupBox(parent);
        content_ = new QVBoxLayout(g);
        widget_ = g;
        break;
    }
    case ControlKind::TabPage: {
        auto* p = new QWidget(parent);
        content_ = new QVBoxLayout(p);
        widget_ = p;
        break;
    }
    case ControlKind::Tab: {
        auto* t = new QTabWidget(parent);
        connect(t, &QTabWidget::currentChanged, this, [this](int index) {
            auto& tab = static_cast<Tab&>(*control_);
            if (updating_ || index + 1 == tab.selectedTab()) return;
            act([&tab, index] { tab.chooseTab(index + 1); });
        });
        // The tab's focus is its row of page tabs: Tab there goes on in the
        // window's tab order, as from any control.
        watch(t->tabBar());
        widget_ = t;
        break;
    }
    case ControlKind::DropDownListBox:
    case ControlKind::DropDownPictureListBox: {
        auto* box = new QComboBox(parent);
        // The box asks to be as wide as its widest entry, so that the chosen
        // one reads whole; where the window has not the room it may narrow.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMinimumContentsLength(8);
        connect(box, &QComboBox::activated, this, [this](int index) {
            act([this, index] { static_cast<ListControl*>(control_)->chooseItem(index + 1); });
        });
        widget_ = box;
        break;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        connect(list, &QListWidget::itemPressed, this, [this, list](QListWidgetItem* item) {
            int index = list->row(item) + 1;
            Modifiers mods = modifiersOf(QApplication::keyboardModifiers());
            act([this, index, mods] { static_cast<ListControl*>(control_)->chooseItem(index, mods); });
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { act([this] { control_->doubleClick(); }); });
        widget_ = list;
        break;
    }
    case ControlKind::TreeView: {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(true);
        auto handleOf = [](QTreeWidgetItem* i) { return i->data(0, Qt::UserRole).toLongLong(); };
        connect(tree, &QTreeWidget::itemClicked, this, [this, handleOf](QTreeWidgetItem* i) {
            long h = static_cast<long>(handleOf(i));
            act([this, h] { static_cast<TreeView*>(control_)->clickItem(h); });
        });
        // A move with the keys selects the item as a click does.
        connect(tree, &QTreeWidget::currentItemChanged, this, [this, handleOf](QTreeWidgetItem* i) {
            if (updating_ || !i) return;
            long h = static_cast<long>(handleOf(i));
            if (h == static_cast<TreeView*>(control_)->selectedItem()) return;
            act([this, h] { static_cast<TreeView*>(control_)->clickItem(h); });
        });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, handleOf](QTreeWidgetItem* i) {
            long h = static_cast<long>(handleOf(i));
            act([this, h] { static_cast<TreeView*>(control_)->doubleClickItem(h); });
        });
        connect(tree, &QTreeWidget::itemExpanded, this, [this, handleOf](QTreeWidgetItem* i) {
            if (updating_) return;
            long h = static_cast<long>(handleOf(i));
            act([this, h] { static_cast<TreeView*>(control_)->userExpand(h); });
            scheduleTreeRebuild();
        });
        connect(tree, &QTreeWidget::itemCollapsed, this, [this, handleOf](QTreeWidgetItem* i) {
            if (updating_) return;
            long h = static_cast<long>(handleOf(i));
            act([this, h] { static_cast<TreeView*>(control_)->userCollapse(h); });
            scheduleTreeRebuild();
        });
        widget_ = tree;
        rebuildTree();
        break;
    }
    case ControlKind::DataWindow:
        dw_ = new DataWindowWidget(static_cast<dw::DataWindow&>(c), view_.ui(), parent);
        widget_ = dw_;
        break;
    }
    widget_->setObjectName(qs(c.name()));
    if (c.kind() != ControlKind::DataWindow) watch(widget_);
}

void ControlBinding::createOver(QComboBox& combo)
{
    if (control_->kind() != ControlKind::DataWindow) {
        // The edit is the drop-down's edit part.
        QLineEdit* e = combo.lineEdit();
        connect(e, &QLineEdit::textEdited, this, [this](const QString& t) {
            act([this, t] { static_cast<EditControl*>(control_)->type(ss(t)); });
        });
        widget_ = e;
        return;
    }
    // The picker is the drop-down's list: a pick is the picker's cell
    // taking the item, as in its own drop-down.
    picker_ = &combo;
    connect(&combo, &QComboBox::activated, this, [this](int index) {
        const QString code = picker_->itemData(index).toString();
        act([this, code] {
            auto& dw = static_cast<dw::DataWindow&>(*control_);
            if (dw.rowCount() < 1) return;
            dw.typeText(1, 1, ss(code));
            dw.app().dispatch([&dw] { dw.acceptText(); });
        });
    });
    widget_ = &combo;
}

void ControlBinding::pushSelection(QPlainTextEdit& e)
{
    const QTextCursor cur = e.textCursor();
    const QString plain = e.toPlainText();
    const long from = controlPosition(plain, cur.selectionStart());
    const long to = controlPosition(plain, cur.selectionEnd());
    auto& edit = static_cast<EditControl&>(*control_);
    if (edit.selectedStart() == from && edit.selectedLength() == to - from) return;
    updating_ = true;
    edit.selectText(from + 1, to - from);
    updating_ = false;
}

void ControlBinding::syncPicker()
{
    auto& dw = static_cast<dw::DataWindow&>(*control_);
    const auto items = choices(dw.store(), 1);
    bool same = picker_->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < picker_->count(); ++i)
        same = picker_->itemData(i).toString() == qs(items[static_cast<std::size_t>(i)].second);
    if (same) return;
    // Refilling the list must not touch the edit's text.
    const QString keep = picker_->lineEdit()->text();
    picker_->clear();
    for (const auto& [display, code] : items) picker_->addItem(qs(display), qs(code));
    widenListToItems(picker_);
    if (picker_->lineEdit()->text() != keep) picker_->lineEdit()->setText(keep);
}

void ControlBinding::addPage(ControlBinding& page)
{
    auto* t = qobject_cast<QTabWidget*>(widget_);
    if (!t) return;
    updating_ = true;
    t->addTab(page.widget(), qs(page.control().text()));
    updating_ = false;
    sync();
}

void ControlBinding::sync()
{
    if (!control_) return;
    updating_ = true;
    syncKind();
    syncCommon();
    updating_ = false;
}

void ControlBinding::applyDeferred()
{
    if (!syncDeferred_) return;
    syncDeferred_ = false;
    sync();
}

void ControlBinding::refresh()
{
    if (!control_) return;
    applyDeferred();
    // An edit laid over a picker: the pick put the item's text into the
    // edit part; what the edit holds after the pick's scripts (the old
    // value, where they refused the pick) is what shows.
    if (!dw_ && !picker_ && qobject_cast<QComboBox*>(widget_->parentWidget()) && qobject_cast<QLineEdit*>(widget_))
        sync();
    if (dw_) dw_->refresh();
    if (picker_) {
        updating_ = true;
        syncPicker();
        updating_ = false;
    }
}

void ControlBinding::syncCommon()
{
    Control& c = *control_;
    if (c.kind() == ControlKind::TabPage) {
        auto* tabs = c.parent() ? qobject_cast<QTabWidget*>(widget_->parentWidget() ? widget_->parentWidget()->parentWidget() : nullptr) : nullptr;
        if (tabs) {
            int i = tabs->indexOf(widget_);
            if (i >= 0) {
                tabs->setTabText(i, qs(c.text()));
                tabs->setTabVisible(i, c.visible());
                tabs->setTabEnabled(i, c.enabled());
                // A page's text colour is that of its tab's caption.
                if (c.textColor()) tabs->tabBar()->setTabTextColor(i, qcolor(*c.textColor()));
            }
        }
    } else {
        // A static text takes no input: disabling it only keeps its events
        // from running, it is drawn as it stands.
        const bool enabled = c.enabled() || c.kind() == ControlKind::StaticText;
        if (widget_->isEnabled() != enabled) widget_->setEnabled(enabled);
        if (widget_->isHidden() == c.visible()) widget_->setVisible(c.visible());
        if (c.bringToTop()) widget_->raise();
    }
    syncFont();
    const bool pageText = c.kind() == ControlKind::TabPage;
    if ((c.textColor() && !pageText) || c.backColor()) {
        QPalette pal = widget_->palette();
        if (c.textColor() && !pageText) {
            QColor col = qcolor(*c.textColor());
            pal.setColor(QPalette::WindowText, col);
            pal.setColor(QPalette::Text, col);
            pal.setColor(QPalette::ButtonText, col);
        }
        if (c.backColor()) {
            QColor col = qcolor(*c.backColor());
            pal.setColor(QPalette::Window, col);
            pal.setColor(QPalette::Base, col);
            pal.setColor(QPalette::Button, col);
            widget_->setAutoFillBackground(true);
        }
        widget_->setPalette(pal);
    }
    if (c.hasFocus()) {
        // The focus stays where it is inside the control (a form's editor, a
        // cell's editor); a tab's own focus is on its page tabs, not on a
        // control of a page.
        QWidget* target = dw_ ? dw_->focusTarget() : widget_;
        QWidget* now = QApplication::focusWidget();
        const bool inside = now && widget_->isAncestorOf(now) && c.kind() != ControlKind::Tab;
        if (!target->hasFocus() && !inside && target->isVisible()) target->setFocus(Qt::OtherFocusReason);
    }
}

void ControlBinding::syncFont()
{
    const Control& c = *control_;
    if (c.font() == Font{} && !fontSet_) return;
    // Asking the font database is slow: a control's text may change once a row.
    if (fontSet_ && c.font() == appliedFont_) return;
    fontSet_ = true;
    appliedFont_ = c.font();
    static std::map<std::string, bool> installed;
    auto known = installed.find(c.font().face);
    if (known == installed.end())
        known = installed.emplace(c.font().face, !c.font().face.empty() && QFontDatabase::hasFamily(qs(c.font().face))).first;
    QFont f = QApplication::font();
    if (known->second) f.setFamily(qs(c.font().face));
    if (c.font().points > 0) f.setPointSize(c.font().points);
    f.setBold(c.font().bold);
    if (widget_->font() != f) widget_->setFont(f);
}

void ControlBinding::syncKind()
{
    Control& c = *control_;
    Application& app = c.app();
    const QString text = qs(c.text());
    switch (c.kind()) {
    case ControlKind::CommandButton: {
        auto* b = static_cast<QPushButton*>(widget_);
        b->setText(text);
        b->setDefault(static_cast<CommandButton&>(c).isDefault());  // drawn as the default
        break;
    }
    case ControlKind::PictureButton: {
        auto* b = static_cast<QPushButton*>(widget_);
        b->setText(text);
        b->setIcon(iconOf(app, static_cast<PictureButton&>(c).picture()));
        break;
    }
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: {
        auto* b = static_cast<QAbstractButton*>(widget_);
        b->setText(text);
        b->setChecked(c.checked());
        break;
    }
    case ControlKind::SingleLineEdit: {
        auto& e = static_cast<EditControl&>(c);
        auto* w = static_cast<QLineEdit*>(widget_);
        setMaxLengthIfDiffers(w, e.limit() > 0 ? e.limit() : 32767);
        w->setReadOnly(e.displayOnly());
        setTextIfDiffers(w, text);
        break;
    }
    case ControlKind::MultiLineEdit: {
        if (typing_) break;  // the person's typing is on its way to the control
        auto& e = static_cast<EditControl&>(c);
        auto* w = static_cast<QPlainTextEdit*>(widget_);
        w->setReadOnly(e.displayOnly());
        QString t = toWidgetLines(c.text());
        if (w->toPlainText() != t) w->setPlainText(t);
        // The script's selection (after ReplaceText, SelectText) shows.
        const int from = widgetPosition(t, e.selectedStart()), to = widgetPosition(t, e.selectedStart() + e.selectedLength());
        QTextCursor cur = w->textCursor();
        if (cur.selectionStart() != from || cur.selectionEnd() != to) {
            cur.setPosition(from);
            cur.setPosition(to, QTextCursor::KeepAnchor);
            w->setTextCursor(cur);
        }
        break;
    }
    case ControlKind::EditMask: {
        auto& m = static_cast<EditMask&>(c);
        if (auto* s = dynamic_cast<MaskSpinBox*>(widget_)) {
            s->setRange(static_cast<int>(m.spinMin()), static_cast<int>(m.spinMax() > m.spinMin() ? m.spinMax() : 1e9));
            s->setReadOnly(m.displayOnly());
            setTextIfDiffers(s->edit(), text);
        } else {
            auto* w = static_cast<QLineEdit*>(widget_);
            const int chars = static_cast<int>(qs(m.mask()).size());
            setMaxLengthIfDiffers(w, chars > 0 ? chars : (m.limit() > 0 ? m.limit() : 32767));
            w->setPlaceholderText(qs(m.mask()));
            w->setReadOnly(m.displayOnly());
            setTextIfDiffers(w, text);
        }
        break;
    }
    case ControlKind::StaticText: {
        auto* l = static_cast<QLabel*>(widget_);
        l->setText(text);
        l->setFrameStyle(c.border() ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        l->setMargin(c.border() ? 4 : 0);
        break;
    }
    case ControlKind::Picture: {
        auto* l = static_cast<QLabel*>(widget_);
        const std::string& file = static_cast<Picture&>(c).picture();
        QPixmap pm(qs(app.resolve(file).string()));
        if (pm.isNull()) l->setText(text);
        else l->setPixmap(pm);
        break;
    }
    case ControlKind::GroupBox:
        static_cast<QGroupBox*>(widget_)->setTitle(text);
        break;
    case ControlKind::TabPage:
        break;
    case ControlKind::Tab: {
        auto* t = static_cast<QTabWidget*>(widget_);
        auto& tab = static_cast<Tab&>(c);
        int sel = tab.selectedTab();
        if (sel >= 1 && sel <= t->count() && t->currentIndex() != sel - 1) t->setCurrentIndex(sel - 1);
        t->tabBar()->setExpanding(!tab.raggedRight());
        const QString sheet = tab.boldSelectedText() ? QStringLiteral("QTabBar::tab:selected { font-weight: bold; }") : QString();
        if (t->tabBar()->styleSheet() != sheet) t->tabBar()->setStyleSheet(sheet);
        break;
    }
    case ControlKind::DropDownListBox: {
        auto& d = static_cast<DropDownListBox&>(c);
        auto* box = static_cast<QComboBox*>(widget_);
        box->setEditable(d.allowEdit());
        setItemsIfDiffer(box, c.items());
        box->setCurrentIndex(d.selectedIndex() - 1);
        if (d.allowEdit() && box->lineEdit()) {
            QLineEdit* e = box->lineEdit();
            if (!e->property("tovuWatched").toBool()) {
                e->setProperty("tovuWatched", true);
                connect(e, &QLineEdit::textEdited, this, [this](const QString& t) {
                    act([this, t] { static_cast<DropDownListBox*>(control_)->type(ss(t)); });
                });
                watch(e);
            }
            // A chosen entry reads as it does in the list, from its start:
            // an item padded with blanks shows its caption only. Typed text
            // shows as typed and keeps the cursor where it is.
            const int sel = d.selectedIndex();
            const bool chosen = sel >= 1 && sel <= box->count() && box->itemData(sel - 1).toString() == text;
            setTextIfDiffers(e, chosen ? box->itemText(sel - 1) : text);
            if (chosen) e->setCursorPosition(0);
        }
        break;
    }
    case ControlKind::DropDownPictureListBox: {
        auto& d = static_cast<DropDownPictureListBox&>(c);
        auto* box = static_cast<QComboBox*>(widget_);
        setItemsIfDiffer(box, c.items());
        for (int i = 0; i < box->count(); ++i) {
            int p = d.pictureOf(i + 1);
            if (p >= 1 && p <= static_cast<int>(d.pictures().size()))
                box->setItemIcon(i, iconOf(app, d.pictures()[static_cast<std::size_t>(p - 1)]));
        }
        box->setCurrentIndex(d.selectedIndex() - 1);
        break;
    }
    case ControlKind::ListBox: {
        auto& l = static_cast<ListBox&>(c);
        auto* list = static_cast<QListWidget*>(widget_);
        list->setSelectionMode(l.multiSelect() ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
        bool same = list->count() == l.totalItems();
        for (int i = 0; same && i < list->count(); ++i) same = list->item(i)->text() == shownItem(l.itemText(i + 1));
        if (!same) {
            list->clear();
            for (const auto& s : c.items()) list->addItem(shownItem(s));
        }
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(l.state(i + 1));
        break;
    }
    case ControlKind::TreeView:
        break;  // rebuilt on TreeItems and after actions
    case ControlKind::DataWindow:
        if (dw_) dw_->refresh();
        else if (picker_) syncPicker();
        break;
    }
}

void ControlBinding::scheduleTreeRebuild()
{
    // Not while the tree widget is inside its own signal: rebuild afterwards.
    if (treeQueued_) return;
    treeQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        treeQueued_ = false;
        rebuildTree();
    }, Qt::QueuedConnection);
}

void ControlBinding::rebuildTree()
{
    if (!control_) return;
    auto& tv = static_cast<TreeView&>(*control_);
    auto* tree = static_cast<QTreeWidget*>(widget_);
    updating_ = true;
    tree->clear();
    std::function<void(long, QTreeWidgetItem*)> add = [&](long parent, QTreeWidgetItem* into) {
        for (long h : tv.childrenOf(parent)) {
            const TreeItem* it = tv.item(h);
            if (!it) continue;
            auto* qi = into ? new QTreeWidgetItem(into) : new QTreeWidgetItem(tree);
            qi->setText(0, qs(it->label));
            qi->setData(0, Qt::UserRole, static_cast<qlonglong>(h));
            if (it->children) qi->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            add(h, qi);
            qi->setExpanded(it->expanded);
            if (it->selected || tv.selectedItem() == h) tree->setCurrentItem(qi);
        }
    };
    add(0, nullptr);
    updating_ = false;
}

bool ControlBinding::eventFilter(QObject* watched, QEvent* e)
{
    if (!control_) return false;
    if (e->type() == QEvent::FocusIn) {
        auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A click into an edit laid over a picker is a click into the edit.
        Control* target = control_->window().editOver(*control_);
        if (!target) target = control_;
        if (reason == Qt::MouseFocusReason && !target->hasFocus()) {
            act([target] { target->app().dispatch([target] { target->setFocus(); }); });
            // A field refused its value and kept the focus, or the field
            // refused the focus: the press that follows is no click (a
            // button's work is not done, a list does not open).
            pressRefused_ = control_ && !target->hasFocus() && target->acceptsFocus();
        }
    } else if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        if (std::exchange(pressRefused_, false)) return true;
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        Key key = keyOf(k->key());
        if (key == Key::None) return false;
        if (key == Key::Enter && control_->kind() == ControlKind::MultiLineEdit) return false;
        // F4 opens a drop-down's list, as Alt+Down does.
        if (opensList(watched, *k)) return false;
        Modifiers mods = modifiersOf(k->modifiers());
        if (key == Key::Tab) {
            // An edit and its picker are one drop-down on screen, so one stop
            // of Tab: the keys go on from the later of the two, back from the earlier.
            if (auto [first, second] = view_.overPair(*control_); first) {
                Control* from = (mods & ShiftModifier) ? first : second;
                act([from, mods] {
                    from->app().dispatch([from, mods] {
                        from->app().noteInput(mods, Key::Tab);
                        if (mods & ShiftModifier) from->window().focusPrior(*from);
                        else from->window().focusNext(*from);
                    });
                });
                return true;
            }
        }
        // The keys of an edit laid over a picker are the edit's.
        Control* target = control_->window().editOver(*control_);
        if (!target) target = control_;
        act([target, key, mods] { target->pressKey(key, mods); });
        return true;
    }
    (void)watched;
    return QObject::eventFilter(watched, e);
}

} // namespace tovu::gui
