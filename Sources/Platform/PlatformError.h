#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <string>

namespace vistrel {

// An error of a platform layer or of one of the application's own error domains: a domain, a
// code, a description for people and the error it came from, if any. Thrown as it is.
class PlatformError : public std::exception {
public:
    PlatformError(QString domain, int code, QString description,
                  std::shared_ptr<const PlatformError> underlying = nullptr);

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString& description() const { return m_description; }
    // The error this one wraps; none at the end of the chain.
    const PlatformError* underlying() const { return m_underlying.get(); }

    const char* what() const noexcept override;

    bool operator==(const PlatformError& other) const;

private:
    QString m_domain;
    int m_code;
    QString m_description;
    std::shared_ptr<const PlatformError> m_underlying;
    std::string m_what;
};

} // namespace vistrel
