#include "App/Library/RecentThumbnailCell.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Library/RecentElidedLabel.h"
#include "App/Library/RecentItem.h"

#include "VistrelKit/Clips/ClipThumbnails.h"
#include "VistrelKit/Document/DocumentThumbnails.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vistrel {

// The 72 × 46 thumbnail, fitted whole into rounded corners with a faint rim; empty until the
// thumbnail arrives, the frame still shows.
class RecentThumbnailImage : public QWidget {
public:
    explicit RecentThumbnailImage(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(72, 46);
    }

    const QImage& image() const { return m_image; }
    void setImage(QImage image) {
        m_image = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
        painter.fillPath(frame, Chrome::text().withAlpha(0.05).resolved(this));
        if (!m_image.isNull()) {
            painter.save();
            painter.setClipPath(frame);
            const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), fitted);
            target.moveCenter(QRectF(rect()).center());
            painter.drawImage(target, m_image);
            painter.restore();
        }
        painter.strokePath(frame, QPen(QColor(255, 255, 255, 20), 0.5));
    }

private:
    QImage m_image;
};

RecentThumbnailCell::RecentThumbnailCell(QWidget* parent)
    : QWidget(parent)
    , m_thumbnail(new RecentThumbnailImage(this))
    , m_label(new RecentElidedLabel(ChromeFont::interface(13, QFont::Medium), Chrome::text(), this))
    , m_detail(new RecentElidedLabel(ChromeFont::tabularDigits(11), Chrome::secondary(), this))
    , m_modified(new RecentElidedLabel(ChromeFont::tabularDigits(11), Chrome::secondary(), this)) {
    setObjectName(QStringLiteral("recent.thumbnail"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(m_label);
    texts->addWidget(m_detail);
    m_modified->setAlignment(Qt::AlignRight);
    // The date is never shortened: the title gives way instead.
    m_modified->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_modified, 0, Qt::AlignVCenter);
}

RecentThumbnailCell::~RecentThumbnailCell() = default;

void RecentThumbnailCell::configure(const ShotDocument& document, const QString& title,
                                    std::shared_ptr<DocumentThumbnails> thumbnails,
                                    IsCurrent isCurrent) {
    if (m_clip || m_document != document)
        cancelThumbnail();
    m_clip.reset();
    m_clipThumbnails.reset();
    m_document = document;
    m_thumbnails = std::move(thumbnails);
    m_isCurrent = std::move(isCurrent);
    showTexts(title, recentShotSize(document), document.modifiedAt);
    startThumbnail();
}

void RecentThumbnailCell::configure(const ClipDocument& clip, const QString& title,
                                    std::shared_ptr<ClipThumbnails> thumbnails,
                                    IsCurrent isCurrent) {
    if (m_document || m_clip != clip)
        cancelThumbnail();
    m_document.reset();
    m_thumbnails.reset();
    m_clip = clip;
    m_clipThumbnails = std::move(thumbnails);
    m_isCurrent = std::move(isCurrent);
    showTexts(title, recentClipDetail(clip), clip.modifiedAt);
    startThumbnail();
}

void RecentThumbnailCell::showTexts(const QString& title, const QString& detail,
                                    const QDateTime& modifiedAt) {
    m_label->setText(title);
    m_label->setToolTip(title);
    m_detail->setText(detail);
    const QDateTime local = modifiedAt.toLocalTime();
    const QLocale locale;
    const QString date = locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         locale.toString(local.time(), QLocale::ShortFormat);
    m_modified->setText(date);
    m_modified->setToolTip(date);
    m_modified->setFixedWidth(m_modified->sizeHint().width());
}

bool RecentThumbnailCell::windowShows() const {
    const QWidget* top = window();
    return top != this && top->isVisible() && !top->isMinimized();
}

void RecentThumbnailCell::startThumbnail() {
    if (m_request || hasThumbnail() || !windowShows() || !isCurrentNow())
        return;
    m_request = m_tasks.spawn(
        requested(this, m_generation, m_document, m_thumbnails, m_clip, m_clipThumbnails));
}

Task<void> RecentThumbnailCell::requested(QPointer<RecentThumbnailCell> self, QUuid generation,
                                          std::optional<ShotDocument> document,
                                          std::shared_ptr<DocumentThumbnails> thumbnails,
                                          std::optional<ClipDocument> clip,
                                          std::shared_ptr<ClipThumbnails> clipThumbnails) {
    std::optional<QImage> image;
    try {
        if (document && thumbnails) {
            if (auto made = co_await thumbnails->image(*document))
                image = std::move(*made);
        } else if (clip && clipThumbnails) {
            if (auto made = co_await clipThumbnails->image(*clip))
                image = std::move(*made);
        }
    } catch (const CancellationError&) {
        image.reset();
    }
    // A failed render leaves the frame empty; the next start asks again.
    if (!self || self->m_generation != generation)
        co_return;
    if (image && !isCancelled() && self->isCurrentNow() && self->windowShows())
        self->m_thumbnail->setImage(std::move(*image));
    self->m_request.reset();
}

void RecentThumbnailCell::cancelThumbnail() {
    m_generation = QUuid::createUuid();
    if (m_request)
        m_request->cancel();
    m_request.reset();
    m_thumbnail->setImage({});
}

bool RecentThumbnailCell::hasThumbnail() const {
    return !m_thumbnail->image().isNull();
}

QString RecentThumbnailCell::title() const {
    return m_label->text();
}

QString RecentThumbnailCell::detail() const {
    return m_detail->text();
}

QString RecentThumbnailCell::modified() const {
    return m_modified->text();
}

bool RecentThumbnailCell::event(QEvent* event) {
    if (event->type() == QEvent::ParentAboutToChange)
        cancelThumbnail();
    const bool handled = QWidget::event(event);
    // Back in a window on screen: the request starts again while the row is still current.
    if (event->type() == QEvent::Show)
        startThumbnail();
    return handled;
}

} // namespace vistrel
