#include "gui/focus_style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>

namespace tovu::gui {

namespace {

// The base style draws focus only after a keyboard focus change; this
// draws it whenever the widget has the focus.
class FocusFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        Shown shown(opt);
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        Shown shown(opt);
        QProxyStyle::drawControl(ce, opt, p, w);
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w) const override
    {
        Shown shown(opt);
        QProxyStyle::drawComplexControl(cc, opt, p, w);
    }

private:
    // Marks a focused option as reached by the keyboard while it is drawn.
    class Shown {
    public:
        explicit Shown(const QStyleOption* opt) : opt_(const_cast<QStyleOption*>(opt))
        {
            if (!opt_) return;
            saved_ = opt_->state;
            if (opt_->state & State_HasFocus) opt_->state |= State_KeyboardFocusChange;
        }
        ~Shown()
        {
            if (opt_) opt_->state = saved_;
        }
        Shown(const Shown&) = delete;
        Shown& operator=(const Shown&) = delete;

    private:
        QStyleOption* opt_;
        State saved_;
    };
};

} // namespace

void useFocusFrames()
{
    if (dynamic_cast<FocusFrameStyle*>(QApplication::style())) return;
    QApplication::setStyle(new FocusFrameStyle(QApplication::style()->name()));
}

} // namespace tovu::gui
