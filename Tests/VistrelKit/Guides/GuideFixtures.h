#pragma once

// Step images and guides of them for the guide tests.

#include "VistrelKit/Document/DocumentFixtures.h"
#include "VistrelKit/Guides/GuideEditingSession.h"
#include "VistrelKit/Guides/GuideSnapshot.h"

#include <QColor>

#include <gtest/gtest.h>

namespace vistrel::testing {

// A shot of one colour, stored as PNG bytes as a library shot is.
inline RenderSnapshot stepImage(int width = 40, int height = 30, QColor fill = Qt::darkCyan,
                                const QString& title = QStringLiteral("Shot")) {
    return RenderSnapshot(
        ImageAsset::fromArchivedPngData(encodedPng(width, height, fill), 64).value(),
        ShotDocument::make(QUuid::createUuid(), title, {width, height}), DocumentAssets());
}

inline GuideStep stepOf(const QUuid& resourceID, const QString& title = {},
                        const QString& body = {}) {
    return GuideStep{QUuid::createUuid(), resourceID, title, body};
}

// A guide of `count` steps, each with an image of its own.
inline GuideSnapshot guideOf(int count, const QString& title = QStringLiteral("Guide"),
                             GuideDocument::Theme theme = GuideDocument::Theme::light,
                             const QString& body = {}) {
    GuideResources resources;
    std::vector<GuideStep> steps;
    for (int index = 0; index < count; ++index) {
        const QUuid resource = QUuid::createUuid();
        resources.insert(resource, stepImage(40 + index, 30, QColor(20 * index, 90, 160)));
        steps.push_back(stepOf(resource, QStringLiteral("Step %1").arg(index + 1), body));
    }
    return GuideSnapshot::make(GuideDocument::make(QUuid::createUuid(), title, theme, steps),
                               resources)
        .value();
}

} // namespace vistrel::testing
