#pragma once

#include "App/Palette/CapturePaletteController.h"
#include "Platform/Session/SessionEvents.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::testing {

// A palette controller over an in-memory store and fake session events that records what it
// tells its owner, in order.
struct PaletteFixture {
    explicit PaletteFixture(std::optional<QByteArray> stored = std::nullopt,
                            bool microphoneSupported = true)
        : stored(std::move(stored)) {
        CapturePaletteController::Sources sources;
        sources.microphoneSupported = microphoneSupported;
        sources.sessionEvents = &events;
        sources.load = [this] { return this->stored; };
        sources.save = [this](const QByteArray& data) {
            saves.push_back(data);
            calls.push_back("save");
        };
        controller = std::make_unique<CapturePaletteController>(std::move(sources));
        controller->onPresent = [this] { calls.push_back("present"); };
        controller->onExecute = [this](const CapturePalette::Configuration& configuration) {
            executed.push_back(configuration);
            calls.push_back("execute");
        };
        controller->onCancel = [this] { calls.push_back("cancel"); };
        controller->onInterrupted = [this] { calls.push_back("interrupted"); };
        controller->onError = [this](const CapturePalette::Failure& failure) {
            errors.push_back(failure);
            calls.push_back("error");
        };
    }

    CapturePalette::Configuration configuration() const {
        return controller->model().configuration();
    }

    SessionEvents events;
    std::optional<QByteArray> stored;
    std::vector<QByteArray> saves;
    std::vector<CapturePalette::Configuration> executed;
    std::vector<CapturePalette::Failure> errors;
    std::vector<std::string> calls;
    std::unique_ptr<CapturePaletteController> controller;
};

} // namespace vistrel::testing
