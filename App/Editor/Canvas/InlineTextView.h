#pragma once

#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Values/InkColor.h"

#include <QTextEdit>

#include <functional>
#include <optional>

namespace vistrel {

// The plain text view in which annotation text is typed on the canvas. Escape cancels and
// Ctrl+Return commits, except while an input method composes (its pre-edit text is the view's
// marked text): then the keys belong to the input method.
class InlineTextView final : public QTextEdit {
    Q_OBJECT

public:
    explicit InlineTextView(QWidget* parent = nullptr);

    std::function<void()> commit;
    std::function<void()> cancel;

    bool hasMarkedText() const { return !m_markedText.isEmpty(); }
    const QString& markedText() const { return m_markedText; }

    // Text in the ink, no fill of its own, and an edit frame that stays visible on any ink.
    void applyInk(const InkColor& ink);

    // The drop shadow the glyphs cast, its blur and distance in the view's points; none
    // casts none.
    const std::optional<AnnotationShadow>& textShadow() const { return m_shadow; }
    void setTextShadow(std::optional<AnnotationShadow> shadow);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_markedText;
    std::optional<AnnotationShadow> m_shadow;
};

class ChromeButton;

// The floating bar of Done and Cancel beside the text being typed.
class InlineTextBar final : public ChromeSurfaceView {
    Q_OBJECT

public:
    explicit InlineTextBar(QWidget* parent = nullptr);

    ChromeButton* doneButton() const { return m_done; }
    ChromeButton* cancelButton() const { return m_cancel; }

    QSize sizeHint() const override { return size(); }

private:
    ChromeButton* m_done;
    ChromeButton* m_cancel;
};

} // namespace vistrel
