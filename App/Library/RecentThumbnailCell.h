#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

class ClipThumbnails;
class DocumentThumbnails;
class RecentElidedLabel;
class RecentThumbnailImage;

// The cell of one library row: thumbnail, title, size (and a clip's length) and modification
// date. It asks for its thumbnail itself and shows it only while the row it was configured
// for is still current (`isCurrent`) and its window is on screen, so a late thumbnail never
// lands in a cell recycled for another row.
class RecentThumbnailCell : public QWidget {
    Q_OBJECT

public:
    using IsCurrent = std::function<bool()>;

    explicit RecentThumbnailCell(QWidget* parent = nullptr);
    ~RecentThumbnailCell() override;

    // An unchanged manifest keeps the request and the image; any other cancels them first.
    void configure(const ShotDocument& document, const QString& title,
                   std::shared_ptr<DocumentThumbnails> thumbnails, IsCurrent isCurrent);
    void configure(const ClipDocument& clip, const QString& title,
                   std::shared_ptr<ClipThumbnails> thumbnails, IsCurrent isCurrent);

    void startThumbnail();
    void cancelThumbnail();

    bool hasThumbnail() const;
    bool isRequesting() const { return m_request.has_value(); }
    QString title() const;
    QString detail() const;
    QString modified() const;

protected:
    bool event(QEvent* event) override;

private:
    static Task<void> requested(QPointer<RecentThumbnailCell> self, QUuid generation,
                                std::optional<ShotDocument> document,
                                std::shared_ptr<DocumentThumbnails> thumbnails,
                                std::optional<ClipDocument> clip,
                                std::shared_ptr<ClipThumbnails> clipThumbnails);
    void showTexts(const QString& title, const QString& detail, const QDateTime& modifiedAt);
    bool windowShows() const;
    bool isCurrentNow() const { return m_isCurrent && m_isCurrent(); }

    RecentThumbnailImage* m_thumbnail;
    RecentElidedLabel* m_label;
    RecentElidedLabel* m_detail;
    RecentElidedLabel* m_modified;

    std::optional<ShotDocument> m_document;
    std::optional<ClipDocument> m_clip;
    std::shared_ptr<DocumentThumbnails> m_thumbnails;
    std::shared_ptr<ClipThumbnails> m_clipThumbnails;
    IsCurrent m_isCurrent;
    QUuid m_generation = QUuid::createUuid();
    std::optional<TaskHandle<void>> m_request;
    // Last: its tasks end before the cell's fields go.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
