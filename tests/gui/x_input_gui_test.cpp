// The input through the X server that the gui tests stand on: it reaches
// plain Qt widgets as a person's input does, through the window manager.
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "gui_support.h"
#include "x_input.h"

namespace tovu {
namespace {

namespace x = test::x;

struct Panel {
    QApplication& app = test::guiApp();
    QWidget window;
    QLineEdit* line = new QLineEdit;
    QPlainTextEdit* text = new QPlainTextEdit;
    QListWidget* list = new QListWidget;
    QPushButton* button = new QPushButton(QStringLiteral("确定"));

    Panel()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{line, text, list, button}) layout->addWidget(w);
        for (int i = 0; i < 200; ++i) list->addItem(QString::number(i));
        window.resize(400, 500);
        window.show();
    }
};

TEST(XInputGui, KeysAndTextOfAnyScriptReachTheFocusedWidget)
{
    Panel p;
    ASSERT_TRUE(x::onX());
    ASSERT_TRUE(x::waitActive(&p.window));
    x::click(p.line);
    EXPECT_TRUE(p.line->hasFocus());
    // Characters on the keyboard map, with and without Shift, and Chinese
    // text lent spare key codes: more different characters than there are
    // spare codes, some of them again after others took their codes.
    QString chinese = QStringLiteral("科技成果登记，鉴定评价：");
    for (char16_t c = 0x4E00; c < 0x4E00 + 100 * 7; c += 7) chinese += QChar(c);
    chinese += QStringLiteral("科技成果");
    x::type(QStringLiteral("Ab1 ") + chinese);
    EXPECT_EQ(p.line->text(), QStringLiteral("Ab1 ") + chinese);
    x::key(Qt::Key_A, Qt::ControlModifier);
    x::key(Qt::Key_Backspace);
    EXPECT_EQ(p.line->text(), QString());
    x::key(Qt::Key_Tab);
    EXPECT_TRUE(p.text->hasFocus());
    x::type(QStringLiteral("一\n二"));
    EXPECT_EQ(p.text->toPlainText(), QStringLiteral("一\n二"));
    x::click(p.list->viewport(), {5, 5});
    EXPECT_TRUE(p.list->hasFocus());
    x::key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(p.text->hasFocus());
}

TEST(XInputGui, ThePointerClicksDragsAndTurnsTheWheel)
{
    Panel p;
    ASSERT_TRUE(x::onX());
    ASSERT_TRUE(x::waitActive(&p.window));
    int clicks = 0;
    QObject::connect(p.button, &QPushButton::clicked, [&] { ++clicks; });
    x::click(p.button);
    EXPECT_EQ(clicks, 1);

    QScrollBar* bar = p.list->verticalScrollBar();
    x::wheel(p.list, -3);
    const int down = bar->value();
    EXPECT_GT(down, 0);
    x::wheel(p.list, 1);
    EXPECT_LT(bar->value(), down);

    // A drag selects the rows from the press to the release.
    p.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    p.list->scrollToTop();
    x::settle();
    const QRect first = p.list->visualItemRect(p.list->item(1));
    const QRect last = p.list->visualItemRect(p.list->item(4));
    x::drag(p.list->viewport(), first.center(), p.list->viewport(), last.center());
    EXPECT_EQ(p.list->selectedItems().size(), 4);
    EXPECT_EQ(p.list->currentRow(), 4);

    x::doubleClick(p.line);
    EXPECT_TRUE(p.line->hasFocus());
}

TEST(XInputGui, AShownMessageBoxIsAnsweredByKeysOnceTheWindowManagerActivatesIt)
{
    Panel p;
    ASSERT_TRUE(x::onX());
    ASSERT_TRUE(x::waitActive(&p.window));
    x::BoxAnswerer answers({{Qt::Key_Escape}, {Qt::Key_N, Qt::AltModifier}});
    QMessageBox first(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("已存盘"), QMessageBox::Ok,
                      &p.window);
    EXPECT_EQ(first.exec(), QMessageBox::Ok);
    QMessageBox second(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("是否存盘？"), QMessageBox::NoButton,
                       &p.window);
    second.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton* no = second.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    second.exec();
    EXPECT_EQ(second.clickedButton(), no);
    EXPECT_TRUE(answers.waitDone());
    EXPECT_EQ(answers.boxes(), (std::vector<std::string>{"提示: 已存盘", "询问: 是否存盘？"}));
    // The keys go back to the window the boxes stood over.
    EXPECT_TRUE(x::waitActive(&p.window));
}

} // namespace
} // namespace tovu
