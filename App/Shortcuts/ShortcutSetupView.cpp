#include "App/Shortcuts/ShortcutSetupView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeColor.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Controls/CaptureStatusChip.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/PreferencesUI.h"
#include "App/Shortcuts/HotKeys.h"
#include "App/Shortcuts/ShortcutRecovery.h"
#include "Platform/HotKeys/SystemShortcutReader.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <optional>

namespace vistrel {

namespace {

const QString middleDot = QStringLiteral(" · ");

// In the colour token, so that the label follows a change of appearance.
QLabel* label(const QString& text, const ChromeColor& color, bool wraps) {
    auto* view = new ChromeLabel(text, 11, QFont::Normal, color);
    QFont font = QApplication::font(view);
    font.setPointSizeF(11);
    view->setFont(font);
    view->setWordWrap(wraps);
    view->setSizePolicy(wraps ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                        QSizePolicy::Fixed);
    return view;
}

QLabel* explanation(const QString& text) {
    return label(text, Chrome::secondary(), true);
}

ChromeTextButton* minimalButton(const QString& title, const QString& name) {
    auto* button = new ChromeTextButton(title);
    button->setMinimal(true);
    button->setAccessibleName(name);
    button->setObjectName(name);
    return button;
}

QString stateText(SystemShortcutState state) {
    switch (state) {
    case SystemShortcutState::enabled:
        return L10n::shortcutSystemEnabled();
    case SystemShortcutState::disabled:
        return L10n::shortcutSystemDisabled();
    case SystemShortcutState::unknown:
        break;
    }
    return L10n::keyStatusUnknown();
}

struct KeyboardSettings {
    QString program;
    QStringList arguments;
};

// The keyboard settings of the running desktop, when it is GNOME or KDE and they are
// installed: the programs refuse to run outside their own desktop.
std::optional<KeyboardSettings> desktopKeyboardSettings() {
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    const std::array<std::pair<QString, KeyboardSettings>, 3> candidates{{
        {QStringLiteral("GNOME"), {QStringLiteral("gnome-control-center"), {"keyboard"}}},
        {QStringLiteral("KDE"), {QStringLiteral("systemsettings"), {"kcm_keys"}}},
        {QStringLiteral("KDE"), {QStringLiteral("systemsettings5"), {"kcm_keys"}}},
    }};
    for (const auto& [name, settings] : candidates) {
        if (!desktop.split(QLatin1Char(':')).contains(name, Qt::CaseInsensitive))
            continue;
        const QString path = QStandardPaths::findExecutable(settings.program);
        if (!path.isEmpty())
            return KeyboardSettings{path, settings.arguments};
    }
    return std::nullopt;
}

bool launchDesktopKeyboardSettings() {
    const auto settings = desktopKeyboardSettings();
    return settings && QProcess::startDetached(settings->program, settings->arguments);
}

} // namespace

const std::array<ShortcutSetupView::Mapping, 3>& ShortcutSetupView::mappings() {
    static const std::array<Mapping, 3> rows{{
        {ShortcutChord::systemDisplay.label(), L10n::keyDisplayAction(),
         ShortcutChord::systemDisplay, QStringLiteral("display")},
        {ShortcutChord::systemRegion.label(), L10n::keyRegionAction(), ShortcutChord::systemRegion,
         QStringLiteral("region")},
        {ShortcutChord::systemPalette.label(), L10n::keyPaletteAction(),
         ShortcutChord::systemPalette, QStringLiteral("palette")},
    }};
    return rows;
}

ShortcutSetupView::ShortcutSetupView(QString identifier, ShortcutRecovery& recovery,
                                     UserDefaults& defaults, QWidget* parent)
    : QWidget(parent)
    , m_identifier(std::move(identifier))
    , m_recovery(recovery)
    , m_defaults(defaults) {
    UserDefaults* store = &defaults;
    shortcutStatuses = [] { return std::vector<ShortcutBindingStatus>{}; };
    systemSnapshot = [] { return DesktopShortcutReader().snapshot(); };
    replacementRequested = [store] { return HotKeys::replacementEnabled(*store); };
    selectReplacement = [store](bool replacement) {
        (void)store->set(QStringLiteral("captureReplacementMode"), replacement);
    };
    requestedChords = [store] {
        std::set<ShortcutChord> chords;
        for (const ShortcutBinding& binding : HotKeys::selectedProfile(*store).bindings)
            chords.insert(binding.chord);
        return chords;
    };
    selectedChord = [store] {
        return HotKeys::shortcuts()[std::size_t(HotKeys::selectedIndex(*store))].chord;
    };
    selectedIndex = [store] { return HotKeys::selectedIndex(*store); };
    chooseChord = [store](int index) { HotKeys::select(*store, index); };
    keyboardSettingsAvailable = [] { return desktopKeyboardSettings().has_value(); };
    launchKeyboardSettings = &launchDesktopKeyboardSettings;
    build();
}

ShortcutSetupView::~ShortcutSetupView() = default;

void ShortcutSetupView::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(makeReplacementCard());
    layout->addWidget(makeCoexistCard());
    layout->addWidget(explanation(L10n::setupRecoveryNote()));

