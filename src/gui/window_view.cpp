#include "gui/window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include "gui/control_binding.h"
#include "gui/convert.h"
#include "gui/widget_rules.h"
#include "gui/qt_ui.h"
#include "runtime/app/application.h"
#include "runtime/window/window.h"

namespace tovu::gui {

#if QT_CONFIG(xcb)
namespace {

xcb_atom_t xcbAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The frame the window manager will draw round the native window, asked of
// it before the window is mapped (_NET_REQUEST_FRAME_EXTENTS, answered in
// _NET_FRAME_EXTENTS); null when it does not answer within a moment.
QMargins frameExtentsAsked(xcb_window_t window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return {};
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t request = xcbAtom(c, "_NET_REQUEST_FRAME_EXTENTS"), extents = xcbAtom(c, "_NET_FRAME_EXTENTS");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!request || !extents || !screen) return {};
    // Only a window manager that says it answers is asked (none: no wait).
    bool answers = false;
    const xcb_atom_t supported = xcbAtom(c, "_NET_SUPPORTED");
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr)) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
        answers = reply->format == 32 && std::find(atoms, atoms + n, request) != atoms + n;
        std::free(reply);
    }
    if (!answers) return {};
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = request;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    for (int i = 0; i < 100; ++i) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        QMargins m;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));  // left, right, top, bottom
            m = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
        }
        std::free(reply);
        if (!m.isNull()) return m;
        QThread::msleep(5);
    }
    return {};
}

} // namespace
#endif

WindowView::WindowView(Window& w, QtUi& ui, QWidget* owner) : QWidget(owner), window_(&w), ui_(ui)
{
    useInputRules();
    setObjectName(qs(w.className()));
    setWindowFlags(flagsFor(owner));
    build();
    windowSub_ = w.changed.subscribe([this](Window&, Property) { syncWindow(); });
    syncWindow();
    // At the size its layout asks for, and at least the size it is declared
    // at (a report window whose list is empty yet), within the screen.
    const QSize declared = w.geometry() ? pixelsOf(*w.geometry()) : QSize();
    takeSize(sizeHint().expandedTo(minimumSizeHint()).expandedTo(QSize(360, 0)).expandedTo(declared).boundedTo(
        roomOnScreen()));
}

Qt::WindowFlags WindowView::flagsFor(const QWidget* owner) const
{
    // A window with an owner is a dialog of it to the window system: Qt
    // writes WM_TRANSIENT_FOR only for dialogs, and with it every window
    // manager that keeps the freedesktop window-manager hints stacks the window
    // over its owner and gives it the keys (a modal owner included).
    Qt::WindowFlags flags = window_->kind() == WindowKind::Response || owner ? Qt::Dialog : Qt::Window;
    if (!window_->hasCloseBox())
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;  // no close button, no system menu close
    else
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

void WindowView::setOwner(QWidget* owner)
{
    const QRect at = geometry();
    const bool shown = isVisible();
    const Qt::WindowModality modality = windowModality();
    setParent(owner, window_ ? flagsFor(owner) : windowFlags());
    setWindowModality(modality);
    setGeometry(at);
    if (shown) show();
}

void WindowView::takeSize(QSize s)
{
    // A window a person may not resize is held at its size: its minimum and
    // maximum are the same, which tells the window manager to offer neither
    // resizing nor maximising.
    if (window_ && !window_->resizable()) setFixedSize(s);
    else resize(s);
}

QMargins WindowView::frameMargins() const
{
    // The window manager draws the title bar and borders outside the
    // window; until it has, the frame it last drew around a window is
    // taken (the same window manager frames every window alike). Before
    // any, the window manager is asked once what it will draw, and room for
    // a title bar is kept when it does not say.
    static QMargins lastDrawn;
    const QRect frame = frameGeometry(), inner = geometry();
    if (frame != inner) {
        lastDrawn = {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom()};
        return lastDrawn;
    }
    if (!lastDrawn.isNull()) return lastDrawn;
#if QT_CONFIG(xcb)
    static bool asked = false;
    if (!asked && isWindow()) {
        asked = true;
        lastDrawn = frameExtentsAsked(static_cast<xcb_window_t>(const_cast<WindowView*>(this)->winId()));
        if (!lastDrawn.isNull()) return lastDrawn;
    }
#endif
    return {4, fontMetrics().height() + 16, 4, 4};
}

QSize WindowView::roomOnScreen() const
{
    const QScreen* s = screen();
    if (!s) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QMargins m = frameMargins();
    return s->availableGeometry().size() - QSize(m.left() + m.right(), m.top() + m.bottom());
}

void WindowView::centreAt(QPoint centre)
{
    const QMargins m = frameMargins();
    QRect frame(QPoint(0, 0), size().grownBy(m));
    frame.moveCenter(centre);
    keepFrameOnScreen(frame);
}

void WindowView::keepFrameOnScreen(QRect frame)
{
    const QMargins m = frameMargins();
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        frame.setSize(frame.size().boundedTo(room.size()));
        frame.moveRight(std::min(frame.right(), room.right()));
        frame.moveBottom(std::min(frame.bottom(), room.bottom()));
        frame.moveLeft(std::max(frame.left(), room.left()));
        frame.moveTop(std::max(frame.top(), room.top()));
    }
    // The window itself, inside its frame: where the frame is not drawn yet
    // a move would place the window's own top there, its title bar above it.
    placedFor_ = m;
    const QRect inner = frame.marginsRemoved(m);
    if (inner.size() != size()) takeSize(inner.size());
    setGeometry(inner);
}

