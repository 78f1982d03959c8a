#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vistrel {

class ClipTrimHandle;

// The trim strip: thumbnails across the clip, the kept range outlined with the rest dimmed, a
// playhead, and a handle at each end. It keeps the ends at least one frame of 1/30 s apart (or
// the whole clip when that is shorter) and reports every change the user makes.
class ClipTrimTrack : public QWidget {
    Q_OBJECT

public:
    explicit ClipTrimTrack(QWidget* parent = nullptr);

    double duration() const { return m_duration; }
    void setDuration(double seconds);
    double start() const { return m_start; }
    double end() const { return m_end; }
    // Accepts only 0 ≤ start < end ≤ duration with a positive, finite duration; never reports.
    bool setRange(double start, double end);
    void setImages(std::vector<QImage> images);
    bool hasImages() const { return !m_images.empty(); }
    void setPlayhead(double seconds);

    // A user adjustment of one end: clamped to keep the gap, then reported.
    void adjust(bool isStart, double value);

    ClipTrimHandle& startHandle() const { return *m_startHandle; }
    ClipTrimHandle& endHandle() const { return *m_endHandle; }
    QRectF strip() const;
    double x(double seconds) const;
    double seconds(double x) const;

    // Called with the new start, end and whether the start moved.
    std::function<void(double start, double end, bool isStart)> onChange;

    // The handles' own checks on a track of 60 s: check name to pass.
    static std::map<std::string, bool> runFunctionalChecks();

    QSize sizeHint() const override { return {200, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double gap() const;
    double clamped(bool isStart, double value) const;
    void placeHandles();

    double m_duration = 1.0;
    double m_start = 0.0;
    double m_end = 1.0;
    double m_playhead = 0.0;
    std::vector<QImage> m_images;
    std::optional<bool> m_draggingStart;
    ClipTrimHandle* m_startHandle;
    ClipTrimHandle* m_endHandle;
};

} // namespace vistrel
