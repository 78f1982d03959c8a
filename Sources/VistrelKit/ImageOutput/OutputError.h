#pragma once

#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <QString>
#include <exception>

namespace vistrel {

// A failure of an output step with the localised text the user sees.
class OutputError : public std::exception {
public:
    explicit OutputError(QString message)
        : m_message(std::move(message))
        , m_bytes(m_message.toUtf8()) {}
    explicit OutputError(ImageFailure failure)
        : OutputError(errorDescription(failure)) {}
    explicit OutputError(DocumentFailure failure)
        : OutputError(errorDescription(failure)) {}

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_bytes.constData(); }

private:
    QString m_message;
    QByteArray m_bytes;
};

// The text to show for what a task threw.
QString errorMessage(const std::exception_ptr& error);
bool isCancellation(const std::exception_ptr& error);

} // namespace vistrel
