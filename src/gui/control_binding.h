// One control and the widget that shows it. The binding pushes the
// control's whole state into the widget whenever an observer hears of a
// change (the pushes only touch what differs, so a person's typing is not
// disturbed), and turns the person's actions on the widget into the
// control's user actions.
#pragma once

#include <QObject>

#include <functional>

#include "runtime/window/control.h"

class QBoxLayout;
class QComboBox;
class QPlainTextEdit;
class QWidget;

namespace tovu {
class Control;
}

namespace tovu::gui {

class DataWindowWidget;
class WindowView;

class ControlBinding : public QObject {
    Q_OBJECT
public:
    ControlBinding(Control& c, WindowView& view);
    ~ControlBinding() override;

    Control& control() const { return *control_; }
    QWidget* widget() const { return widget_; }
    // Where the controls standing in a group box or tab page go; nullptr
    // for the other kinds.
    QBoxLayout* contentLayout() const { return content_; }
    // Adds a tab page's widget to this tab.
    void addPage(ControlBinding& page);

    void detach();
    // The control's state into the widget.
    void sync();
    // After a person's action: what observers do not report (rows of a
    // DataWindow, items of a tree view), and a text held back.
    void refresh();
    // A static text's new text or a list's new entries, held back until the
    // script lets the person look (QtUi::flushDeferred), go to the widget now.
    void applyDeferred();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void create();
    // The edit or the picker of an edit laid over a picker, in one drop-down.
    void createOver(QComboBox& combo);
    void syncPicker();
    // A text box's cursor and selection into its control.
    void pushSelection(QPlainTextEdit& e);
    void act(const std::function<void()>& action);
    void syncCommon();
    void syncKind();
    // The control's font over the application's.
    void syncFont();
    void rebuildTree();
    void scheduleTreeRebuild();
    void watch(QWidget* w);

    Control* control_;
    WindowView& view_;
    QWidget* widget_ = nullptr;
    QBoxLayout* content_ = nullptr;
    DataWindowWidget* dw_ = nullptr;
    QComboBox* picker_ = nullptr;  // the drop-down a picker shows its list in
    int sub_ = 0;
    bool updating_ = false;  // widget signals during a push are not the person's
    bool treeQueued_ = false;
    bool syncDeferred_ = false;  // the widget does not show the control's text or entries yet
    bool fontSet_ = false;
    bool textPainted_ = false;  // a status popup's text has been drawn at its first change
    bool pressRefused_ = false;  // the press that gave the widget the focus met a refused value
    bool typing_ = false;        // a text box's typed text is being passed to the control
    Font appliedFont_;  // the control's font as last put on the widget
};

} // namespace tovu::gui
