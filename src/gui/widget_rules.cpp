#include "gui/widget_rules.h"

#include "gui/window_view.h"
#include "runtime/app/application.h"
#include "runtime/window/window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHash>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QScrollArea>
#include <QWheelEvent>

#include <algorithm>

namespace tovu::gui {

namespace {

// The drop-down or spin box a widget is (or is part of), nullptr for others.
QWidget* wheelChanged(QObject* o)
{
    for (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return w;
        // A drop-down's own list scrolls itself.
        if (qobject_cast<QAbstractScrollArea*>(w)) return nullptr;
    }
    return nullptr;
}

// Selects the whole text of what a widget types into: a line edit, an
// editable drop-down's or a spin box's line, a text box. A text box the
// program returns to after a message (one that refused its length) is
// added to: its caret goes to the end, nothing selected. Other widgets and
// read-only fields are left as they are.
void selectTypedText(QObject* o, const Application& app)
{
    if (auto* text = qobject_cast<QPlainTextEdit*>(o)) {
        if (text->isReadOnly()) return;
        if (app.spokenSinceInput()) text->moveCursor(QTextCursor::End);
        else text->selectAll();
        return;
    }
    QLineEdit* line = qobject_cast<QLineEdit*>(o);
    if (auto* box = qobject_cast<QComboBox*>(o)) line = box->isEditable() ? box->lineEdit() : nullptr;
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(o)) line = spin->isReadOnly() ? nullptr : spin->findChild<QLineEdit*>();
    if (line && !line->isReadOnly()) line->selectAll();
}

bool hasKeyboardFocus(const QWidget* w)
{
    const QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

class InputRules : public QObject {
public:
    explicit InputRules(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
            if (now) scrollIntoView(now);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Polish) {
            // Qt gives a widget that takes the focus by the wheel (every
            // drop-down and spin box) the focus before any filter sees the
            // wheel: no widget takes it that way, so the rule below holds.
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (e->type() == QEvent::FocusIn) {
            // A field entered by keys or by the program (Tab, Enter, a
            // script's move, the return from a box or a picker) has its
            // whole text selected, so that typing replaces it; a click
            // leaves the caret where the pointer put it. Qt's own dialogs (a
            // file name typed with its completer's list coming and going)
            // keep Qt's rule.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            auto* w = qobject_cast<QWidget*>(watched);
            auto* view = w ? qobject_cast<WindowView*>(w->window()) : nullptr;
            if (view && view->runtimeWindow() && reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason)
                selectTypedText(watched, view->runtimeWindow()->app());
            // A drop-down's list opens on the entry chosen, and with none
            // chosen on no entry (the view would take its first), so that
            // Down takes the first.
            if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
                auto* box = view->parentWidget() ? qobject_cast<QComboBox*>(view->parentWidget()->parentWidget()) : nullptr;
                if (box && box->view() == view && box->currentIndex() < 0) view->setCurrentIndex(QModelIndex());
            }
            return false;
        }
        if (e->type() != QEvent::Wheel) return false;
        QWidget* box = wheelChanged(watched);
        if (!box || hasKeyboardFocus(box)) return false;
        // Not this one's: the scroll area it lies in (a form) scrolls.
        for (QWidget* p = box->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(p);
            if (!area) continue;
            const auto* we = static_cast<QWheelEvent*>(e);
            QWidget* viewport = area->viewport();
            QWheelEvent scroll(viewport->mapFromGlobal(we->globalPosition()), we->globalPosition(), we->pixelDelta(),
                               we->angleDelta(), we->buttons(), we->modifiers(), we->phase(), we->inverted(),
                               we->source());
            QApplication::sendEvent(viewport, &scroll);
            break;
        }
        return true;
    }
};

} // namespace

void useInputRules()
{
    static InputRules* rules = nullptr;
    if (rules || !qApp) return;
    rules = new InputRules(qApp);
    qApp->installEventFilter(rules);
}

bool isOpenListKey(const QKeyEvent& k)
{
    const Qt::KeyboardModifiers mods = k.modifiers() & ~Qt::KeypadModifier;
    return (k.key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k.key() == Qt::Key_Down && mods == Qt::AltModifier);
}

bool opensList(QObject* watched, const QKeyEvent& k)
{
    if (!isOpenListKey(k)) return false;
    for (auto* w = qobject_cast<QWidget*>(watched); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QComboBox*>(w)) return true;
    return false;
}

namespace {

// The advance of `text` in `font`: each text is measured once per font, as
// a list is widened again after each entry a window adds to it.
int measuredAdvance(const QFont& font, const QString& text)
{
    static QFont measuredFont;
    static QHash<QString, int> advances;
    if (font != measuredFont || advances.size() > 50000) {
        measuredFont = font;
        advances.clear();
    }
    auto known = advances.constFind(text);
    if (known == advances.constEnd()) known = advances.insert(text, QFontMetrics(font).horizontalAdvance(text));
    return *known;
}

} // namespace

void widenListToItems(QComboBox* box)
{
    if (!box) return;
    QAbstractItemView* view = box->view();
    const QFont font = view->font();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        int w = measuredAdvance(font, box->itemText(i));
        if (!box->itemIcon(i).isNull()) w += box->iconSize().width() + 4;
        widest = std::max(widest, w);
    }
    // The item's margins and frame, and room for the scroll bar.
    const int extra = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2 * view->frameWidth() + 16 +
                      view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    view->setMinimumWidth(std::max(widest + extra, 0));
}

void scrollIntoView(QWidget* w)
{
    if (!w || !w->isVisible()) return;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (area && area->widget() && area->widget()->isAncestorOf(w)) area->ensureWidgetVisible(w, 8, 8);
        if (p->isWindow()) break;
    }
}

} // namespace tovu::gui
