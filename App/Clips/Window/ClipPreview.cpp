#include "App/Clips/Window/ClipPreview.h"

namespace vistrel {

ClipPreview::ClipPreview(std::unique_ptr<PreviewPlayer> player, Window window)
    : m_player(std::move(player))
    , m_window(std::move(window)) {
}

bool ClipPreview::enable(const QUrl& movie) {
    if (m_enabled)
        return false;
    m_enabled = true;
    m_player->setSource(movie);
    m_player->onTick = [this](ClipTime time) { ticked(time); };
    m_player->onEnd = [this] { ended(); };
    return true;
}

void ClipPreview::toggle() {
    if (!m_enabled || !m_window.isVisible())
        return;
    m_wantsPlayback = !m_wantsPlayback;
    if (!m_wantsPlayback) {
        m_player->pause();
        return;
    }
    const ClipRange range = m_window.range();
    if (outside(m_player->currentTime(), range))
        m_player->seek(range.start);
    m_player->play();
}

void ClipPreview::stop() {
    m_wantsPlayback = false;
    m_player->pause();
}

void ClipPreview::seek(ClipTime time) {
    if (m_enabled)
        m_player->seek(time);
}

void ClipPreview::ticked(ClipTime time) {
    if (m_window.playhead)
        m_window.playhead(time);
    if (!m_wantsPlayback)
        return;
    const ClipRange range = m_window.range();
    if (outside(time, range))
        m_player->seek(range.start);
}

void ClipPreview::ended() {
    // Out of sight the player stays at the end, though the wish to play remains.
    if (!m_wantsPlayback || !m_window.isKey())
        return;
    m_player->seek(m_window.range().start);
    m_player->play();
}

bool ClipPreview::outside(ClipTime time, const ClipRange& range) {
    return ClipTime::compare(time, range.end) >= 0 || ClipTime::compare(time, range.start) < 0;
}

} // namespace vistrel
