#include "App/Shell/GuideSessionBridge.h"

namespace vistrel {

GuideError shellGuideError(const GuidePackageError& error) {
    if (const auto* guide = std::get_if<GuideFailure>(&error)) {
        switch (*guide) {
        case GuideFailure::invalid:
            return GuideError(GuideError::Kind::invalid);
        case GuideFailure::capacity:
            return GuideError(GuideError::Kind::capacity);
        case GuideFailure::unsupportedVersion:
            return GuideError(GuideError::Kind::unsupportedVersion);
        }
    }
    return GuideError(GuideError::Kind::other, errorDescription(error));
}

GuideSessionBridge::GuideSessionBridge(std::unique_ptr<GuideEditingSession> session)
    : m_session(std::move(session)) {
}

QUuid GuideSessionBridge::id() const {
    return m_session->document().id;
}

void GuideSessionBridge::append(const RenderSnapshot& snapshot) {
    if (auto appended = m_session->append(snapshot); !appended)
        throw shellGuideError(appended.error());
}

GuideSnapshot GuideSessionBridge::snapshot() const {
    auto taken = m_session->snapshot();
    if (!taken)
        throw shellGuideError(guidePackageError(taken.error()));
    return std::move(taken).value();
}

std::unique_ptr<GuideSession> GuideSessionBridge::renewed() const {
    const GuideSnapshot current = snapshot();
    GuideDocument document = current.document();
    document.version = GuideDocument::currentVersion;
    document.id = QUuid::createUuid();
    auto renewed = GuideSnapshot::make(document, current.resources());
    if (!renewed)
        throw shellGuideError(guidePackageError(renewed.error()));
    return std::make_unique<GuideSessionBridge>(std::make_unique<GuideEditingSession>(*renewed));
}

} // namespace vistrel
