#pragma once

// Annotation styles saved under a title, in "annotation-styles.json" of a folder the owner
// chooses:
//
//     auto presets = AnnotationStylePresets::open(folder);
//     const auto id = co_await (*presets)->save(QStringLiteral("Red arrow"), style, std::nullopt);
//
// An actor: operations run one at a time. The file is the only state, read again by every
// operation; a damaged or foreign file is never repaired and blocks every operation until it
// is fixed or removed. Share one store per folder.

#include "VistrelKit/Editing/AnnotationStyle.h"
#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/SerialExecutor.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vistrel {

struct AnnotationStylePreset {
    QUuid id;
    QString title; // trimmed, 1 to 120 characters
    AnnotationStyle style;

    bool operator==(const AnnotationStylePreset&) const = default;
};

class AnnotationStylePresets {
public:
    using Failure = std::variant<DocumentFailure, ImageFailure, FileError, JsonError>;

    static constexpr qint64 maximumFileBytes = 524'288;
    static constexpr int maximumPresets = 64;
    static constexpr qsizetype maximumTitleCharacters = 120;

    // Creates the folder when nothing is there; refuses anything but a folder.
    static Result<std::unique_ptr<AnnotationStylePresets>, Failure> open(const QString& root);

    Task<Result<std::vector<AnnotationStylePreset>, Failure>> list();
    // Appends a new preset, or replaces the one with the id in place; a full list (64) or an
    // unknown id to replace is refused and nothing is written.
    Task<Result<QUuid, Failure>> save(QString title, AnnotationStyle style,
                                      std::optional<QUuid> replacing);
    // Removing an id that is not saved changes nothing.
    Task<Result<void, Failure>> remove(QUuid id);

private:
    explicit AnnotationStylePresets(QString root);

    QString filePath() const;
    Result<std::vector<AnnotationStylePreset>, Failure> read() const;
    Result<void, Failure> publish(const std::vector<AnnotationStylePreset>& presets) const;

    const QString m_root;
    SerialExecutor m_executor;
};

} // namespace vistrel
