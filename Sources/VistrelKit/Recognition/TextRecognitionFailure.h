#pragma once

#include <QString>
#include <QStringList>

namespace vistrel {

// Why a recognition was refused before any pixel was read.
struct TextRecognitionFailure {
    // None of the requested languages is supported: the languages exactly as configured.
    QStringList unsupportedLanguages;

    bool operator==(const TextRecognitionFailure&) const = default;
};

// The localised text shown for the failure.
const QString& errorDescription(const TextRecognitionFailure& failure);

} // namespace vistrel
