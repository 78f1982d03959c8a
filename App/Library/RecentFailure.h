#pragma once

#include "VistrelKit/Library/LibraryFailures.h"
#include "VistrelKit/Library/LocalSearchIndex.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace vistrel {

// A failure of the library window's work with the text its note line shows; the search
// index's own failure rides along, so that a damaged index can be rebuilt.
class RecentFailure : public std::exception {
public:
    explicit RecentFailure(QString description,
                           std::optional<LocalSearchFailure> searchFailure = std::nullopt)
        : m_description(std::move(description))
        , m_searchFailure(std::move(searchFailure))
        , m_bytes(m_description.toUtf8()) {}

    const QString& description() const { return m_description; }
    const std::optional<LocalSearchFailure>& searchFailure() const { return m_searchFailure; }
    const char* what() const noexcept override { return m_bytes.constData(); }

private:
    QString m_description;
    std::optional<LocalSearchFailure> m_searchFailure;
    QByteArray m_bytes;
};

// The text shown for any error the library's work passes on.
QString recentErrorDescription(const std::exception_ptr& error);
QString recentSearchOpenError(const LocalSearchOpenError& error);

} // namespace vistrel
