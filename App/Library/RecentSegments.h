#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

namespace vistrel {

class ChromeTextButton;

// A row of exclusive text segments (recents, kept items, trash); the chosen one is emphasised.
class RecentSegments : public QWidget {
    Q_OBJECT

public:
    explicit RecentSegments(const QStringList& titles, QWidget* parent = nullptr);

    int selectedSegment() const { return m_selected; }
    // Chosen in code: no `chosen` signal.
    void setSelectedSegment(int segment);
    ChromeTextButton* segment(int index) const { return m_segments.at(std::size_t(index)); }

signals:
    // The user chose a segment.
    void chosen(int segment);

private:
    std::vector<ChromeTextButton*> m_segments;
    int m_selected = 0;
};

} // namespace vistrel
