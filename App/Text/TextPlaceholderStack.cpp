#include "App/Text/TextPlaceholderStack.h"

namespace vistrel {

TextPlaceholderStack::TextPlaceholderStack(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace vistrel
