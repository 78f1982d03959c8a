#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QPalette;
class QWidget;

namespace vistrel {

// The accessibility display options the desktop may ask for.
struct AccessibilityDisplayOptions {
    bool increaseContrast = false;
    bool reduceTransparency = false;
    bool reduceMotion = false;

    friend bool operator==(const AccessibilityDisplayOptions&,
                           const AccessibilityDisplayOptions&) = default;
};

enum class Appearance { light, dark };

// What the control kit reads of the desktop: the light or dark appearance, the accessibility
// display options and whether the process may show any interface at all (hidden self-tests
// may not). One per process, like the desktop it stands for; tests set it by hand.
class ChromeEnvironment final : public QObject {
    Q_OBJECT

public:
    static ChromeEnvironment& shared();

    Appearance appearance() const { return m_appearance; }
    bool isDark() const { return m_appearance == Appearance::dark; }
    void setAppearance(Appearance appearance);

    // A view may keep one appearance whatever the desktop's (the capture palette is always
    // dark); its subviews inherit it. None follows the desktop again.
    static void pinAppearance(QWidget* view, std::optional<Appearance> appearance);
    // The appearance a view draws in: the nearest pinned one up its parents, else the shared one.
    static Appearance appearance(const QWidget* view);
    static bool isDark(const QWidget* view) { return appearance(view) == Appearance::dark; }
    // The colours the platform widgets (fields, labels, menus, lists) take in an appearance.
    static QPalette palette(Appearance appearance);

    AccessibilityDisplayOptions options() const { return m_options; }
    void setOptions(const AccessibilityDisplayOptions& options);

    // Whether translucent windows show what lies beneath them: always off X11, on X11 only while
    // a compositing manager runs. Without one their transparent pixels show black, so rounded
    // windows are shaped and filled opaque. Tests may fix the answer.
    bool composites() const;
    void setComposites(std::optional<bool> composites) { m_composites = composites; }

    // True under the prohibited activation policy: nothing animates and nothing is announced.
    bool isInterfaceProhibited() const { return m_interfaceProhibited; }
    void setInterfaceProhibited(bool prohibited) { m_interfaceProhibited = prohibited; }

    // Asks assistive technologies to speak the text, at medium priority.
    void announce(const QString& text);

    // From now on takes the appearance and the accessibility options from the desktop; once per
    // process, later calls change nothing.
    void followDesktop();
    // The user's choice over the desktop's: one appearance kept whatever the desktop says, or
    // none to take the desktop's again.
    void forceAppearance(std::optional<Appearance> appearance);
    std::optional<Appearance> forcedAppearance() const { return m_forced; }

signals:
    void appearanceChanged();
    void accessibilityOptionsChanged();
    void announcementRequested(const QString& text, int priority);

private:
    ChromeEnvironment() = default;

    Appearance m_appearance = Appearance::light;
    // What the desktop said last; light until it is followed.
    Appearance m_desktopAppearance = Appearance::light;
    std::optional<Appearance> m_forced;
    AccessibilityDisplayOptions m_options;
    bool m_interfaceProhibited = false;
    bool m_followsDesktop = false;
    std::optional<bool> m_composites;
};

} // namespace vistrel
