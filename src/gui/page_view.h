// A preview of the page model: one page at a time at a zoom in percent,
// with page navigation.
#pragma once

#include <QWidget>

#include "runtime/print/page.h"

namespace tovu::gui {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setDocument(print::Document doc);
    const print::Document& document() const { return doc_; }

    int pageCount() const { return static_cast<int>(doc_.pages.size()); }
    int currentPage() const { return page_; }  // 1-based; 0 when empty
    void setCurrentPage(int page);
    void nextPage() { setCurrentPage(page_ + 1); }
    void priorPage() { setCurrentPage(page_ - 1); }

    // The zoom is the page's scale against its printed size: at 100 an inch
    // of paper is an inch of screen (the screen's logical resolution).
    int zoom() const { return zoom_; }
    void setZoom(int percent);
    // Screen pixels per layout unit at the zoom.
    double scale() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    print::Document doc_;
    int page_ = 0;
    int zoom_ = 100;
};

} // namespace tovu::gui
