#include "App/Shortcuts/ShortcutQuitNotice.h"

#include "App/Shell/ShellAlert.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace vistrel {

namespace {

const QString suppressedKey = QStringLiteral("captureReplacementQuitNoticeSuppressed.v1");
const QString acknowledgedKey = QStringLiteral("captureReplacementQuitAcknowledgedChords.v1");

void showFailure(const QString& message) {
    QMessageBox alert;
    prepareAlert(alert, QMessageBox::Warning, L10n::shortcutRecoveryTitle(), message);
    alert.addButton(L10n::ok(), QMessageBox::AcceptRole);
    QApplication::setActiveWindow(&alert);
    alert.exec();
}

} // namespace

ShortcutQuitNotice::ShortcutQuitNotice(std::function<Preferences()> load,
                                       std::function<void(Preferences)> save,
                                       std::function<Response(const Request&)> present,
                                       std::function<bool()> openGuide,
                                       std::function<void(QString)> onFailure)
    : m_load(std::move(load))
    , m_save(std::move(save))
    , m_present(std::move(present))
    , m_openGuide(std::move(openGuide))
    , m_onFailure(std::move(onFailure)) {
}

ShortcutQuitNotice::ShortcutQuitNotice(UserDefaults& defaults, std::function<bool()> openGuide)
    : ShortcutQuitNotice(
          [&defaults] {
              Preferences preferences;
              preferences.suppressed = defaults.boolValue(suppressedKey).value_or(false);
              const QStringList keys = defaults.stringList(acknowledgedKey).value_or(QStringList());
              preferences.acknowledgedChords = QSet<QString>(keys.begin(), keys.end());
              return preferences;
          },
          [&defaults](Preferences preferences) {
              (void)defaults.set(suppressedKey, preferences.suppressed);
              QStringList keys(preferences.acknowledgedChords.begin(),
                               preferences.acknowledgedChords.end());
              keys.sort();
              (void)defaults.set(acknowledgedKey, keys);
          },
          &ShortcutQuitNotice::presentNormally, std::move(openGuide), &showFailure) {
}

QString ShortcutQuitNotice::chordKey(const ShortcutChord& chord) {
    return QStringLiteral("%1:%2").arg(chord.keyCode).arg(chord.modifiers);
}

bool ShortcutQuitNotice::confirmQuit(const ShortcutProfile& profile) {
    std::vector<ShortcutChord> replaced;
    for (const ShortcutChord& chord : ShortcutChord::screenshotGroup()) {
        const bool bound =
            std::any_of(profile.bindings.begin(), profile.bindings.end(),
                        [&](const ShortcutBinding& binding) { return binding.chord == chord; });
        if (bound && turnedOffInDesktop(chord))
            replaced.push_back(chord);
    }
    if (replaced.empty())
        return true;
    Preferences preferences = m_load();
    if (preferences.suppressed)
        return true;
    const bool allAcknowledged = std::all_of(replaced.begin(), replaced.end(), [&](auto& chord) {
        return preferences.acknowledgedChords.contains(chordKey(chord));
    });
    if (allAcknowledged)
        return true;

    QStringList labels;
    for (const ShortcutChord& chord : replaced)
        labels.append(chord.label());
    const Request request{
        L10n::shortcutQuitTitle(),     L10n::shortcutQuitHelp(labels.join(QStringLiteral(" · "))),
        L10n::shortcutKeepRunning(),   L10n::quitApp(),
        L10n::shortcutRecoveryGuide(), L10n::shortcutQuitSuppress()};
    const Response response = m_present(request);
    const bool quits = response.choice == Choice::quit;
    if (response.suppress || quits) {
        preferences.suppressed = preferences.suppressed || response.suppress;
        if (quits) {
            for (const ShortcutChord& chord : replaced)
                preferences.acknowledgedChords.insert(chordKey(chord));
        }
        m_save(preferences);
    }
    if (response.choice == Choice::recovery && !m_openGuide())
        m_onFailure(L10n::shortcutRecoveryGuideFailed());
    return quits;
}

ShortcutQuitNotice::Response ShortcutQuitNotice::presentNormally(const Request& request) {
    QMessageBox alert;
    prepareAlert(alert, QMessageBox::Warning, request.title, request.help);
    QPushButton* keepRunning = alert.addButton(request.keepRunning, QMessageBox::RejectRole);
    QPushButton* quit = alert.addButton(request.quit, QMessageBox::DestructiveRole);
    QPushButton* recovery = alert.addButton(request.recovery, QMessageBox::HelpRole);
    alert.setDefaultButton(keepRunning);
    auto* suppress = new QCheckBox(request.suppression);
    alert.setCheckBox(suppress);
    alert.exec();
    Response response;
    if (alert.clickedButton() == quit)
        response.choice = Choice::quit;
    else if (alert.clickedButton() == recovery)
        response.choice = Choice::recovery;
    response.suppress = suppress->isChecked();
    return response;
}

} // namespace vistrel
