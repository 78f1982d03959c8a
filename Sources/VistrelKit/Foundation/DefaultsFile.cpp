#include "VistrelKit/Foundation/DefaultsFile.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace vistrel::DefaultsFile {

namespace {

constexpr std::int64_t fileVersion = 1;
constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

// Each level of a value is an object naming its kind around its content, inside the file's
// "values"; a list adds one more. The decoder holds the exact limit.
constexpr int maximumFileDepth = 2 * UserDefaultsValue::maximumNesting + 4;

// None when the file is damaged.
std::optional<Contents> decode(QByteArrayView bytes) {
    // Bounded while parsing: a file of nested brackets must not cost memory in proportion.
    const auto parsed = JsonText::parse(bytes, maximumFileDepth);
    if (!parsed)
        return std::nullopt;
    auto contents = decodeJson([&] {
        const std::int64_t version = readInt64(requiredField(*parsed, "version"));
        if (version > fileVersion)
            return Contents{{}, UserDefaultsFailure::unsupportedVersion};
        if (version < fileVersion)
            throw JsonDecodeError("unknown version");
        return Contents{UserDefaultsValue::objectFromJson(requiredField(*parsed, "values")),
                        std::nullopt};
    });
    return contents ? std::optional(std::move(contents).value()) : std::nullopt;
}

// Keeps a damaged file for the user to inspect (replacing an older damaged copy); a file that
// cannot be moved aside is left and never overwritten.
Contents setAside(const QString& filePath) {
    const QByteArray from = QFile::encodeName(filePath);
    const QByteArray to = QFile::encodeName(filePath + QStringLiteral(".corrupt"));
    if (std::rename(from.constData(), to.constData()) != 0)
        return {{}, UserDefaultsFailure::unreadable};
    return {};
}

} // namespace

Contents load(const QString& filePath) {
    const auto bytes =
        FileIO::readBounded(filePath, maximumFileBytes, FileIO::SymbolicLink::followed);
    if (!bytes) {
        const FileError& error = bytes.error();
        // No file yet, or a path on which none can exist: nothing to keep.
        if (error.failure == FileFailure::cannotOpen &&
            (error.code == ENOENT || error.code == ENOTDIR))
            return {};
        if (error.failure == FileFailure::unexpectedSize)
            return setAside(filePath);
        return {{}, UserDefaultsFailure::unreadable};
    }
    auto contents = decode(*bytes);
    return contents ? *std::move(contents) : setAside(filePath);
}

Result<QByteArray, UserDefaultsError> encode(const UserDefaultsObject& values) {
    // Written deeper, the file would be set aside as damaged when it is next read.
    const bool readable = std::all_of(values.begin(), values.end(), [](const auto& entry) {
        return entry.second.nestsAtMost(UserDefaultsValue::maximumNesting);
    });
    if (!readable)
        return failure(UserDefaultsError{UserDefaultsFailure::invalidValue});
    const Json file = {{"version", fileVersion},
                       {"values", UserDefaultsValue::objectToJson(values)}};
    auto bytes = JsonText::serialize(file);
    if (!bytes)
        return failure(UserDefaultsError{UserDefaultsFailure::invalidValue});
    if (bytes->size() > maximumFileBytes)
        return failure(UserDefaultsError{UserDefaultsFailure::tooLarge});
    return *std::move(bytes);
}

} // namespace vistrel::DefaultsFile
