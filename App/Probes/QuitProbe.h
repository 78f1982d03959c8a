#pragma once

#include "App/Probes/QuitProbeFolder.h"
#include "App/Shell/ShellQuitProbe.h"
#include "App/Shot/ShotWorkspace.h"

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QByteArray>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

class ShotController;

// What the three quit probes share. A probe opens one hidden shot of a generated image in its
// private workspace, starts an output of it that it keeps pending, commits a newer edit,
// records what it expects (marker files and the request record, also printed) and then asks the
// application to quit: the quit sequence itself has to wait for the output and store the newer
// edit. The tool that launched the process judges the markers once it has ended.
class QuitProbe : public ShellQuitProbe {
public:
    // Where the records go and how the process ends; tests catch both.
    struct Ending {
        std::function<void(const QByteArray&)> print;
        std::function<void(int status)> exit;
        // Standard output through write(2), and an exit on the spot: a failure may come while
        // the quit sequence runs, and nothing of it may end the process differently.
        static Ending process();
    };

    ~QuitProbe() override;

    std::shared_ptr<ShellShotWorkspace> makeWorkspace() final;
    Task<void> run(std::shared_ptr<ShellShotWorkspace> workspace,
                   std::function<void()> requestQuit) final;
    void fail(const QString& error) final;

    const std::optional<QuitProbeFolder>& root() const { return m_root; }

    // What every probe's shot is: the crop of the first edit and of the newer one.
    static constexpr PixelRect firstCrop{10, 20, 800, 500};
    static constexpr PixelRect secondCrop{10, 20, 600, 400};

protected:
    struct Identity {
        // Of the folder: "Vistrel-QuitPNG-" and so on.
        QString folderPrefix;
        QString title;
        // The invisibility check's failure.
        QString invisibilityError;
        // Whether `root` is known before its folder exists (the folder error then names it).
        bool namesRootFirst = false;
    };

    // The open shot whose output is pending.
    struct Shot {
        QPointer<ShotWorkspace> workspace;
        QPointer<ShotController> controller;
        std::shared_ptr<DocumentSession> session;
    };

    QuitProbe(Identity identity, Ending ending);

    // The services of the private workspace beyond its store and rendering.
    virtual void addServices(ShotWorkspaceServices& services) = 0;
    // Writes "expected.png", starts the output and returns once it is pending, with the
    // revision of the snapshot handed to it.
    virtual Task<std::uint64_t> startPendingOutput(const Shot& shot) = 0;
    // The probe's own keys of the request record, made once the newer edit is committed.
    virtual Json requestKeys(const Shot& shot) = 0;
    // In the block that asks to quit, after the invisibility check: the probe's own check and
    // "native-quit-request.json".
    virtual void beforeQuit(const Shot& shot) = 0;

    // Throws the probe's invisibility error unless the application is prohibited, inactive and
    // shows no window.
    void requireInvisible() const;
    // Runs a step of a callback; what it throws ends the probe.
    void guarded(const std::function<void()>& step);
    // The sleep between two looks at a pending state.
    static Task<void> pause();
    const QuitProbeFolder& folder() const { return *m_root; }

    struct Visibility {
        bool active = false;
        int visibleWindows = 0;
    };
    static Visibility visibility();

    // Starts a task of the probe's own (the quit block, a delayed release); it ends with the
    // probe and must not touch the probe once cancelled.
    void spawn(Task<void> task) { m_tasks.spawn(std::move(task)); }

private:
    Task<void> body(std::shared_ptr<ShellShotWorkspace> installed,
                    std::function<void()> requestQuit);
    Task<void> requestQuitSoon(Shot shot, std::function<void()> requestQuit);
    Shot openFixtureShot(ShotWorkspace& workspace);

    const Identity m_identity;
    const Ending m_ending;
    std::optional<QuitProbeFolder> m_root;
    bool m_failed = false;
    // Last, so that its tasks are cancelled before anything they use goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
