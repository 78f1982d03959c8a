// A program of its own for the scrolling capture's desktop test: a frameless window at the
// given geometry showing a tool bar, a page that the mouse wheel scrolls and a status bar.
//
//     ScrollFixture <x> <y> <width> <height>

#include "Helpers/ScrolledPage.h"

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

using vistrel::testing::ScrolledPage;

namespace {

class ScrolledWindow final : public QWidget {
public:
    explicit ScrolledWindow(QSize size)
        : QWidget(nullptr, Qt::FramelessWindowHint)
        , m_toolBar(ScrolledPage::toolBar(size.width()))
        , m_statusBar(ScrolledPage::statusBar(size.width()))
        , m_page(ScrolledPage::page(size.width())) {
        setWindowTitle(QStringLiteral("ScrollFixture"));
        setFixedSize(size);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int viewRows = height() - ScrolledPage::toolBarRows - ScrolledPage::statusBarRows;
        painter.drawImage(0, 0, m_toolBar);
        painter.drawImage(QPoint(0, ScrolledPage::toolBarRows), m_page,
                          QRect(0, m_scrolled, width(), viewRows));
        painter.drawImage(0, height() - ScrolledPage::statusBarRows, m_statusBar);
    }
    void wheelEvent(QWheelEvent* event) override {
        const int viewRows = height() - ScrolledPage::toolBarRows - ScrolledPage::statusBarRows;
        const int clicks = event->angleDelta().y() / 120;
        m_scrolled = std::clamp(m_scrolled - clicks * ScrolledPage::wheelRows, 0,
                                ScrolledPage::pageRows - viewRows);
        update();
    }

private:
    QImage m_toolBar;
    QImage m_statusBar;
    QImage m_page;
    int m_scrolled = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5)
        return 64;
    ScrolledWindow window(QSize(arguments[3].toInt(), arguments[4].toInt()));
    window.move(arguments[1].toInt(), arguments[2].toInt());
    window.show();
    return QApplication::exec();
}