WindowView::~WindowView() { detach(); }

void WindowView::detach()
{
    if (!window_) return;
    blockInput(false);
    window_->changed.unsubscribe(windowSub_);
    for (auto& [c, b] : bindings_) b->detach();
    window_ = nullptr;
}

void WindowView::refresh()
{
    if (!window_) return;
    for (auto& [c, b] : bindings_) b->refresh();
    syncWindow();
    // No control has the focus (a button's work disabled the button): the
    // window itself has the keys, Enter and Esc for its default and cancel
    // buttons, rather than the widget Qt moved the focus on to.
    if (!window_->focused() && window_->isOpen() && focusWidget() && focusWidget() != this && isActiveWindow())
        setFocus(Qt::OtherFocusReason);
}

void WindowView::growToContents()
{
    refresh();
    if (layout()) layout()->activate();
    const QSize want = sizeHint();
    const QSize to = QSize(std::max(width(), want.width()), std::max(height(), want.height())).boundedTo(roomOnScreen());
    if (to != size()) takeSize(to);
}

void WindowView::syncWindow()
{
    if (!window_) return;
    // A window without a title shows none: the platform would fill an
    // empty one with the program's name.
    setWindowTitle(window_->title().empty() ? QStringLiteral(" ") : qs(window_->title()));
    blockInput(!window_->enabled());
    setMouseTracking(static_cast<bool>(window_->mousemove));
    if (window_->backColor()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, qcolor(*window_->backColor()));
        setPalette(pal);
        setAutoFillBackground(true);
    }
}

QWidget* WindowView::widgetOf(const std::string& controlName) const
{
    for (const auto& [c, b] : bindings_)
        if (b->control().name() == controlName) return b->widget();
    return nullptr;
}

Control* WindowView::controlAt(QWidget* w) const
{
    for (; w; w = w->parentWidget()) {
        if (w == this) return nullptr;
        for (const auto& [c, b] : bindings_)
            if (b->widget() == w) return const_cast<Control*>(c);
    }
    return nullptr;
}

QComboBox* WindowView::overCombo(const Control& c)
{
    auto it = overs_.find(c.name());
    if (it == overs_.end()) return nullptr;
    const bool isEdit = c.kind() != ControlKind::DataWindow;
    const std::string& edit = isEdit ? c.name() : it->second;
    QComboBox*& combo = overCombos_[edit];
    if (!combo) {
        combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
    }
    return combo;
}

std::pair<Control*, Control*> WindowView::overPair(const Control& c) const
{
    auto it = overs_.find(c.name());
    if (!window_ || it == overs_.end()) return {nullptr, nullptr};
    Control* one = window_->control(c.name());
    Control* other = window_->control(it->second);
    if (!one || !other) return {nullptr, nullptr};
    const auto& order = window_->controls();
    const bool oneFirst = std::find(order.begin(), order.end(), one) < std::find(order.begin(), order.end(), other);
    return oneFirst ? std::pair{one, other} : std::pair{other, one};
}

