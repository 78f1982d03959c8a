#pragma once

#include "App/Kit/Chrome/ChromeColor.h"
#include "App/Kit/Motion/PressFeedbackButton.h"
#include "App/Kit/Pictures/SymbolImage.h"

#include <QTimer>

#include <optional>

namespace vistrel {

// The square icon button of tool bars and floating bars: a symbol over a rounded background
// that lights up on hover, press and selection, an optional caption, an inverted primary look
// and a brief success tick.
class ChromeButton : public PressFeedbackButton {
    Q_OBJECT

public:
    explicit ChromeButton(QWidget* parent = nullptr);
    // The usual button: a 15-point symbol, the label as tool tip and accessible name, 34 × 34.
    ChromeButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    double glyphSize() const { return m_glyphSize; }
    void setGlyphSize(double size);
    bool isPrimary() const { return m_primary; }
    void setPrimary(bool primary);
    std::optional<QString> caption() const { return m_caption; }
    void setCaption(std::optional<QString> caption);

    std::optional<Glyph> image() const { return m_image; }
    void setImage(std::optional<Glyph> image);
    // The glyph's colour when not primary; `Chrome::text` when none.
    std::optional<ChromeColor> contentTint() const { return m_contentTint; }
    void setContentTint(std::optional<ChromeColor> tint);

    bool isHovering() const { return m_hovering; }
    // The surface alpha of the current state (the background is `Chrome::text` at it).
    double surfaceAlpha() const;
    // The glyph's opacity in the current state.
    double glyphOpacity() const;

    // After a copy or save: a tick in the accent colour for 0.9 s after the last call.
    void showSuccess();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void highlightChanged() override;

private:
    void updateSurface(bool animated);
    void restoreAfterSuccess(qint64 generation);

    bool m_selected = false;
    double m_glyphSize = 16;
    bool m_primary = false;
    std::optional<QString> m_caption;
    std::optional<Glyph> m_image;
    std::optional<ChromeColor> m_contentTint;
    qint64 m_successGeneration = 0;
    std::optional<std::pair<std::optional<Glyph>, std::optional<ChromeColor>>> m_successOriginal;
    bool m_hovering = false;
};

} // namespace vistrel
