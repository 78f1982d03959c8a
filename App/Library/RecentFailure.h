#pragma once

#include "VistrelKit/Library/LibraryFailures.h"
#include "VistrelKit/Library/LocalSearchIndex.h"
#include "VistrelKit/Values/DescribedError.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace vistrel {

// A failure of the library window's work with the text its note line shows; the search
// index's own failure rides along, so that a damaged index can be rebuilt.
class RecentFailure : public DescribedError {
public:
    explicit RecentFailure(QString description,
                           std::optional<LocalSearchFailure> searchFailure = std::nullopt)
        : DescribedError(std::move(description))
        , m_searchFailure(std::move(searchFailure)) {}

    const std::optional<LocalSearchFailure>& searchFailure() const { return m_searchFailure; }

private:
    std::optional<LocalSearchFailure> m_searchFailure;
};

// The text shown for any error the library's work passes on.
QString recentErrorDescription(const std::exception_ptr& error);
QString recentSearchOpenError(const LocalSearchOpenError& error);

} // namespace vistrel
