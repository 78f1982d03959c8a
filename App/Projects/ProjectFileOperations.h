#pragma once

#include "App/Projects/ProjectFileAccess.h"
#include "App/Projects/ProjectWorkspace.h"

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Projects/ProjectPackage.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vistrel {

// Why a project request failed: the text to show, or a cancellation, which shows nothing.
struct ProjectRequestFailure {
    QString message;
    bool cancelled = false;
};

// The owner of project package file work: imports packages the user opens as new shots of the
// library and saves shots as packages, imports one after the other and exports one after the
// other, each request's document held while it works and its completion called exactly once on
// the main thread. At quit it stops taking requests, cancels the imports, lets accepted exports
// finish and hands over the messages of those that failed after quitting began. Main thread.
class ProjectFileOperations {
public:
    // Requests of each kind queued or running at once.
    static constexpr std::size_t requestLimit = 16;

    using OpenCompletion = std::function<void(Result<QUuid, ProjectRequestFailure>)>;
    using SaveCompletion =
        std::function<void(Result<ProjectPackage::Exported, ProjectRequestFailure>)>;

    explicit ProjectFileOperations(ProjectFileAccess access = ProjectFileAccess::system());
    ProjectFileOperations(const ProjectFileOperations&) = delete;
    ProjectFileOperations& operator=(const ProjectFileOperations&) = delete;
    ~ProjectFileOperations();

    // Imports the package into the workspace's library; `mayPresent` is asked once, after the
    // shot is stored, whether its window may open. False, with no completion, when refused.
    bool open(QUrl package, ProjectWorkspace& workspace, std::function<bool()> mayPresent,
              OpenCompletion completion);
    // Saves the shot as a package, with its stored text when asked. False, with no completion,
    // when refused.
    bool save(RenderSnapshot snapshot, QUrl destination, bool includeStoredText,
              ProjectWorkspace& workspace, SaveCompletion completion);

    // Stops taking requests and cancels the imports; exports go on. Once only.
    void retire();
    // Takes requests again after a quit was cancelled.
    void resume();
    // Retires, waits for every import and then every export, and returns the messages of the
    // exports that failed after retiring.
    Task<QStringList> prepareToTerminate();

    bool isAccepting() const { return m_state->accepting; }
    std::size_t requestsInFlight() const {
        return m_state->imports.size() + m_state->exports.size();
    }

    // The built-in check that an export accepted before quitting is still written and that an
    // import is stored without a window when none may open. Runs hidden, over the caller's
    // private workspace and folder.
    static Task<std::map<QString, bool>>
    verifyPrivatePersistence(ProjectWorkspace& workspace, ImageAsset::Pointer asset, QString root);

private:
    struct State {
        bool accepting = true;
        std::map<QUuid, TaskHandle<void>> imports;
        std::map<QUuid, TaskHandle<void>> exports;
        std::optional<TaskHandle<void>> importTail;
        std::optional<TaskHandle<void>> exportTail;
        QStringList terminationFailures;
    };
    struct Import {
        QUuid token;
        std::optional<TaskHandle<void>> predecessor;
        QUrl package;
        std::function<bool()> mayPresent;
        OpenCompletion completion;
    };
    struct Export {
        QUuid token;
        std::shared_ptr<DocumentReference> hold;
        std::optional<TaskHandle<void>> predecessor;
        QUrl destination;
        bool includeStoredText = false;
        RenderSnapshot snapshot;
        SaveCompletion completion;
    };

    static Task<void> runImport(std::weak_ptr<State> state, ProjectFileAccess access,
                                ProjectWorkspace& workspace, Import request);
    static Task<void> runExport(std::weak_ptr<State> state, ProjectFileAccess access,
                                ProjectWorkspace& workspace, Export request);
    static Task<Result<QUuid, ProjectRequestFailure>>
    importPackage(std::weak_ptr<State> state, ProjectWorkspace& workspace, Import& request);
    static Task<Result<ProjectPackage::Exported, ProjectRequestFailure>>
    writeExport(std::weak_ptr<State> state, ProjectFileAccess access, ProjectWorkspace& workspace,
                Export& request);

    const ProjectFileAccess m_access;
    const std::shared_ptr<State> m_state = std::make_shared<State>();
    // Last: its tasks end before the state they update.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
