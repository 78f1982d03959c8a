#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

namespace vistrel {

// A picture carried inline in an image annotation. Every value holds one complete still PNG of
// 33 to 16,000,000 bytes, sides of 1 to 8,192 pixels and at most 16,000,000 pixels, its size as
// the PNG declares it, and the SHA-256 of its bytes; it is made only through make() or
// fromJson(). The pixels are never decoded to build one.
class AnnotationImage {
public:
    static constexpr qsizetype maximumBytes = 16'000'000;
    static constexpr std::int64_t maximumSide = 8'192;
    static constexpr std::int64_t maximumPixels = 16'000'000;

    // Throws CancellationError when the running task is cancelled.
    static Result<AnnotationImage, DocumentFailure> make(const QByteArray& pngData,
                                                         const QUuid& id);

    const QUuid& id() const { return m_id; }
    const QByteArray& pngData() const { return m_pngData; }
    PixelSize pixelSize() const { return m_pixelSize; }
    // 64 lower-case hexadecimal digits; not stored, always computed from the bytes.
    const QString& contentIdentity() const { return m_contentIdentity; }

    // Inspects the bytes again: the picture unchanged when they still declare its size.
    Result<AnnotationImage, DocumentFailure> validated() const;

    // Keys "id", "pngData" (Base64) and "pixelSize", all required. Reading inspects the bytes
    // and throws DocumentInvalidError when they break the rules above or declare another size.
    OrderedJson toJson() const;
    static AnnotationImage fromJson(const OrderedJson& json);

    bool operator==(const AnnotationImage&) const = default;

private:
    AnnotationImage(const QUuid& id, QByteArray pngData, PixelSize pixelSize,
                    QString contentIdentity);

    QUuid m_id;
    QByteArray m_pngData;
    PixelSize m_pixelSize;
    QString m_contentIdentity;
};

} // namespace vistrel
