#pragma once

#include "App/Kit/Chrome/ChromeColor.h"

#include <QWidget>

namespace vistrel {

// One line of text that gives way at its tail when the row is narrow, in a chrome colour that
// follows the appearance. Its tool tip is up to its owner.
class RecentElidedLabel : public QWidget {
    Q_OBJECT

public:
    RecentElidedLabel(const QFont& font, ChromeColor color, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setColor(ChromeColor color);
    const ChromeColor& color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    ChromeColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace vistrel
