#pragma once

#include "VistrelKit/Shortcuts/CaptureSetupState.h"
#include "VistrelKit/Shortcuts/ShortcutBindingStatus.h"
#include "VistrelKit/Shortcuts/ShortcutChord.h"
#include "VistrelKit/Shortcuts/SystemShortcutSnapshot.h"

#include <QWidget>

#include <array>
#include <functional>
#include <set>
#include <vector>

class QAbstractButton;
class QLabel;
class QRadioButton;

namespace vistrel {

class CaptureStatusChip;
class ChromeTextButton;
class KeyboardPopUpButton;
class ShortcutRecovery;
class UserDefaults;

// The panel in which the user decides how the capture shortcuts work: take over the desktop's
// screenshot chords (once the desktop's own are switched off), or keep them and add one
// alternative chord. It shows per chord whether it is really ours, and after a return to the
// desktop's chords what the desktop reported before and now. Embedded in the settings
// ("settings") and set-up ("setup") windows; every accessibility name derives from that
// identifier. All it knows comes through the closures below, which default to the hot keys'
// stored choices. Main thread only.
class ShortcutSetupView : public QWidget {
    Q_OBJECT

public:
    // One replaced desktop chord.
    struct Mapping {
        QString key;
        QString title;
        ShortcutChord chord;
        QString id;
    };

    ShortcutSetupView(QString identifier, ShortcutRecovery& recovery, UserDefaults& defaults,
                      QWidget* parent = nullptr);
    ~ShortcutSetupView() override;

    static const std::array<Mapping, 3>& mappings();

    // Re-reads everything through the closures and updates every control; the owner calls it
    // once it has set the closures, and whenever it refreshes.
    void refresh();
    std::vector<ReplacementRowStatus> rowStates() const;

    // Actions of the controls.
    void changeMode(bool replacement);
    void changeCoexistenceKey();
    void chooseAnother();
    void revertToCoexistence();
    void openRecoveryGuide();
    void openKeyboardSettings();

    const QString& identifier() const { return m_identifier; }
    KeyboardPopUpButton* shortcutPopUp() const { return m_shortcut; }
    QRadioButton* replaceRadio() const { return m_replace; }
    QRadioButton* coexistRadio() const { return m_coexist; }
    CaptureStatusChip* coexistStatus() const { return m_coexistStatus; }
    const std::vector<CaptureStatusChip*>& chips() const { return m_chips; }
    ChromeTextButton* alternativeButton() const { return m_alternative; }
    ChromeTextButton* revertButton() const { return m_revert; }
    // Only in the set-up window.
    ChromeTextButton* guideButton() const { return m_guide; }
    ChromeTextButton* keyboardSettingsButton() const { return m_keyboard; }
    QLabel* instruction() const { return m_instruction; }
    QWidget* recoveryDetails() const { return m_recoveryDetails; }
    // The table of what the desktop said of each chord before us and now.
    QWidget* recoveryHistory() const { return m_recoveryHistory; }
    // A failure to open the guide, in place of the table.
    QLabel* recoveryStatus() const { return m_recoveryStatus; }

    std::function<std::vector<ShortcutBindingStatus>()> shortcutStatuses;
    // After every change the user makes; set by the owning window.
    std::function<void()> changed;
    std::function<SystemShortcutSnapshot()> systemSnapshot;
    std::function<bool()> replacementRequested;
    std::function<void(bool)> selectReplacement;
    std::function<std::set<ShortcutChord>()> requestedChords;
    std::function<ShortcutChord()> selectedChord;
    std::function<int()> selectedIndex;
    std::function<void(int)> chooseChord;
    // Whether this desktop has keyboard settings we know how to open; the button shows only
    // then.
    std::function<bool()> keyboardSettingsAvailable;
    // False when the desktop's keyboard settings cannot be started.
    std::function<bool()> launchKeyboardSettings;

private:
    void build();
    QWidget* makeReplacementCard();
    QWidget* makeRows();
    QWidget* makeCoexistCard();
    QWidget* makeRecoveryHistory();
    void refreshInstruction(const std::vector<ReplacementRowStatus>& states);
    void refreshRecoveryHistory(const SystemShortcutSnapshot& snapshot);
    void showGuideFailure();
    void notifyChanged();

    struct HistoryCells {
        QLabel* before;
        QLabel* now;
    };

    const QString m_identifier;
    ShortcutRecovery& m_recovery;
    UserDefaults& m_defaults;
    KeyboardPopUpButton* m_shortcut = nullptr;
    QRadioButton* m_replace = nullptr;
    QRadioButton* m_coexist = nullptr;
    CaptureStatusChip* m_coexistStatus = nullptr;
    std::vector<CaptureStatusChip*> m_chips;
    ChromeTextButton* m_alternative = nullptr;
    ChromeTextButton* m_revert = nullptr;
    ChromeTextButton* m_guide = nullptr;
    ChromeTextButton* m_keyboard = nullptr;
    QLabel* m_instruction = nullptr;
    QWidget* m_recoveryDetails = nullptr;
    QWidget* m_recoveryHistory = nullptr;
    std::vector<HistoryCells> m_historyCells;
    QLabel* m_recoveryStatus = nullptr;
};

} // namespace vistrel
