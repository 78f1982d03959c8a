#pragma once

#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Document/ThumbnailRequests.h"
#include "VistrelKit/Foundation/FileError.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <variant>

namespace vistrel {

// The library's shot thumbnails, queued and cached by what they show.
class DocumentThumbnails {
public:
    // Validating, reading and rendering a shot can fail in these ways.
    using Failure = std::variant<ImageFailure, DocumentFailure, FileError>;
    using Thumbnail = Result<QImage, Failure>;
    // The document store's thumbnail of a validated document.
    using Generate = std::function<Task<Thumbnail>(ShotDocument)>;

    // What a thumbnail shows: title, dates, the kept flag and the trash date reach it only
    // through the revision, which the store advances on every change.
    class Identity {
    public:
        explicit Identity(ShotDocument document)
            : m_document(std::move(document)) {}

        const ShotDocument& document() const { return m_document; }

        bool operator==(const Identity& other) const;

    private:
        ShotDocument m_document;
    };

    static constexpr int defaultMaxConcurrent = 2;
    static constexpr std::int64_t defaultByteLimit = 16'777'216;

    // The production queue over the store's thumbnail operation.
    explicit DocumentThumbnails(Generate generate);
    DocumentThumbnails(int maxConcurrent, std::int64_t byteLimit, Generate generate);

    // Throws CancellationError when the caller is cancelled; an invalid document fails before
    // anything is queued.
    Task<Thumbnail> image(ShotDocument document);

    Task<ThumbnailStatistics> statistics() const;

private:
    ThumbnailRequests<ShotDocument, Identity, Failure> m_requests;
};

size_t qHash(const DocumentThumbnails::Identity& identity, size_t seed = 0);

} // namespace vistrel