void WindowView::build()
{
    // Edits laid over pickers, found before the bindings make their widgets.
    auto findOvers = [this](auto& self, const LayoutNode& n) -> void {
        if (n.kind == LayoutNode::Kind::Over && n.children.size() == 1) {
            overs_[n.control] = n.children.front().control;
            overs_[n.children.front().control] = n.control;
        }
        for (const auto& kid : n.children) self(self, kid);
    };
    findOvers(findOvers, window_->layout());
    for (Control* c : window_->controls()) bindings_[c] = std::make_unique<ControlBinding>(*c, *this);
    // Tab pages go into their tab in creation order.
    for (Control* c : window_->controls())
        if (c->kind() == ControlKind::TabPage && c->parent())
            bindings_[c->parent()]->addPage(*bindings_[c]);

    auto* root = new QVBoxLayout(this);
    const LayoutNode& layout = window_->layout();
    if (layout.kind != LayoutNode::Kind::Item || !layout.control.empty()) place(layout, *root);
    std::vector<Control*> rest;
    for (Control* c : window_->controls())
        if (!c->parent() && !placed_.count(c->name())) rest.push_back(c);
    placeRest(rest, *root);
    // Containers that no layout node filled lay out their own controls.
    for (Control* c : window_->controls())
        if ((c->kind() == ControlKind::GroupBox || c->kind() == ControlKind::TabPage) && bindings_[c]->contentLayout() &&
            bindings_[c]->contentLayout()->count() == 0)
            fillContainer(*c, nullptr);
    // Tab pages named in no page node, and any child the layout left out.
    for (Control* c : window_->controls()) {
        if (!c->parent() || placed_.count(c->name()) || c->kind() == ControlKind::TabPage) continue;
        if (QBoxLayout* into = bindings_[c->parent()]->contentLayout()) placeRest({c}, *into);
    }
    for (auto& [c, b] : bindings_) {
        b->sync();
        // What shows when the window opens keeps its place when a script
        // hides it, so the rest of the window stays where it is.
        if (c->visible() && b->widget() && !inSharedPart_.count(c)) {
            QSizePolicy policy = b->widget()->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            b->widget()->setSizePolicy(policy);
        }
    }
}

void WindowView::place(const LayoutNode& node, QBoxLayout& into)
{
    switch (node.kind) {
    case LayoutNode::Kind::Row:
    case LayoutNode::Kind::Column: {
        auto* box = node.kind == LayoutNode::Kind::Row ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                         : static_cast<QBoxLayout*>(new QVBoxLayout);
        for (const auto& kid : node.children) place(kid, *box);
        into.addLayout(box);
        // A column of fixed-height controls beside others (the buttons
        // beside a form) keeps them at its top: it neither holds the row to
        // its own height nor asks for room a growing window has to give.
        if (node.kind == LayoutNode::Kind::Column && into.direction() != QBoxLayout::TopToBottom &&
            !(box->expandingDirections() & Qt::Vertical))
            into.setAlignment(box, Qt::AlignTop);
        break;
    }
    case LayoutNode::Kind::Group:
    case LayoutNode::Kind::Tabs:
    case LayoutNode::Kind::Item: {
        Control* c = window_->control(node.control);
        if (!c || placed_.count(c->name())) return;
        placed_[c->name()] = c;
        into.addWidget(bindings_[c]->widget());
        if (node.kind == LayoutNode::Kind::Group) {
            fillContainer(*c, &node.children);
        } else if (node.kind == LayoutNode::Kind::Tabs) {
            for (const auto& pageNode : node.children) {
                Control* page = window_->control(pageNode.control);
                if (!page) continue;
                placed_[page->name()] = page;
                fillContainer(*page, &pageNode.children);
            }
        }
        break;
    }
    case LayoutNode::Kind::Shared: {
        // One cell for all: the place keeps the size of the largest, shown or not.
        auto* cell = new QGridLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        for (const auto& kid : node.children) {
            if (kid.kind != LayoutNode::Kind::Item) {
                // A part of several controls lies in the same cell as the
                // others. Within it a hidden control gives its room to the
                // rest of the part (the overview's text tabs to a list):
                // the cell itself keeps the room.
                auto* part = new QVBoxLayout;
                part->setContentsMargins(0, 0, 0, 0);
                const auto before = placed_;
                place(kid, *part);
                for (const auto& [name, c] : placed_)
                    if (!before.count(name)) inSharedPart_.insert(c);
                // Room that none of the part's controls takes stays below them.
                cell->addLayout(part, 0, 0, Qt::AlignTop);
                continue;
            }
            Control* c = window_->control(kid.control);
            if (!c || placed_.count(c->name())) continue;
            placed_[c->name()] = c;
            QWidget* w = bindings_[c]->widget();
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
            cell->addWidget(w, 0, 0);
        }
        // In a column the place takes the room to spare, whichever of its
        // parts shows: none of it goes to the rows above.
        into.addLayout(cell, into.direction() == QBoxLayout::TopToBottom ? 1 : 0);
        break;
    }
    case LayoutNode::Kind::Over: {
        Control* edit = window_->control(node.control);
        if (!edit || placed_.count(edit->name())) return;
        QComboBox* combo = overCombo(*edit);
        if (!combo) return;
        placed_[edit->name()] = edit;
        if (Control* picker = window_->control(node.children.front().control)) placed_[picker->name()] = picker;
        into.addWidget(combo);
        break;
    }
    case LayoutNode::Kind::Page: {
        Control* page = window_->control(node.control);
        if (!page) return;
        placed_[page->name()] = page;
        fillContainer(*page, &node.children);
        break;
    }
    }
}

