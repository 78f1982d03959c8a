#include "App/Kit/Chrome/ChromeEnvironment.h"

namespace vistrel {

namespace {
constexpr int mediumAnnouncementPriority = 50;
}

ChromeEnvironment& ChromeEnvironment::shared() {
    static ChromeEnvironment* const environment = new ChromeEnvironment;
    return *environment;
}

void ChromeEnvironment::setAppearance(Appearance appearance) {
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    emit appearanceChanged();
}

void ChromeEnvironment::setOptions(const AccessibilityDisplayOptions& options) {
    if (options == m_options)
        return;
    m_options = options;
    emit accessibilityOptionsChanged();
}

void ChromeEnvironment::announce(const QString& text) {
    if (m_interfaceProhibited)
        return;
    emit announcementRequested(text, mediumAnnouncementPriority);
}

} // namespace vistrel
