#pragma once

#include "App/Shell/ShellGuides.h"

#include "VistrelKit/Guides/GuideEditingSession.h"
#include "VistrelKit/Guides/GuidePackageError.h"

#include <memory>

namespace vistrel {

// The shell's guide over the editing session.
class GuideSessionBridge final : public GuideSession {
public:
    explicit GuideSessionBridge(std::unique_ptr<GuideEditingSession> session);

    QUuid id() const override;
    void append(const RenderSnapshot& snapshot) override;
    std::unique_ptr<GuideSession> renewed() const override;

    GuideEditingSession& session() { return *m_session; }
    // The editing session for the guide's window, which owns it from then on.
    std::unique_ptr<GuideEditingSession> takeSession() { return std::move(m_session); }
    const GuideEditingSession& session() const { return *m_session; }
    // The current guide for background work; throws GuideError.
    GuideSnapshot snapshot() const;

private:
    std::unique_ptr<GuideEditingSession> m_session;
};

// The shell's error for a refused guide operation.
GuideError shellGuideError(const GuidePackageError& error);

} // namespace vistrel
