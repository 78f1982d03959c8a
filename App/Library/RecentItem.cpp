#include "App/Library/RecentItem.h"

#include <cmath>

namespace vistrel {

namespace {

const QString timesSign = QStringLiteral(" \u00D7 ");

QString wholePixels(double value) {
    // Validated manifests hold finite sizes; anything else shows as 0 rather than stopping.
    return QString::number(std::isfinite(value) ? qint64(std::trunc(value)) : 0);
}

} // namespace

QUuid RecentItem::id() const {
    return shot() ? shot()->id : clip()->id;
}

QDateTime RecentItem::modifiedAt() const {
    return shot() ? shot()->modifiedAt : clip()->modifiedAt;
}

bool RecentItem::isKept() const {
    return shot() ? shot()->kept : clip()->kept;
}

std::optional<QDateTime> RecentItem::trashedAt() const {
    return shot() ? shot()->trashedAt : clip()->trashedAt;
}

QString RecentItem::title() const {
    return shot() ? shot()->title : QStringLiteral("\u25B6 ") + clip()->title;
}

QString RecentItem::dimensions() const {
    if (const ShotDocument* document = shot()) {
        const PixelRect bounds = document->renderedBounds();
        return wholePixels(bounds.width) + timesSign + wholePixels(bounds.height);
    }
    return recentClipDetail(*clip());
}

QString RecentItem::key() const {
    return recentKey(kind(), id());
}

QString recentKey(LibraryMediaKind kind, const QUuid& id) {
    return rawValue(kind) + QLatin1Char(':') + id.toString(QUuid::WithoutBraces).toUpper();
}

QString recentRowTitle(const RecentItem& item, const QStringList& tags) {
    QString text = item.isKept() ? QStringLiteral("\u2605 ") : QString();
    text += item.title();
    if (!tags.isEmpty())
        text += QStringLiteral(" \u00B7 #") + tags.join(QStringLiteral(" #"));
    return text;
}

QString recentShotSize(const ShotDocument& shot) {
    const PixelRect size = shot.edits.crop.value_or(
        PixelRect{0, 0, double(shot.pixelSize.width), double(shot.pixelSize.height)});
    return wholePixels(size.width) + timesSign + wholePixels(size.height);
}

QString recentClipDetail(const ClipDocument& clip) {
    // Never printf: the process runs under the user's LC_NUMERIC, which may write "1,0".
    const double seconds = clip.range.end.seconds() - clip.range.start.seconds();
    return QString::number(std::isfinite(seconds) ? seconds : 0, 'f', 1) +
           QStringLiteral("s \u00B7 ") + QString::number(clip.pixelSize.width) + timesSign +
           QString::number(clip.pixelSize.height);
}

} // namespace vistrel
