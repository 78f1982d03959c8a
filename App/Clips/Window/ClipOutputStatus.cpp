#include "App/Clips/Window/ClipOutputStatus.h"

#include "VistrelKit/Clips/ClipExportGuidance.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLocale>
#include <QStringList>

namespace vistrel::ClipOutputStatus {

namespace {

std::optional<QString> audioLine(ClipExportGuidance::AudioPolicy policy) {
    using Policy = ClipExportGuidance::AudioPolicy;
    switch (policy) {
    case Policy::silentGIF:
        return L10n::clipGIFSilent();
    case Policy::removesSourceAudio:
        return L10n::clipGIFRemovesAudio();
    case Policy::preservesSourceAudio:
        return L10n::clipMP4PreservesAudio();
    case Policy::silentSource:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> guidance(const ClipDocument& document, const ClipExportOptions& options) {
    const auto made = ClipExportGuidance::make(document, options);
    if (!made)
        return std::nullopt;
    const ClipExportGuidance& guide = *made;
    QStringList lines;
    if (document.interrupted)
        lines << L10n::clipInterrupted();
    const auto width = guide.pixelSize.width;
    const auto height = guide.pixelSize.height;
    if (guide.frameCount)
        lines << L10n::clipGIFWorkload(width, height, *guide.frameCount);
    else
        lines << QString::asprintf("%.1fs · %lld × %lld", document.range.duration(),
                                   static_cast<long long>(width), static_cast<long long>(height));
    if (const auto audio = audioLine(guide.audioPolicy))
        lines << *audio;
    lines << (guide.requiresTrim ? L10n::clipGIFTrimHelp() : L10n::clipFileSizeVaries());
    return lines.join(u'\n');
}

QString saved(std::int64_t bytes) {
    return L10n::clipSavedBytes(QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
}

} // namespace vistrel::ClipOutputStatus
