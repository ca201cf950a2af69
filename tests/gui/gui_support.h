// What the gui tests share: one QApplication with the CJK font, a demo
// register in a temporary SQLite file, and saving a window's picture into
// the build folder (screens/NAME.png) so the screens can be looked at, and
// the text of a PDF file. A person's input through the X server is in x_input.h.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/focus_style.h"
#include "gui/fonts.h"
#include "gui/language.h"
#include "gui/qt_ui.h"
#include "host/host_app.h"
#include "runtime/app/application.h"
#include "host/startup.h"
#include "runtime/db/transaction.h"
#include "runtime/print/page.h"
#include "shared/install.h"
#include "x_input.h"

namespace tovu::test {

inline QApplication& guiApp()
{
    static int argc = 1;
    static char name[] = "tovu_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        gui::useCjkFont();
        gui::useFocusFrames();
        gui::useChineseTranslations();
        return a;
    }();
    return *app;
}

inline void pump()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Saves the widget as TOVU_TEST_BINARY_DIR/screens/NAME.png: a window shown
// on the X server as the screen shows it, with the window manager's frame.
inline void saveScreen(QWidget& w, const std::string& name)
{
    pump();
    QDir dir(QStringLiteral(TOVU_TEST_BINARY_DIR "/screens"));
    dir.mkpath(".");
    QPixmap picture;
    if (x::onX() && w.isWindow() && w.isVisible() && x::waitShown(&w)) {
        QTest::qWait(50);  // the window manager's frame and the window's paint reach the screen
        x::settle();
        const QRect frame = w.frameGeometry();
        picture = w.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    } else {
        picture = w.grab();
    }
    EXPECT_TRUE(picture.save(dir.filePath(QString::fromStdString(name) + ".png")));
}

// Opens a (non-response) window of class W through the front end as a
// person's action and shows its view; the view, or nullptr when it did not open.
template <class W, class Ui, class App>
auto* openShown(Ui& ui, App& app, W** window = nullptr)
{
    W* w = nullptr;
    ui.act([&] { w = app.template open<W>(); });
    if (window) *window = w;
    auto* v = w ? ui.view(*w) : nullptr;
    if (v) {
        v->show();
        pump();
        if (x::onX()) x::waitActive(v);
    }
    return v;
}

// The text of a PDF file, or of its page `page` when that is above 0
// (pdftotext -layout).
inline std::string pdfText(const QString& path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << path << "-";
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext did not finish";
    return p.readAllStandardOutput().toStdString();
}

// The text of page `page` of a PDF in the order it was drawn (pdftotext -raw).
inline std::string drawnPdfText(const QString& path, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-raw", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext did not finish";
    return p.readAllStandardOutput().toStdString();
}

// A text as pdftotext gives it: every run of blanks (the ideographic space
// among them) as one blank, none at either end; every other character as
// it stands.
inline std::string pdfBlanks(const std::string& text)
{
    QString out;
    for (const QChar c : QString::fromStdString(text).trimmed()) {
        if (!c.isSpace()) out += c;
        else if (!out.endsWith(QChar(' '))) out += QChar(' ');
    }
    return out.toStdString();
}

// The lines a page of a document draws, each as it stands: a text's lines
// as the layout broke them, or its own lines where the painter places it.
inline std::vector<std::string> drawnLines(const print::Page& page)
{
    std::vector<std::string> out;
    for (const auto& item : page.items) {
        const auto* t = std::get_if<print::TextItem>(&item);
        if (!t) continue;
        std::vector<std::string> lines = t->lines;
        if (lines.empty() && !t->wrap)
            for (const QString& l : QString::fromStdString(t->text).split(QChar('\n'))) lines.push_back(l.toStdString());
        for (const std::string& l : lines)
            if (std::string line = pdfBlanks(l); !line.empty()) out.push_back(line);
    }
    return out;
}

// Every line drawn on the pages of `doc` is, character for character, in
// the text of the PDF page it was printed on (`first` for the document's
// first page, and so on).
inline void expectDrawnTextInPdf(const QString& pdf, const print::Document& doc, int first = 1)
{
    for (std::size_t n = 0; n < doc.pages.size(); ++n) {
        const std::string text = drawnPdfText(pdf, first + static_cast<int>(n));
        for (const std::string& line : drawnLines(doc.pages[n]))
            EXPECT_NE(text.find(line), std::string::npos) << "page " << n + 1 << ": " << line << "\n" << text;
    }
}

