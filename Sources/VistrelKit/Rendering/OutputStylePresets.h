#pragma once

// The output styles a user saves under a title, in one folder: "styles.json" lists them and
// "assets/<digest>.png" holds their background pictures, one file per picture however many
// styles use it.
//
//     auto presets = OutputStylePresets::open(folder);               // creates the folder
//     const auto id = co_await (*presets)->save(title, style, assets, std::nullopt);
//     const auto saved = co_await (*presets)->load(*id);             // style and its picture
//
// An actor: its operations run one at a time, each whole. It keeps no copy of the index: every
// operation reads and checks "styles.json" again, so an index that cannot be read blocks
// every operation until it is repaired or removed, and a missing one is an empty store.

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Output/OutputStyle.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/SerialExecutor.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Values/DocumentAssets.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vistrel {

// One saved style as the index lists it.
struct OutputStylePresetSummary {
    QUuid id;
    QString title; // trimmed, 1 to 120 characters
    OutputStyle style;

    bool operator==(const OutputStylePresetSummary&) const = default;
};

// A saved style ready to apply, with the picture its frame names.
struct OutputStylePreset {
    QUuid id;
    QString title;
    OutputStyle style;
    DocumentAssets assets;

    bool operator==(const OutputStylePreset&) const = default;
};

class OutputStylePresets {
public:
    // A broken rule of the format or the limits (invalid; a foreign schema version is
    // unsupportedVersion), a picture, the file system, or JSON that does not parse.
    using Failure = std::variant<DocumentFailure, ImageFailure, FileError, JsonError>;

    static constexpr qint64 maximumIndexBytes = 131'072;
    static constexpr int maximumPresets = 32;
    static constexpr qsizetype maximumTitleCharacters = 120;
    static constexpr std::int64_t maximumAssetBytes = 128'000'000;

    // Creates the folder when nothing is there; refuses anything but a folder (a link too).
    static Result<std::unique_ptr<OutputStylePresets>, Failure> open(const QString& root);

    const QString& root() const { return m_root; }

    Task<Result<std::vector<OutputStylePresetSummary>, Failure>> list();
    Task<Result<OutputStylePreset, Failure>> load(QUuid id);
    // Saves a new style at the end, or replaces the one with the id in place; the picture the
    // frame names is written from `assets` before the index that names it.
    Task<Result<QUuid, Failure>> save(QString title, OutputStyle style, DocumentAssets assets,
                                      std::optional<QUuid> replacing);
    // Removing an id that is not saved changes nothing.
    Task<Result<void, Failure>> remove(QUuid id);

private:
    struct Index {
        std::int64_t schemaVersion = 1;
        std::vector<OutputStylePresetSummary> presets;
    };

    explicit OutputStylePresets(QString root);

    QString indexPath() const;
    Result<Index, Failure> read() const;
    Result<void, Failure> publish(const Index& index) const;

    const QString m_root;
    SerialExecutor m_executor;
};

} // namespace vistrel
