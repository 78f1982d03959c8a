#include "Platform/PlatformError.h"

namespace vistrel {

PlatformError::PlatformError(QString domain, int code, QString description,
                             std::shared_ptr<const PlatformError> underlying)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description))
    , m_underlying(std::move(underlying))
    , m_what(
          QStringLiteral("%1 %2: %3").arg(m_domain).arg(m_code).arg(m_description).toStdString()) {
}

const char* PlatformError::what() const noexcept {
    return m_what.c_str();
}

bool PlatformError::operator==(const PlatformError& other) const {
    if (m_domain != other.m_domain || m_code != other.m_code ||
        m_description != other.m_description)
        return false;
    if (!m_underlying || !other.m_underlying)
        return !m_underlying && !other.m_underlying;
    return *m_underlying == *other.m_underlying;
}

} // namespace vistrel
