#pragma once

#include <QString>

#include <optional>

namespace vistrel {

// A text compared as Unicode compares it: canonically equivalent texts are equal. Its NFC form
// is computed once, by the first comparison that needs it, so a long text that is compared on
// every redraw is not normalised every time.
class CanonicalString {
public:
    CanonicalString() = default;
    explicit CanonicalString(QString text)
        : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }

    bool isEquivalent(const CanonicalString& other) const {
        return m_text == other.m_text || normalized() == other.normalized();
    }
    bool isEquivalent(const QString& other) const {
        return m_text == other || normalized() == other.normalized(QString::NormalizationForm_C);
    }

private:
    const QString& normalized() const {
        if (!m_normalized)
            m_normalized = m_text.normalized(QString::NormalizationForm_C);
        return *m_normalized;
    }

    QString m_text;
    mutable std::optional<QString> m_normalized;
};

} // namespace vistrel
