#include "VistrelKit/RecordingMedia/RecordingOverlay.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vistrel {

namespace {

using Shortcut = RecordingOverlay::Shortcut;

struct ShortcutName {
    Shortcut shortcut;
    std::string_view raw;
    const char* badge;
};

constexpr std::array<ShortcutName, 13> shortcutNames = {{
    {Shortcut::copy, "⌘C", "Ctrl+C"},
    {Shortcut::paste, "⌘V", "Ctrl+V"},
    {Shortcut::cut, "⌘X", "Ctrl+X"},
    {Shortcut::undo, "⌘Z", "Ctrl+Z"},
    {Shortcut::redo, "⇧⌘Z", "Ctrl+Shift+Z"},
    {Shortcut::save, "⌘S", "Ctrl+S"},
    {Shortcut::selectAll, "⌘A", "Ctrl+A"},
    {Shortcut::escape, "Esc", "Esc"},
    {Shortcut::enter, "↵", "↵"},
    {Shortcut::left, "←", "←"},
    {Shortcut::right, "→", "→"},
    {Shortcut::up, "↑", "↑"},
    {Shortcut::down, "↓", "↓"},
}};

bool isBGRA(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

std::string_view RecordingOverlay::rawValue(Shortcut shortcut) {
    return shortcutNames[std::size_t(shortcut)].raw;
}

std::optional<Shortcut> RecordingOverlay::fromRawValue(std::string_view raw) {
    for (const ShortcutName& name : shortcutNames)
        if (name.raw == raw)
            return name.shortcut;
    return std::nullopt;
}

QString RecordingOverlay::badgeText(Shortcut shortcut) {
    return QString::fromUtf8(shortcutNames[std::size_t(shortcut)].badge);
}

void RecordingOverlay::click(double x, double y, double time) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(time) || x < 0 || x > 1 || y < 0 ||
        y > 1)
        return;
    const std::lock_guard lock(m_lock);
    if (m_paused)
        return;
    if (m_clicks.size() >= maximumClicks)
        m_clicks.erase(m_clicks.begin());
    m_clicks.push_back({x, y, time});
}

void RecordingOverlay::key(Shortcut shortcut, double time) {
    if (!std::isfinite(time))
        return;
    const std::lock_guard lock(m_lock);
    if (!m_paused)
        m_shortcut = std::pair{shortcut, time};
}

void RecordingOverlay::clear(bool paused) {
    const std::lock_guard lock(m_lock);
    m_paused = paused;
    m_clicks.clear();
    m_shortcut.reset();
}

int RecordingOverlay::retainedEventCount() const {
    const std::lock_guard lock(m_lock);
    return int(m_clicks.size()) + (m_shortcut ? 1 : 0);
}

std::vector<RecordingOverlay::Click> RecordingOverlay::clicks() const {
    const std::lock_guard lock(m_lock);
    return m_clicks;
}

// Events are pruned by age alone; one stamped after the frame waits for a later frame.
RecordingOverlay::State RecordingOverlay::prunedCopy(double time) {
    const std::lock_guard lock(m_lock);
    std::erase_if(m_clicks, [&](const Click& c) { return time - c.time > ringLifetime; });
    if (m_shortcut && time - m_shortcut->second > badgeLifetime)
        m_shortcut.reset();
    State copy;
    if (m_paused)
        return copy;
    for (const Click& c : m_clicks)
        if (c.time <= time)
            copy.clicks.push_back(c);
    if (m_shortcut && m_shortcut->second <= time)
        copy.shortcut = m_shortcut;
    return copy;
}

QImage* RecordingOverlay::pooledBuffer(const QImage& frame) {
    if (frame.size() != m_poolSize) {
        m_pool.clear();
        m_poolSize = frame.size();
    }
    // A buffer the writer still holds is shared; a detached one is free again.
    for (QImage& buffer : m_pool)
        if (buffer.isDetached())
            return &buffer;
    if (int(m_pool.size()) >= poolLimit)
        return nullptr;
    QImage made(m_poolSize, QImage::Format_ARGB32_Premultiplied);
    if (made.isNull())
        return nullptr;
    ++m_poolAllocations;
    m_pool.push_back(std::move(made));
    return &m_pool.back();
}

QImage RecordingOverlay::render(const QImage& frame, double time) {
    const State state = prunedCopy(time);
    if (state.clicks.empty() && !state.shortcut)
        return frame;
    if (!isBGRA(frame.format()) || frame.width() > largestSide || frame.height() > largestSide)
        return frame;
    QImage* buffer = pooledBuffer(frame);
    if (!buffer)
        return frame;
    const qsizetype rowBytes = qsizetype(frame.width()) * 4;
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(buffer->scanLine(y), frame.constScanLine(y), std::size_t(rowBytes));

    const double width = frame.width();
    const double height = frame.height();
    QPainter painter(buffer);
    // The events are y-up, the image y-down.
    for (const Click& click : state.clicks) {
        const double progress = std::clamp((time - click.time) / ringLifetime, 0.0, 1.0);
        const QImage& ring = m_sprites.ring(int(std::lround(12 + 20 * progress)));
        painter.setOpacity(1 - progress);
        painter.drawImage(QPointF(click.x * width - ring.width() / 2.0,
                                  height - click.y * height - ring.height() / 2.0),
                          ring);
    }
    if (state.shortcut) {
        const QImage& badge = m_sprites.badge(badgeText(state.shortcut->first));
        painter.setOpacity(1);
        painter.drawImage(QPointF(std::max((width - badge.width()) / 2, 8.0), height - 20 - 48),
                          badge);
    }
    painter.end();
    return *buffer;
}

} // namespace vistrel
