#include "App/Kit/Chrome/ChromeEnvironment.h"

#include "App/Kit/Chrome/Chrome.h"
#include "Platform/Desktop/DesktopAppearance.h"
#include "Platform/Desktop/DesktopCompositing.h"

#include <QGuiApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace vistrel {

namespace {

constexpr int mediumAnnouncementPriority = 50;
constexpr const char* pinnedAppearanceProperty = "vistrelAppearance";

} // namespace

// The platform widgets take the same colours as the kit's own.
QPalette ChromeEnvironment::palette(Appearance appearance) {
    QPalette palette = QGuiApplication::palette();
    const auto set = [&palette, appearance](QPalette::ColorRole role, const ChromeColor& token) {
        palette.setColor(QPalette::All, role, token.resolved(appearance));
    };
    set(QPalette::Window, Chrome::canvas());
    set(QPalette::WindowText, Chrome::text());
    set(QPalette::Base, Chrome::surface());
    set(QPalette::AlternateBase, Chrome::context());
    set(QPalette::Text, Chrome::text());
    set(QPalette::Button, Chrome::context());
    set(QPalette::ButtonText, Chrome::text());
    set(QPalette::PlaceholderText, Chrome::secondary());
    set(QPalette::ToolTipBase, Chrome::surface());
    set(QPalette::ToolTipText, Chrome::text());
    set(QPalette::Highlight, Chrome::linearIndigo());
    palette.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, Chrome::secondary().resolved(appearance));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     Chrome::secondary().resolved(appearance));
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     Chrome::secondary().resolved(appearance));
    return palette;
}

ChromeEnvironment& ChromeEnvironment::shared() {
    static ChromeEnvironment* const environment = new ChromeEnvironment;
    return *environment;
}

void ChromeEnvironment::setAppearance(Appearance appearance) {
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    if (qGuiApp)
        QGuiApplication::setPalette(palette(appearance));
    emit appearanceChanged();
}

void ChromeEnvironment::pinAppearance(QWidget* view, std::optional<Appearance> appearance) {
    view->setProperty(pinnedAppearanceProperty,
                      appearance ? QVariant(int(*appearance)) : QVariant());
    view->setPalette(appearance ? palette(*appearance) : QPalette());
    view->update();
}

Appearance ChromeEnvironment::appearance(const QWidget* view) {
    for (const QWidget* ancestor = view; ancestor; ancestor = ancestor->parentWidget()) {
        const QVariant pinned = ancestor->property(pinnedAppearanceProperty);
        if (pinned.isValid())
            return Appearance(pinned.toInt());
    }
    return shared().appearance();
}

bool ChromeEnvironment::composites() const {
    if (m_composites)
        return *m_composites;
    // Asked each time: a compositing manager may start or stop while the application runs.
    return QGuiApplication::platformName() != u"xcb" || DesktopCompositing::isActive();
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

void ChromeEnvironment::followDesktop() {
    if (m_followsDesktop)
        return;
    m_followsDesktop = true;
    auto* desktop = new DesktopAppearance(this);
    const auto apply = [this](const DesktopAppearanceReading& reading) {
        m_desktopAppearance = reading.dark ? Appearance::dark : Appearance::light;
        if (!m_forced)
            setAppearance(m_desktopAppearance);
        AccessibilityDisplayOptions options = m_options;
        options.increaseContrast = reading.highContrast;
        options.reduceMotion = reading.reduceMotion;
        setOptions(options);
    };
    apply(desktop->reading());
    connect(desktop, &DesktopAppearance::changed, this, apply);
}

void ChromeEnvironment::forceAppearance(std::optional<Appearance> appearance) {
    m_forced = appearance;
    setAppearance(appearance.value_or(m_desktopAppearance));
}

} // namespace vistrel
