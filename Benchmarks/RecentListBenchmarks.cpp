// Scrolling the library's list of 10,000 shots one page per step, thumbnails in the cache,
// beside a QListView over the same 10,000 titles at the same 64-point rows. Each step counts
// until the page is drawn with every visible thumbnail shown.

#include "App/Library/RecentItem.h"
#include "App/Library/RecentList.h"
#include "App/Library/RecentThumbnailCell.h"

#include "VistrelKit/Document/DocumentThumbnails.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace vistrel;

namespace {

constexpr int scrolledShots = 10'000;

const std::vector<RecentItem>& scrolledItems() {
    static const std::vector<RecentItem> items = [] {
        std::vector<RecentItem> made;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        for (int index = 0; index < scrolledShots; ++index) {
            ShotDocument document = ShotDocument::make(
                QUuid::createUuid(), QStringLiteral("Screenshot %1").arg(index), {1440, 900});
            document.modifiedAt = start.addSecs(-index * 60);
            made.emplace_back(std::move(document));
        }
        return made;
    }();
    return items;
}

// Every thumbnail is made once and then served from the cache.
std::shared_ptr<DocumentThumbnails> cachedThumbnails() {
    static const auto thumbnails = std::make_shared<DocumentThumbnails>(
        [](ShotDocument) -> Task<DocumentThumbnails::Thumbnail> {
            QImage image(144, 90, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::darkCyan);
            co_return image;
        });
    return thumbnails;
}

class RowHeight : public QStyledItemDelegate {
public:
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), RecentList::rowHeight};
    }
};

void recordStep(benchmark::State& state, QElapsedTimer& step, double& slowest) {
    const double milliseconds = double(step.nsecsElapsed()) / 1e6;
    slowest = std::max(slowest, milliseconds);
    state.SetIterationTime(milliseconds / 1000);
}

void scrollRecentList(benchmark::State& state) {
    const std::vector<RecentItem>& items = scrolledItems();
    const auto thumbnails = cachedThumbnails();
    RecentList list;
    list.resize(796, 300);
    list.setSource({
        .rowCount = [&] { return int(items.size()); },
        .configure =
            [&](RecentThumbnailCell& cell, int row) {
                const RecentItem& item = items[std::size_t(row)];
                cell.configure(*item.shot(), recentRowTitle(item, {}), thumbnails,
                               [] { return true; });
            },
        .added = [](RecentThumbnailCell& cell, int) { cell.startThumbnail(); },
        .removed = [](RecentThumbnailCell& cell, int) { cell.cancelThumbnail(); },
    });
    list.show();
    QScrollBar* bar = list.verticalScrollBar();
    // Every page's thumbnails once into the cache.
    const auto pageShown = [&] {
        bool shown = true;
        list.forEachRowView(
            [&](RecentThumbnailCell& cell, int) { shown = shown && cell.hasThumbnail(); });
        return shown;
    };
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        runUntil(pageShown);
    }
    bar->setValue(0);
    runUntil(pageShown);
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        runUntil(pageShown);
        list.viewport()->repaint();
        recordStep(state, step, slowest);
    }
    state.counters["slowestStepMs"] = slowest;
}
BENCHMARK(scrollRecentList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// The yardstick: Qt's own list over the same titles at the same row height.
void scrollListViewYardstick(benchmark::State& state) {
    QStringList titles;
    for (const RecentItem& item : scrolledItems())
        titles.append(item.title());
    QStringListModel model(titles);
    QListView view;
    view.setModel(&model);
    view.setUniformItemSizes(true);
    view.setSpacing(RecentList::rowSpacing / 2);
    RowHeight rows;
    view.setItemDelegate(&rows);
    view.resize(796, 300);
    view.show();
    // Qt lays the items out later: once before the steps, as the library's list is.
    view.doItemsLayout();
    QCoreApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    if (bar->maximum() == 0)
        state.SkipWithError("the yardstick did not lay its rows out");
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        view.viewport()->repaint();
        recordStep(state, step, slowest);
    }
    state.counters["slowestStepMs"] = slowest;
}
BENCHMARK(scrollListViewYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
