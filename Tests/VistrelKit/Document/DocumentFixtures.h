#pragma once

// Pictures, assets, annotations and cancelled tasks shared by the document model's tests.

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Values/DocumentAssets.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdint>
#include <stop_token>

namespace vistrel::testing {

// A real PNG, decodable by Qt.
inline QByteArray encodedPng(int width, int height, QColor fill = Qt::red) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray bigEndian(std::uint32_t value) {
    QByteArray bytes;
    for (int shift : {24, 16, 8, 0})
        bytes.append(char((value >> shift) & 0xFF));
    return bytes;
}

// The CRC-32 of PNG chunks, so that Qt's reader takes the headers of declared PNGs.
inline std::uint32_t crc32(QByteArrayView bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= std::uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void appendChunk(QByteArray& bytes, const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type, 4) + data;
    bytes.append(bigEndian(static_cast<std::uint32_t>(data.size())));
    bytes.append(typed);
    bytes.append(bigEndian(crc32(typed)));
}

// A PNG that declares any size without holding its pixels: enough for every check that reads
// only the header and the chunk layout. `imageData` fills the IDAT chunk, so different payloads
// give different digests and any total length.
inline QByteArray declaredPng(std::uint32_t width, std::uint32_t height,
                              const QByteArray& imageData = QByteArray(1, 'x'),
                              const QByteArray& beforeImageData = {}) {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    appendChunk(bytes, "IHDR",
                bigEndian(width) + bigEndian(height) + QByteArray("\x08\x06\0\0\0", 5));
    bytes.append(beforeImageData);
    appendChunk(bytes, "IDAT", imageData);
    appendChunk(bytes, "IEND", {});
    return bytes;
}

// The fixed overhead of declaredPng() around its image data.
inline constexpr qsizetype declaredPngOverhead = 8 + 25 + 12 + 12;

// A declared PNG of exactly `byteCount` bytes, distinct per `seed`.
inline QByteArray declaredPngOfLength(qsizetype byteCount, int seed = 0) {
    QByteArray data(byteCount - declaredPngOverhead, '\0');
    const QByteArray mark = QByteArray::number(seed);
    data.replace(0, mark.size(), mark);
    return declaredPng(4, 4, data);
}

inline DocumentAsset assetOf(const QByteArray& png, const QUuid& id = QUuid::createUuid()) {
    return DocumentAsset::make(png, id).value();
}

inline DocumentAssets setOf(const std::vector<DocumentAsset>& assets) {
    return DocumentAssets::make(assets).value();
}

// An annotation that passes every range check of the edits.
inline Annotation annotationOf(AnnotationKind kind,
                               std::vector<PixelPoint> points = {{10, 10}, {50, 40}}) {
    Annotation annotation(kind);
    annotation.points = std::move(points);
    annotation.lineWidth = 4;
    annotation.fontSize = 18;
    return annotation;
}

inline Annotation imageAnnotationOf(const DocumentAssetReference& reference) {
    Annotation annotation = annotationOf(AnnotationKind::image);
    annotation.imageReference = reference;
    return annotation;
}

// Makes this thread run as a task, cancelled from the start or once cancel() is called.
class TaskScope {
public:
    enum class Start { running, cancelled };

    explicit TaskScope(Start start = Start::cancelled)
        : m_token(m_source.get_token())
        , m_previous(detail::currentCancellation()) {
        detail::setCurrentCancellation(&m_token);
        if (start == Start::cancelled)
            cancel();
    }
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;
    ~TaskScope() { detail::setCurrentCancellation(m_previous); }

    // Safe from any thread.
    void cancel() { m_source.request_stop(); }

private:
    std::stop_source m_source;
    std::stop_token m_token;
    const std::stop_token* m_previous;
};

} // namespace vistrel::testing
