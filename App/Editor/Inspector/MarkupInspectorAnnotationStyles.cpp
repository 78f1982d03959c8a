// The saved annotation styles of the tool scope: their rows, the process-wide stores, and
// listing, applying, saving, replacing and deleting the styles of the kind in context.

#include "App/Editor/Canvas/EditorCanvas.h"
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

Result<AnnotationStylePresets*, AnnotationStylePresets::Failure>
MarkupInspector::annotationStore(const QString& root) {
    static std::map<QString, std::unique_ptr<AnnotationStylePresets>> stores;
    if (const auto found = stores.find(root); found != stores.end())
        return found->second.get();
    auto opened = AnnotationStylePresets::open(root);
    if (!opened)
        return failure(opened.error());
    return stores.emplace(root, std::move(*opened)).first->second.get();
}

void MarkupInspector::buildAnnotationStyleRows() {
    if (!m_host.presetRoot || !m_canvas.annotationStyleKind())
        return;
    auto* menu = new KeyboardPopUpButton;
    menu->setObjectName(QStringLiteral("editor.annotation-styles.menu"));
    menu->addItem(L10n::annotationStyleChoose());
    menu->setIconSize(VisualChoices::annotationSize / 2);
    m_annotationMenu = menu;
    setAction(menu, [this, menu = QPointer<KeyboardPopUpButton>(menu)] {
        if (menu)
            chooseAnnotationStyle(menu->currentIndex());
    });
    connect(menu, &QComboBox::activated, this, [this, menu] { act(menu); });
    row(L10n::annotationSavedStyle(), menu);
    row(L10n::annotationStyleName(), m_annotationName);

    auto* save = new ChromeTextButton(L10n::annotationStyleSave());
    connect(save, &QAbstractButton::clicked, this, &MarkupInspector::saveAnnotationStyle);
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* more = new ChromeButton(QStringLiteral("ellipsis"), L10n::more());
    connect(more, &QAbstractButton::clicked, this,
            [this, more] { showManagementMenu(more, false); });
    actionRow({save, spacer, more});
    statusRow(m_annotationStatus);
    reloadAnnotationStyles();
}

void MarkupInspector::reloadAnnotationStyles() {
    if (const std::optional<AnnotationKind> kind = m_canvas.annotationStyleKind())
        m_tasks.spawn(listAnnotationStyles(*kind));
}

Task<void> MarkupInspector::listAnnotationStyles(AnnotationKind kind) {
    checkCancellation(); // the inspector may have gone before the task started
    const auto store = annotationStore(*m_host.presetRoot);
    if (!store) {
        m_annotationStatus->setText(inspectorFailureText(store.error()));
        co_return;
    }
    auto listed = co_await (*store)->list();
    checkCancellation(); // the inspector may have gone meanwhile
    if (!listed) {
        m_annotationStatus->setText(inspectorFailureText(listed.error()));
        co_return;
    }
    m_annotationRecords.clear();
    for (AnnotationStylePreset& record : *listed)
        if (record.style.kind == kind)
            m_annotationRecords.push_back(std::move(record));
    if (!m_annotationMenu)
        co_return;
    m_annotationMenu->clear();
    m_annotationMenu->addItem(L10n::annotationStyleChoose());
    for (const AnnotationStylePreset& record : m_annotationRecords)
        m_annotationMenu->addItem(VisualChoices::annotation(record.style), record.title);
}

void MarkupInspector::chooseAnnotationStyle(int index) {
    if (!m_host.canApplyChanges() || index < 1 ||
        index - 1 >= static_cast<int>(m_annotationRecords.size()))
        return;
    if (m_canvas.applyAnnotationStyle(
            m_annotationRecords[static_cast<std::size_t>(index - 1)].style))
        rebuild();
    else
        m_annotationStatus->setText(L10n::markupInvalidValue());
}

void MarkupInspector::saveAnnotationStyle() {
    storeAnnotationStyle(std::nullopt);
}

void MarkupInspector::replaceAnnotationStyle() {
    if (!m_annotationMenu)
        return;
    const int index = m_annotationMenu->currentIndex();
    if (index < 1 || index - 1 >= static_cast<int>(m_annotationRecords.size()))
        return;
    storeAnnotationStyle(m_annotationRecords[static_cast<std::size_t>(index - 1)].id);
}

void MarkupInspector::storeAnnotationStyle(std::optional<QUuid> replacing) {
    if (!m_canvas.flushDraft())
        return;
    auto style = m_canvas.currentAnnotationStyle();
    if (!style)
        return;
    m_tasks.spawn(saveStyle(m_annotationName->text(), std::move(*style), replacing));
}

Task<void> MarkupInspector::saveStyle(QString title, AnnotationStyle style,
                                      std::optional<QUuid> replacing) {
    checkCancellation(); // the inspector may have gone before the task started
    const auto store = annotationStore(*m_host.presetRoot);
    if (!store) {
        m_annotationStatus->setText(inspectorFailureText(store.error()));
        co_return;
    }
    const auto saved = co_await (*store)->save(std::move(title), std::move(style), replacing);
    checkCancellation(); // the inspector may have gone meanwhile
    if (!saved) {
        m_annotationStatus->setText(inspectorFailureText(saved.error()));
        co_return;
    }
    reloadAnnotationStyles();
}

void MarkupInspector::deleteAnnotationStyle() {
    if (!m_annotationMenu)
        return;
    const int index = m_annotationMenu->currentIndex();
    if (index < 1 || index - 1 >= static_cast<int>(m_annotationRecords.size()))
        return;
    m_tasks.spawn(removeStyle(m_annotationRecords[static_cast<std::size_t>(index - 1)].id));
}

Task<void> MarkupInspector::removeStyle(QUuid id) {
    checkCancellation(); // the inspector may have gone before the task started
    const auto store = annotationStore(*m_host.presetRoot);
    if (!store) {
        m_annotationStatus->setText(inspectorFailureText(store.error()));
        co_return;
    }
    const auto removed = co_await (*store)->remove(id);
    checkCancellation(); // the inspector may have gone meanwhile
    if (!removed) {
        m_annotationStatus->setText(inspectorFailureText(removed.error()));
        co_return;
    }
    reloadAnnotationStyles();
}

} // namespace vistrel
