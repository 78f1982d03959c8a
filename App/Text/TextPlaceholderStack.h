#pragma once

#include <QWidget>

namespace vistrel {

// The title and message shown over the text while there is none. Clicks go through it to the
// text view beneath.
class TextPlaceholderStack final : public QWidget {
    Q_OBJECT

public:
    explicit TextPlaceholderStack(QWidget* parent = nullptr);
};

} // namespace vistrel
