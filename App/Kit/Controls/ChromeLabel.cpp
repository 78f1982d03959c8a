#include "App/Kit/Controls/ChromeLabel.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromeFont.h"

#include <QEvent>

namespace vistrel {

ChromeLabel::ChromeLabel(const QString& text, double pixelSize, QFont::Weight weight,
                         const ChromeColor& color, QWidget* parent)
    : QLabel(text, parent)
    , m_color(color) {
    setFont(ChromeFont::interface(pixelSize, weight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // After the policy, which would drop the height-for-width that wrapping sets.
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    applyColor();
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this,
            [this] { applyColor(); });
}

void ChromeLabel::setColor(const ChromeColor& color) {
    m_color = color;
    m_fixed = QColor();
    applyColor();
}

void ChromeLabel::setColor(const QColor& color) {
    m_fixed = color;
    applyColor();
}

void ChromeLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A pinned appearance up the parents reaches the label when it is placed.
    if (event->type() == QEvent::ParentChange)
        applyColor();
}

void ChromeLabel::applyColor() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, m_fixed.isValid() ? m_fixed : m_color.resolved(this));
    setPalette(palette);
}

} // namespace vistrel
