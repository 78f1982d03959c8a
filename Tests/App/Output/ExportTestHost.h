#pragma once

// A shot and workspace for the export window, kept in memory: a real session, a file writer
// into real files and counters of what the window asked for.

#include "App/Output/Export/ImageExportHost.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/ImageOutput/RenderCacheSource.h"

#include <QColorSpace>
#include <QImage>

namespace vistrel::testing {

inline RenderSnapshot exportFixture(int width = 800, int height = 600,
                                    const QString& title = QStringLiteral("Export fixture")) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setColorSpace(QColorSpace::SRgb);
    image.fill(QColor(40, 120, 200));
    ShotDocument document =
        ShotDocument::make(QUuid::createUuid(), title, PixelSize{width, height});
    return RenderSnapshot(ImageAsset::fromImage(image, QUuid::createUuid()).value(), document,
                          DocumentAssets::empty());
}

class ExportTestHost final : public ImageExportHost {
public:
    explicit ExportTestHost(const RenderSnapshot& shot)
        : session(std::make_shared<DocumentSession>(shot.asset(), shot.document(), shot.assets())) {
    }

    bool hasShot() const override { return shotExists && !closed; }
    bool hasWorkspace() const override { return workspaceExists; }
    std::optional<RenderSnapshot> composedSnapshot() override {
        return hasShot() ? std::optional(session->snapshot()) : std::nullopt;
    }
    bool commit(const EditState& edits, const DocumentAssets& adding) override {
        return session->commit(edits, adding);
    }
    RenderedPNGSourcePointer cache() const override { return renderCache; }
    PNGFileExports* fileExports() override { return workspaceExists ? &exports : nullptr; }
    OutputFolderPreferences* outputFolders() override { return folders.get(); }
    std::shared_ptr<DocumentReference> hold() override { return nullptr; }
    void reportOutputFailure(const QString& message) override { failures.push_back(message); }
    bool savesAndCloses() const override { return saveAndClose; }
    std::optional<QString> presetRoot() const override { return std::nullopt; }
    void showExportSuccess() override { ++successes; }
    void closeShot() override { closed = true; }

    std::shared_ptr<DocumentSession> session;
    std::shared_ptr<RenderCacheSource> renderCache = std::make_shared<RenderCacheSource>();
    PNGFileExports exports;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    std::shared_ptr<OutputFolderPreferences> folders = OutputFolderPreferences::make(defaults);
    bool shotExists = true;
    bool workspaceExists = true;
    bool saveAndClose = false;
    bool closed = false;
    int successes = 0;
    std::vector<QString> failures;
};

} // namespace vistrel::testing
