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

    int zoom() const { return zoom_; }
    void setZoom(int percent);
    // Whole: the page is drawn to fit the widget it lies in (never above
    // the zoom); the owner calls fitChanged() when that widget's size changes.
    bool whole() const { return whole_; }
    void setWhole(bool on);
    void fitChanged();

    QSize sizeHint() const override;

Q_SIGNALS:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double scale() const;

    print::Document doc_;
    int page_ = 0;
    int zoom_ = 100;
    bool whole_ = false;
};

} // namespace tovu::gui
