#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace vistrel {

// An error that carries the text the user reads; `what()` holds the same text in UTF-8 for logs.
class DescribedError : public std::exception {
public:
    explicit DescribedError(QString description)
        : m_description(std::move(description))
        , m_bytes(m_description.toUtf8()) {}

    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_bytes.constData(); }

private:
    QString m_description;
    QByteArray m_bytes;
};

} // namespace vistrel