// A person's key on the widget with the keyboard focus (or on `w`).
inline void pressKey(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

// Opens the drop-down's list and clicks item `index` in it.
inline void pickFromList(QComboBox* box, int index)
{
    box->showPopup();
    pump();
    QAbstractItemView* list = box->view();
    const QRect r = list->visualRect(list->model()->index(index, box->modelColumn()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    pump();
}

// HOME (the folder pickers' second starting point) set to `path` for the
// life of the object.
class HomeFolder {
public:
    explicit HomeFolder(const QString& path) : old_(qgetenv("HOME")) { qputenv("HOME", path.toUtf8()); }
    ~HomeFolder() { qputenv("HOME", old_); }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    QByteArray old_;
};

// A temporary SQLite register with the schema and the demo installation.
class DemoRegister {
public:
    // A new register in a SQLite file of its own, or at `url` (an empty
    // database, a PostgreSQL schema).
    explicit DemoRegister(const std::string& url = {})
    {
        url_ = url.empty() ? "sqlite:" + dir_.filePath("register.db").toStdString() : url;
        auto t = Transaction::connect(url_);
        std::string err;
        ok_ = t->connected() && createRegister(*t, true, &err);
        EXPECT_TRUE(ok_) << err;
    }
    const std::string& url() const { return url_; }
    std::string folder() const { return dir_.path().toStdString(); }
    // The program's start-up options on this register, with its application
    // folder "app" beside the database.
    StartupOptions startupOptions() const
    {
        StartupOptions options;
        options.dbUrl = url_;
        options.appDir = folder() + "/app";
        return options;
    }
    // The register opened as the program opens it at start-up; a failure
    // fails the test and gives an empty description.
    OpenedRegister open(const StartupOptions& options) const
    {
        std::string err;
        auto r = openRegister(options, &err);
        EXPECT_TRUE(r) << err;
        return r ? *r : OpenedRegister{};
    }

private:
    QTemporaryDir dir_;
    std::string url_;
    bool ok_ = false;
};

// A schema of its own on the server TOVU_TEST_PG names, first on the
// search path of url(); dropped at the end.
class PgSchema {
public:
    explicit PgSchema(const std::string& server) : server_(server)
    {
        name_ = "gui_" + std::to_string(QCoreApplication::applicationPid());
        auto admin = Transaction::connect(server_);
        EXPECT_EQ(admin->executeImmediate("CREATE SCHEMA " + name_), 0) << admin->sqlErrText();
        admin->commit();
        url_ = server_ + (server_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
    }
    ~PgSchema()
    {
        auto admin = Transaction::connect(server_);
        admin->executeImmediate("DROP SCHEMA " + name_ + " CASCADE");
        admin->commit();
    }
    const std::string& url() const { return url_; }

private:
    std::string server_, name_, url_;
};

// The host program on a demo register with the Qt front end. Every message
// box is recorded as "title: text" and answered with button `answer`, unless
// showBoxes() has been called: then boxes are shown for real (answer them
// with an x::BoxAnswerer) and ui.messages() records them.
struct DemoProgram {
    DemoRegister reg;
    gui::QtUi ui;
    std::unique_ptr<Application> app;
    std::vector<std::string> messages;
    int answer = 1;

    DemoProgram()
    {
        guiApp();
        const StartupOptions options = reg.startupOptions();
        OpenedRegister opened = reg.open(options);
        std::vector<std::string> problems;
        app = createHostApplication(ui, options, opened, &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        ui.answerMessage = [this](const gui::MessageRequest& m) {
            messages.push_back(m.title + ": " + m.text);
            return answer;
        };
    }
    // Shows the message boxes from now on instead of answering them.
    void showBoxes() { ui.answerMessage = nullptr; }
};

// Runs `work` on the modal dialog of type D once it shows (its own loop is
// running then); the work closes it.
template <class D>
void onModal(std::function<void(D&)> work)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, work] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        work(*dialog);
    });
    poll->start(20);
}

} // namespace tovu::test
