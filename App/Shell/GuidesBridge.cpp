#include "App/Shell/GuidesBridge.h"

#include "App/Shell/GuideSessionBridge.h"

#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Runtime/ThreadPool.h"

namespace vistrel {

namespace {

// A guide without its window: it keeps the guide written as its draft. The editor window
// takes its place once it exists.
class DraftOnlyGuideEditor final : public GuideEditor {
public:
    DraftOnlyGuideEditor(std::unique_ptr<GuideSession> session, ShellGuides& guides)
        : m_session(std::move(session))
        , m_guides(guides) {}

    QUuid id() const override { return m_session->id(); }
    QWidget* window() const override { return nullptr; }
    void bringForward() override {}
    void refresh() override {}
    void saveDraft() override { m_guides.submitDraft(*m_session); }
    void chooseExport() override {}

private:
    std::unique_ptr<GuideSession> m_session;
    ShellGuides& m_guides;
};

Task<Result<GuideSnapshot, GuidePackageError>> readOnDisk(QString path) {
    co_await resumeOn(ThreadPool::blockingIO());
    auto read = GuidePackage::read(QUrl::fromLocalFile(path));
    co_await resumeOnMainThread();
    co_return read;
}

} // namespace

GuidesBridge::GuidesBridge(QString guidesRoot)
    : m_files(std::make_shared<GuideFileOperations>(std::move(guidesRoot))) {
}

QString GuidesBridge::root() const {
    return m_files->root();
}

std::unique_ptr<GuideSession> GuidesBridge::makeGuide(const QString& title) {
    return std::make_unique<GuideSessionBridge>(std::make_unique<GuideEditingSession>(title));
}

Task<std::unique_ptr<GuideSession>> GuidesBridge::read(QString path) {
    const auto read = co_await readOnDisk(std::move(path));
    if (!read)
        throw shellGuideError(read.error());
    co_return std::make_unique<GuideSessionBridge>(std::make_unique<GuideEditingSession>(*read));
}

std::unique_ptr<GuideEditor> GuidesBridge::makeEditor(std::unique_ptr<GuideSession> session) {
    return std::make_unique<DraftOnlyGuideEditor>(std::move(session), *this);
}

bool GuidesBridge::submitDraft(const GuideSession& session) {
    const auto* guide = dynamic_cast<const GuideSessionBridge*>(&session);
    if (!guide)
        return false;
    try {
        // A failed draft's message is kept by the queue and shown at quit.
        return m_files->draft(guide->snapshot(), {});
    } catch (const GuideError&) {
        return false;
    }
}

void GuidesBridge::showLibrary(std::function<void(QString)>) {
    // The guide library window lists the drafts folder; it comes with the guide windows.
}

Task<QStringList> GuidesBridge::prepareToTerminate() {
    co_return co_await m_files->prepareToTerminate();
}

} // namespace vistrel