    m_revert = minimalButton(L10n::systemCaptureRestore(), m_identifier + ".replacement.revert");
    connect(m_revert, &QAbstractButton::clicked, this, [this] { revertToCoexistence(); });
    m_revert->setVisible(m_identifier != u"setup");
    layout->addWidget(m_revert, 0, Qt::AlignLeft);
    if (m_identifier == u"setup") {
        m_guide = minimalButton(L10n::shortcutRecoveryGuide(), m_identifier + ".recovery.guide");
        connect(m_guide, &QAbstractButton::clicked, this, [this] { openRecoveryGuide(); });
        layout->addWidget(m_guide, 0, Qt::AlignLeft);
    }

    m_recoveryDetails = new QWidget;
    auto* details = new QVBoxLayout(m_recoveryDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(4);
    details->addWidget(explanation(L10n::shortcutRecoveryHelp()));
    details->addWidget(makeRecoveryHistory(), 0, Qt::AlignLeft);
    m_recoveryStatus = explanation({});
    m_recoveryStatus->hide();
    details->addWidget(m_recoveryStatus);
    m_recoveryDetails->hide();
    layout->addWidget(m_recoveryDetails);
}

QWidget* ShortcutSetupView::makeRecoveryHistory() {
    m_recoveryHistory = new QWidget;
    auto* grid = new QGridLayout(m_recoveryHistory);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    const ChromeColor secondary = Chrome::secondary();
    const ChromeColor text = Chrome::text();
    grid->addWidget(label(L10n::shortcutHistoryBefore(), secondary, false), 0, 1);
    grid->addWidget(label(L10n::shortcutHistoryNow(), secondary, false), 0, 2);
    int row = 1;
    for (const Mapping& mapping : mappings()) {
        QLabel* key = label(mapping.key, text, false);
        key->setFont(ChromeFont::tabularDigits(11, QFont::Medium));
        grid->addWidget(key, row, 0);
        const QString name = m_identifier + ".recovery." + mapping.id;
        HistoryCells cells{label({}, text, false), label({}, text, false)};
        cells.before->setObjectName(name + ".before");
        cells.now->setObjectName(name + ".now");
        grid->addWidget(cells.before, row, 1);
        grid->addWidget(cells.now, row, 2);
        m_historyCells.push_back(cells);
        ++row;
    }
    return m_recoveryHistory;
}

QWidget* ShortcutSetupView::makeReplacementCard() {
    m_replace = new QRadioButton(L10n::setupReplaceMode() + middleDot + L10n::setupRecommended());
    m_replace->setAccessibleName(m_identifier + ".replacement.mode");
    m_replace->setObjectName(m_replace->accessibleName());
    connect(m_replace, &QRadioButton::clicked, this, [this] { changeMode(true); });

    m_keyboard = new ChromeTextButton(L10n::shortcutOpenKeyboardSettings());
    m_keyboard->setAccessibleName(m_identifier + ".keyboardSettings");
    m_keyboard->setObjectName(m_keyboard->accessibleName());
    connect(m_keyboard, &QAbstractButton::clicked, this, [this] { openKeyboardSettings(); });
    auto* keyboardRow = new QWidget;
    auto* keyboardLayout = new QHBoxLayout(keyboardRow);
    keyboardLayout->setContentsMargins(0, 0, 0, 0);
    keyboardLayout->setSpacing(8);
    keyboardLayout->addWidget(m_keyboard);
    keyboardLayout->addStretch(1);
    keyboardRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_instruction = explanation(L10n::setupKeyboardInstruction());
    m_instruction->setObjectName(m_identifier + ".replacement.instruction");

    return PreferencesUI::card(
        {PreferencesUI::column({m_replace, makeRows(), m_instruction, keyboardRow}, 8)}, 12);
}

QWidget* ShortcutSetupView::makeRows() {
    auto* rows = new QWidget;
    rows->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const ChromeColor text = Chrome::text();
    for (const Mapping& mapping : mappings()) {
        auto* row = new QWidget;
        row->setFixedHeight(30);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        QLabel* key = label(mapping.key, text, false);
        key->setFont(ChromeFont::tabularDigits(11, QFont::Medium));
        key->setMinimumWidth(66);
        key->setAccessibleName(m_identifier + ".replacement." + mapping.id);
        key->setObjectName(key->accessibleName());
        rowLayout->addWidget(key);
        rowLayout->addWidget(label(mapping.title, text, false));
        rowLayout->addStretch(1);
        auto* chip = new CaptureStatusChip;
        chip->setAccessibleName(m_identifier + ".replacement." + mapping.id + ".status");
        chip->setObjectName(chip->accessibleName());
        rowLayout->addWidget(chip);
        m_chips.push_back(chip);
        layout->addWidget(row);
    }
    return rows;
}

QWidget* ShortcutSetupView::makeCoexistCard() {
    m_coexist = new QRadioButton(L10n::setupCoexistMode());
    m_coexist->setAccessibleName(m_identifier + ".coexist.mode");
    m_coexist->setObjectName(m_coexist->accessibleName());
    connect(m_coexist, &QRadioButton::clicked, this, [this] { changeMode(false); });

    m_shortcut = new KeyboardPopUpButton;
    m_shortcut->addItems(HotKeys::shortcutNames());
    m_shortcut->setFont(ChromeFont::tabularDigits(12));
    m_shortcut->setAccessibleName(L10n::captureShortcut());
    m_shortcut->setObjectName(m_identifier + ".shortcut");
    connect(m_shortcut, &QComboBox::activated, this, [this] { changeCoexistenceKey(); });
    m_coexistStatus = new CaptureStatusChip;
    m_coexistStatus->setAccessibleName(m_identifier + ".shortcut.status");
    m_coexistStatus->setObjectName(m_coexistStatus->accessibleName());
    auto* chooser = new QWidget;
    chooser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* chooserLayout = new QHBoxLayout(chooser);
    chooserLayout->setContentsMargins(0, 0, 0, 0);
    chooserLayout->setSpacing(8);
    chooserLayout->addWidget(m_shortcut);
    chooserLayout->addStretch(1);
    chooserLayout->addWidget(m_coexistStatus);

    m_alternative = minimalButton(L10n::keyChooseAnother(), m_identifier + ".shortcut.alternative");
    connect(m_alternative, &QAbstractButton::clicked, this, [this] { chooseAnother(); });

    return PreferencesUI::card(
        {PreferencesUI::column(
            {m_coexist, chooser, explanation(L10n::setupCoexistHint()), m_alternative}, 8)},
        12);
}

std::vector<ReplacementRowStatus> ShortcutSetupView::rowStates() const {
    const std::vector<ShortcutBindingStatus> statuses = shortcutStatuses();
    const SystemShortcutSnapshot snapshot = systemSnapshot();
    const std::set<ShortcutChord> requested = requestedChords();
    std::vector<ReplacementRowStatus> states;
    for (const Mapping& mapping : mappings()) {
        std::optional<bool> registered;
        if (requested.contains(mapping.chord))
            registered = std::any_of(statuses.begin(), statuses.end(), [&](const auto& status) {
                return status.binding.chord == mapping.chord && status.registered;
            });
        states.push_back(deriveReplacementRowStatus(mapping.chord, snapshot, registered));
    }
    return states;
}

void ShortcutSetupView::refresh() {
    m_shortcut->setCurrentIndex(selectedIndex());
    const bool replacement = replacementRequested();
    m_replace->setChecked(replacement);
    m_coexist->setChecked(!replacement);

    const std::vector<ReplacementRowStatus> states = rowStates();
    for (std::size_t index = 0; index < m_chips.size() && index < states.size(); ++index)
        m_chips[index]->update(states[index]);
    refreshInstruction(states);
    m_keyboard->setVisible(keyboardSettingsAvailable());

    const ShortcutChord chord = selectedChord();
    const std::vector<ShortcutBindingStatus> statuses = shortcutStatuses();
    const bool ready = std::any_of(statuses.begin(), statuses.end(), [&](const auto& status) {
        return status.binding.chord == chord && status.registered;
    });
    m_coexistStatus->update(ready ? ReplacementRowStatus::ready : ReplacementRowStatus::conflict);
    m_alternative->setVisible(!ready);
    m_shortcut->setAccessibleDescription(m_coexistStatus->text());
    m_shortcut->setToolTip(m_coexistStatus->text());

    refreshRecoveryHistory(systemSnapshot());
}

void ShortcutSetupView::refreshInstruction(const std::vector<ReplacementRowStatus>& states) {
    // A chord the desktop no longer binds and we still could not grab is held by another
    // application: turning off the desktop's shortcuts would not help.
    QStringList held;
    bool desktopOwns = false;
    for (std::size_t index = 0; index < states.size(); ++index) {
        desktopOwns = desktopOwns || states[index] == ReplacementRowStatus::systemOwned;
        if (states[index] == ReplacementRowStatus::conflict)
            held.append(mappings()[index].key);
    }
    m_instruction->setText(held.isEmpty() || desktopOwns
                               ? L10n::setupKeyboardInstruction()
                               : L10n::shortcutHeldByApplication(held.join(middleDot)));
}

void ShortcutSetupView::refreshRecoveryHistory(const SystemShortcutSnapshot& snapshot) {
    for (std::size_t index = 0; index < m_historyCells.size(); ++index) {
        const ShortcutChord& chord = mappings()[index].chord;
        const ShortcutObservationHistory::Entry* entry = m_recovery.history().entry(chord);
        m_historyCells[index].before->setText(entry && entry->firstKnown
                                                  ? stateText(entry->firstKnown->state)
                                                  : L10n::keyStatusUnknown());
        m_historyCells[index].now->setText(stateText(snapshot.state(chord)));
    }
}

void ShortcutSetupView::showGuideFailure() {
    m_recoveryDetails->show();
    m_recoveryHistory->hide();
    m_recoveryStatus->setText(L10n::shortcutRecoveryGuideFailed());
    m_recoveryStatus->show();
}

void ShortcutSetupView::notifyChanged() {
    if (changed)
        changed();
}

void ShortcutSetupView::changeMode(bool replacement) {
    selectReplacement(replacement);
    notifyChanged();
    refresh();
}

void ShortcutSetupView::changeCoexistenceKey() {
    chooseChord(m_shortcut->currentIndex());
    notifyChanged();
    refresh();
}

void ShortcutSetupView::chooseAnother() {
    if (window())
        m_shortcut->setFocus(Qt::OtherFocusReason);
    m_shortcut->showPopup();
}

void ShortcutSetupView::revertToCoexistence() {
    selectReplacement(false);
    (void)m_defaults.set(QStringLiteral("captureReplaceDisplay"), false);
    (void)m_defaults.set(QStringLiteral("captureReplaceRegion"), false);
    m_recoveryDetails->show();
    m_recoveryHistory->show();
    m_recoveryStatus->hide();
    notifyChanged();
    refresh();
    if (!m_recovery.openGuide())
        showGuideFailure();
}

void ShortcutSetupView::openRecoveryGuide() {
    if (!m_recovery.openGuide())
        showGuideFailure();
}

void ShortcutSetupView::openKeyboardSettings() {
    (void)launchKeyboardSettings();
}

} // namespace vistrel
