#pragma once

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Values/ClipFailure.h"
#include "VistrelKit/Values/DescribedError.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace vistrel {

// An error of the clip side as the user sees it: a domain ("Vistrel.Clip",
// "Vistrel.ClipCheckpoint", "Vistrel.ClipTrim"), a code and the text. A failure of the store or
// of the media keeps its cause, so that callers can tell a full export queue from the rest.
class ClipError : public DescribedError {
public:
    inline static const QString clipDomain = QStringLiteral("Vistrel.Clip");
    inline static const QString checkpointDomain = QStringLiteral("Vistrel.ClipCheckpoint");
    inline static const QString trimDomain = QStringLiteral("Vistrel.ClipTrim");
    inline static const QString storeDomain = QStringLiteral("Vistrel.ClipStore");

    ClipError(QString domain, QString description, int code = 1);
    explicit ClipError(ClipWorkError cause);
    explicit ClipError(ClipFailure failure);

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const std::optional<ClipWorkError>& cause() const { return m_cause; }
    // The clip failure the cause holds, when it is one.
    std::optional<ClipFailure> failure() const;

private:
    QString m_domain;
    int m_code = 1;
    std::optional<ClipWorkError> m_cause;
};

// The text shown for any error the clip side passes on.
QString clipErrorDescription(const std::exception_ptr& error);
// The error as the clip windows show it: a ClipError stays itself, any other becomes one of
// "Vistrel.Clip" with its text.
ClipError clipError(const std::exception_ptr& error);

} // namespace vistrel
