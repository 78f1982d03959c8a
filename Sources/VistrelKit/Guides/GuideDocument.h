#pragma once

// A guide: a titled, themed sequence of steps, each naming its image by a resource id. A plain
// value; it is the unit of undo, the payload of a guide package's manifest and the renderer's
// input.

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Guides/GuideFailure.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel {

struct GuideStep {
    QUuid id;
    QUuid resourceID;
    QString title; // empty: the page shows the step number
    QString body;

    // Texts compare under canonical equivalence.
    bool operator==(const GuideStep& other) const;
};

struct GuideDocument {
    enum class Theme { light, dark };
    static constexpr std::array allThemes{Theme::light, Theme::dark};
    static QString rawValue(Theme theme);
    static std::optional<Theme> themeFromRawValue(const QString& raw);

    static constexpr std::int64_t currentVersion = 1;
    static constexpr qsizetype maximumSteps = 64;
    static constexpr qsizetype maximumTitleCharacters = 100;
    static constexpr qsizetype maximumTitleBytes = 1'024;
    static constexpr qsizetype maximumBodyCharacters = 600;
    static constexpr qsizetype maximumBodyBytes = 4'096;
    static constexpr qsizetype maximumBodyLines = 12;

    static GuideDocument make(const QUuid& id, const QString& title, Theme theme,
                              std::vector<GuideStep> steps);

    std::int64_t version = currentVersion;
    QUuid id;
    QString title;
    Theme theme = Theme::light;
    std::vector<GuideStep> steps;

    // The document unchanged, or unsupportedVersion for any version but 1 (before every other
    // rule), or invalid.
    Result<GuideDocument, GuideFailure> validated() const;

    bool operator==(const GuideDocument& other) const;

    // Keys in the record's order; decoding checks neither the version nor any limit.
    OrderedJson toJson() const;
    static GuideDocument fromJson(const OrderedJson& json); // throws JsonDecodeError
};

// The pieces of a body cut at every line separator (U+000A to U+000D, U+0085, U+2028, U+2029),
// each separator on its own.
qsizetype guideBodyLineCount(const QString& body);

} // namespace vistrel