void WindowView::fillContainer(Control& container, const std::vector<LayoutNode>* kids)
{
    QBoxLayout* into = bindings_[&container]->contentLayout();
    if (!into) return;
    if (kids && !kids->empty()) {
        for (const auto& kid : *kids) place(kid, *into);
    } else {
        std::vector<Control*> rest;
        for (Control* c : container.children())
            if (!placed_.count(c->name()) && c->kind() != ControlKind::TabPage) rest.push_back(c);
        placeRest(rest, *into);
    }
    // A tab page of one DataWindow is that DataWindow: it takes the page's
    // room as far as it grows. Elsewhere what is left stays below.
    const bool onePage = container.kind() == ControlKind::TabPage && into->count() == 1 &&
                         container.children().size() == 1 && container.children().front()->kind() == ControlKind::DataWindow;
    if (onePage) return;
    if (container.kind() == ControlKind::GroupBox) {
        // Room a group is given beyond its controls stays below them, but the
        // group does not ask for room: a growing window gives it to the lists.
        into->setAlignment(Qt::AlignTop);
    } else {
        into->addStretch();
    }
}

void WindowView::placeRest(const std::vector<Control*>& controls, QBoxLayout& into)
{
    // By the hints: rows of equal y, each ordered by x; controls without a
    // hint follow in creation order, one per row.
    std::vector<Control*> hinted, plain;
    for (Control* c : controls) {
        if (c->kind() == ControlKind::TabPage) continue;
        (c->geometry() ? hinted : plain).push_back(c);
    }
    std::stable_sort(hinted.begin(), hinted.end(), [](Control* a, Control* b) {
        if (a->geometry()->y != b->geometry()->y) return a->geometry()->y < b->geometry()->y;
        return a->geometry()->x < b->geometry()->x;
    });
    QHBoxLayout* line = nullptr;
    int lineY = 0;
    for (Control* c : hinted) {
        // Controls whose tops are close stand in one row.
        if (!line || c->geometry()->y - lineY > 40) {
            line = new QHBoxLayout;
            into.addLayout(line);
            lineY = c->geometry()->y;
        }
        placed_[c->name()] = c;
        line->addWidget(bindings_[c]->widget());
    }
    for (Control* c : plain) {
        placed_[c->name()] = c;
        into.addWidget(bindings_[c]->widget());
    }
}

void WindowView::blockInput(bool block)
{
    if (block == blocked_) return;
    blocked_ = block;
    // Seen before the window's widgets see anything (the focus a click
    // gives included): at the application, for the window and its widgets.
    if (block) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

bool WindowView::eventFilter(QObject* watched, QEvent* e)
{
    if (!blocked_) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default: return false;
    }
    if (auto* win = qobject_cast<QWindow*>(watched)) return win == windowHandle();
    // A widget of the window, or a shortcut or action one of them owns.
    for (QObject* o = watched; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o)) return w->window() == this;
    return false;
}

void WindowView::closeEvent(QCloseEvent* e)
{
    // The runtime decides: the close box goes through closequery and the
    // close event. A window without a close box is asked to close only by a
    // window manager that draws one regardless (or by its Alt+F4): that
    // does what the window's way out does, its cancel button or its 退出.
    e->ignore();
    if (!window_) return;
    Window* w = window_;
    if (w->hasCloseBox()) {
        ui_.act([w] { w->app().close(*w); });
        return;
    }
    if (Control* out = w->wayOut()) ui_.act([out] { out->click(); });
}

