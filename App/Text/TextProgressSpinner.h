#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace vistrel {

// The small spinning arc shown while the text is recognised; still where motion is not wanted.
class TextProgressSpinner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 16;

    explicit TextProgressSpinner(QWidget* parent = nullptr);

    bool isAnimating() const { return m_rotation.state() == QAbstractAnimation::Running; }
    // Shows and spins, or stops and hides.
    void setAnimating(bool animating);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QVariantAnimation m_rotation;
};

} // namespace vistrel
