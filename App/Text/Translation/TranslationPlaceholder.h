#pragma once

#include "App/Kit/Chrome/ChromeSurfaceView.h"

#include <QString>

#include <optional>

class QLabel;

namespace vistrel {

// The framed box that stands where no translation is shown: a title (the status, or what the
// panel offers) and, below it, an optional message.
class TranslationPlaceholder final : public ChromeSurfaceView {
    Q_OBJECT

public:
    explicit TranslationPlaceholder(QWidget* parent = nullptr);

    // The tool tip of the title is the status detail when there is one, else the title.
    void show(const QString& title, const std::optional<QString>& message,
              const std::optional<QString>& detail);

    QLabel* title() const { return m_title; }
    QLabel* message() const { return m_message; }

private:
    QLabel* m_title;
    QLabel* m_message;
};

} // namespace vistrel