void WindowView::applyTitleBarHints()
{
#if QT_CONFIG(xcb)
    // Qt's window flags cannot say "a title bar without a close box": with
    // no minimise, maximise or close hint it tells the window manager that
    // every function is allowed. The Motif hints are therefore set here, on
    // the native window before it is mapped.
    if (!window_ || window_->hasCloseBox() || !isWindow()) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !windowHandle()) return;
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t atom = xcbAtom(c, "_MOTIF_WM_HINTS");
    if (!atom) return;
    enum : std::uint32_t { Functions = 1, Decorations = 2, FuncResize = 2, FuncMove = 4, DecorBorder = 2, DecorResize = 4, DecorTitle = 8 };
    const bool resizable = window_->resizable();
    const std::uint32_t hints[5] = {Functions | Decorations, FuncMove | (resizable ? FuncResize : 0u),
                                    DecorBorder | (resizable ? DecorResize : 0u) | DecorTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()), atom, atom, 32, 5, hints);
    xcb_flush(c);
#endif
}

bool WindowView::event(QEvent* e)
{
    const bool done = QWidget::event(e);
    // Once the window manager has framed the window shown, the frame with
    // its title bar lies within the screen's free area: the frame it was
    // placed for may have been a guess.
    // Checked again whenever the frame turns out other than it was placed for.
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && isVisible() && frameGeometry() != geometry() &&
        frameMargins() != placedFor_) {
        const QRect frame = frameGeometry();
        placedFor_ = frameMargins();
        if (const QScreen* s = screen(); s && !s->availableGeometry().contains(frame)) keepFrameOnScreen(frame);
    }
    return done;
}

bool WindowView::paintsBeforeWork() const { return window_ && window_->kind() == WindowKind::Popup; }

void WindowView::paintNow()
{
    if (!isVisible()) return;
    QWindow* native = windowHandle();
    if (!native) return;
    // The room the texts ask for first: the window may grow to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
#if QT_CONFIG(xcb)
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
#endif
    // Whether the window system shows the window, and at the size it has
    // here (the window manager takes a new size some milliseconds later).
    auto onScreen = [&] {
        if (!native->isExposed()) return false;
#if QT_CONFIG(xcb)
        if (c) {
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(winId())), nullptr);
            const QSize server = g ? QSize(g->width, g->height) : QSize();
            std::free(g);
            const qreal ratio = devicePixelRatioF();
            const QSize here = (QSizeF(size()) * ratio).toSize();
            const int slack = qFuzzyCompare(ratio, std::round(ratio)) ? 0 : 1;  // a fractional scale rounds either way
            return std::abs(server.width() - here.width()) <= slack && std::abs(server.height() - here.height()) <= slack;
        }
#endif
        return true;
    };
    // The events that map, expose and size the window are taken meanwhile;
    // the person's input is left for later.
    constexpr int kWaitMs = 1000;
    QDeadlineTimer deadline(kWaitMs);
    while (!onScreen() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QThread::msleep(1);
    }
    if (!native->isExposed()) return;
    repaint();
#if QT_CONFIG(xcb)
    // The image is the X server's once a request after it has been answered.
    if (c) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
#endif
}

void WindowView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    applyTitleBarHints();
    syncFocus();
    // Once placed, the field with the focus shows.
    QMetaObject::invokeMethod(this, [this] { scrollIntoView(focusWidget()); }, Qt::QueuedConnection);
}

void WindowView::syncFocus()
{
    // The control the window's scripts gave the focus has it on screen too.
    if (!window_ || !window_->focused()) return;
    auto it = bindings_.find(window_->focused());
    if (it != bindings_.end()) it->second->sync();
}

void WindowView::keyPressEvent(QKeyEvent* e)
{
    // Esc never closes a window behind its exit checks: it clicks the
    // window's cancel button, whose script decides (a dialog with no way
    // out but its close box closes as by the close box); Enter the button
    // with the focus, else the default button.
    const Key key = keyOf(e->key());
    if (key == Key::Escape || key == Key::Enter) {
        e->accept();
        if (!window_) return;
        Control* focused = window_->focused();
        if (Control* b = window_->buttonForKey(key, focused)) {
            if (b == focused) ui_.act([b] { b->click(); });
            else ui_.act([b] { b->app().dispatch([b] { b->clicked(); }); });
        } else if (key == Key::Escape && window_->closesByEscape()) {
            Window* w = window_;
            ui_.act([w] { w->app().close(*w); });
        }
        return;
    }
    QWidget::keyPressEvent(e);
}

void WindowView::mouseMoveEvent(QMouseEvent* e)
{
    // Over the window's own surface (or a widget of no control): its mousemove.
    if (window_ && window_->mousemove && !controlAt(childAt(e->position().toPoint()))) {
        Window* w = window_;
        const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
        const Modifiers mods = modifiersOf(e->modifiers());
        ui_.act([w, x, y, mods] { w->mouseMove(x, y, mods); });
    }
    QWidget::mouseMoveEvent(e);
}

} // namespace tovu::gui
