// The saved output presets of the decoration scope: their rows, the process-wide stores, and
// listing, applying, saving, replacing and deleting them.

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Editor/Inspector/IdentityOutputStyle.h"
#include "App/Editor/Inspector/InspectorStoreFailure.h"
#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Pictures/VisualChoices.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLabel>
#include <QLineEdit>

namespace vistrel {

Result<OutputStylePresets*, OutputStylePresets::Failure>
MarkupInspector::presetStore(const QString& root) {
    static std::map<QString, std::unique_ptr<OutputStylePresets>> stores;
    if (const auto found = stores.find(root); found != stores.end())
        return found->second.get();
    auto opened = OutputStylePresets::open(root);
    if (!opened)
        return failure(opened.error());
    return stores.emplace(root, std::move(*opened)).first->second.get();
}

void MarkupInspector::buildPresetRows() {
    auto* menu = new KeyboardPopUpButton;
    menu->addItem(L10n::outputPresetChoose());
    menu->setIconSize(VisualChoices::frameSize / 2);
    m_presetMenu = menu;
    setAction(menu, [this, menu = QPointer<KeyboardPopUpButton>(menu)] {
        if (menu)
            choosePreset(menu->currentIndex());
    });
    connect(menu, &QComboBox::activated, this, [this, menu] { act(menu); });
    row(L10n::outputPreset(), menu);
    row(L10n::outputPresetName(), m_presetName);

    auto* save = new ChromeTextButton(L10n::outputPresetSave());
    connect(save, &QAbstractButton::clicked, this, &MarkupInspector::saveOutputPreset);
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* more = new ChromeButton(QStringLiteral("ellipsis"), L10n::more());
    connect(more, &QAbstractButton::clicked, this,
            [this, more] { showManagementMenu(more, true); });
    actionRow({save, spacer, more});
    statusRow(m_outputStatus);
    reloadPresets();
}

void MarkupInspector::reloadPresets() {
    m_tasks.spawn(listPresets());
}

Task<void> MarkupInspector::listPresets() {
    checkCancellation(); // the inspector may have gone before the task started
    const auto store = presetStore(*m_host.presetRoot);
    if (!store) {
        m_outputStatus->setText(inspectorFailureText(store.error()));
        co_return;
    }
    auto listed = co_await (*store)->list();
    checkCancellation(); // the inspector may have gone meanwhile
    if (!listed) {
        m_outputStatus->setText(inspectorFailureText(listed.error()));
        co_return;
    }
    m_presetSummaries = std::move(*listed);
    if (!m_presetMenu)
        co_return;
    m_presetMenu->clear();
    m_presetMenu->addItem(L10n::outputPresetChoose());
    for (const OutputStylePresetSummary& summary : m_presetSummaries)
        m_presetMenu->addItem(VisualChoices::frame(summary.style), summary.title);
}

void MarkupInspector::choosePreset(int index) {
    if (index < 1 || index - 1 >= static_cast<int>(m_presetSummaries.size()))
        return;
    // Only the latest choice applies, however the loads of earlier ones finish.
    m_tasks.spawn(
        applyPreset(m_presetSummaries[static_cast<std::size_t>(index - 1)].id, ++m_presetChoice));
}

Task<Result<OutputStylePreset, OutputStylePresets::Failure>> MarkupInspector::loadPreset(QUuid id) {
    if (m_host.loadPreset)
        co_return co_await m_host.loadPreset(id);
    const auto store = presetStore(*m_host.presetRoot);
    if (!store)
        co_return failure(store.error());
    co_return co_await (*store)->load(id);
}

Task<void> MarkupInspector::applyPreset(QUuid id, std::uint64_t choice) {
    checkCancellation(); // the inspector may have gone before the task started
    const auto loaded = co_await loadPreset(id);
    checkCancellation(); // the inspector may have gone meanwhile
    if (choice != m_presetChoice)
        co_return;
    if (!loaded) {
        m_outputStatus->setText(inspectorFailureText(loaded.error()));
        co_return;
    }
    if (!m_host.canApplyChanges())
        co_return;
    if (!m_canvas.setOutputStyle(loaded->style, loaded->assets) &&
        m_canvas.session().document().edits.output != std::optional<OutputStyle>(loaded->style)) {
        m_outputStatus->setText(errorDescription(DocumentFailure::invalid));
        co_return;
    }
    rebuild();
}

void MarkupInspector::saveOutputPreset() {
    storeOutputPreset(std::nullopt);
}

void MarkupInspector::replaceOutputPreset() {
    if (!m_presetMenu)
        return;
    const int index = m_presetMenu->currentIndex();
    if (index < 1 || index - 1 >= static_cast<int>(m_presetSummaries.size()))
        return;
    storeOutputPreset(m_presetSummaries[static_cast<std::size_t>(index - 1)].id);
}

void MarkupInspector::storeOutputPreset(std::optional<QUuid> replacing) {
    if (!m_canvas.flushDraft())
        return;
    const DocumentSession& session = m_canvas.session();
    m_tasks.spawn(savePreset(m_presetName->text(),
                             session.document().edits.output.value_or(identityOutputStyle()),
                             session.snapshot().assets(), replacing));
}

Task<void> MarkupInspector::savePreset(QString title, OutputStyle style, DocumentAssets assets,
                                       std::optional<QUuid> replacing) {
    checkCancellation(); // the inspector may have gone before the task started
    const auto store = presetStore(*m_host.presetRoot);
    if (!store) {
        m_outputStatus->setText(inspectorFailureText(store.error()));
        co_return;
    }
    const auto saved =
        co_await (*store)->save(std::move(title), std::move(style), std::move(assets), replacing);
    checkCancellation(); // the inspector may have gone meanwhile
    if (!saved) {
        m_outputStatus->setText(inspectorFailureText(saved.error()));
        co_return;
    }
    reloadPresets();
}

void MarkupInspector::deleteOutputPreset() {
    if (!m_presetMenu)
        return;
    const int index = m_presetMenu->currentIndex();
    if (index < 1 || index - 1 >= static_cast<int>(m_presetSummaries.size()))
        return;
    m_tasks.spawn(removePreset(m_presetSummaries[static_cast<std::size_t>(index - 1)].id));
}

Task<void> MarkupInspector::removePreset(QUuid id) {
    checkCancellation(); // the inspector may have gone before the task started
    const auto store = presetStore(*m_host.presetRoot);
    if (!store) {
        m_outputStatus->setText(inspectorFailureText(store.error()));
        co_return;
    }
    const auto removed = co_await (*store)->remove(id);
    checkCancellation(); // the inspector may have gone meanwhile
    if (!removed) {
        m_outputStatus->setText(inspectorFailureText(removed.error()));
        co_return;
    }
    reloadPresets();
}

} // namespace vistrel
