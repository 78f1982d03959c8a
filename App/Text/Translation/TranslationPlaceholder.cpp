#include "App/Text/Translation/TranslationPlaceholder.h"

#include "App/Kit/Chrome/ChromeFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vistrel {

namespace {

constexpr int titleLines = 4;

QLabel* placeholderLabel(double size, QFont::Weight weight) {
    auto* label = new QLabel;
    label->setFont(ChromeFont::interface(size, weight));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

} // namespace

TranslationPlaceholder::TranslationPlaceholder(QWidget* parent)
    : ChromeSurfaceView(Kind::context, parent)
    , m_title(placeholderLabel(14, QFont::Medium))
    , m_message(placeholderLabel(12, QFont::Normal)) {
    setDrawsBorder(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * titleLines);
    m_title->setObjectName(QStringLiteral("text.translation.status"));
    m_message->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addStretch(1);
}

void TranslationPlaceholder::show(const QString& title, const std::optional<QString>& message,
                                  const std::optional<QString>& detail) {
    m_title->setText(title);
    m_title->setToolTip(detail.value_or(title));
    m_title->setAccessibleName(title);
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
}

} // namespace vistrel
