#pragma once

#include "VistrelKit/Library/LibraryFailures.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QString>

#include <exception>
#include <variant>

namespace vistrel {

// Why an automation request was refused or failed: the automation's own failures, or a region
// preset outside its limits.
struct AutomationRefusal {
    std::variant<AutomationFailure, DocumentFailure> reason;

    AutomationRefusal(AutomationFailure failure)
        : reason(failure) {}
    AutomationRefusal(DocumentFailure failure)
        : reason(failure) {}

    const QString& description() const;
    bool operator==(const AutomationRefusal&) const = default;
};

// Thrown by the automation handler; the router answers it as a failed response with its text.
class AutomationError : public std::exception {
public:
    explicit AutomationError(AutomationRefusal refusal)
        : m_refusal(refusal)
        , m_bytes(refusal.description().toUtf8()) {}
    const AutomationRefusal& refusal() const { return m_refusal; }
    const QString& description() const { return m_refusal.description(); }
    const char* what() const noexcept override { return m_bytes.constData(); }

private:
    AutomationRefusal m_refusal;
    QByteArray m_bytes;
};

} // namespace vistrel
