#include "App/Library/RecentSegments.h"

#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Controls/ChromeTextButton.h"

#include <QHBoxLayout>

namespace vistrel {

RecentSegments::RecentSegments(const QStringList& titles, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int index = 0; index < titles.size(); ++index) {
        auto* button = new ChromeTextButton(titles.at(index), this);
        button->setFont(ChromeFont::interface(12, QFont::Medium));
        layout->addWidget(button);
        m_segments.push_back(button);
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            setSelectedSegment(index);
            emit chosen(index);
        });
    }
    setSelectedSegment(0);
}

void RecentSegments::setSelectedSegment(int segment) {
    m_selected = segment;
    for (std::size_t index = 0; index < m_segments.size(); ++index) {
        m_segments[index]->setEmphasized(int(index) == segment);
        m_segments[index]->update();
    }
}

} // namespace vistrel
