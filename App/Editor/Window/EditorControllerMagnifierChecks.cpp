// The built-in check of the magnifier's quick controls: the real editor window, hidden, driven
// through its lens shape, size and zoom pop-ups the way a user chooses in them.

#include "App/Editor/Window/EditorController.h"

#include "App/Editor/Window/EditorContextBar.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Shell/ActivationPolicy.h"
#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>

namespace vistrel {

namespace {

constexpr QSize narrowWindow{760, 520};

// Chooses the item titled exactly `title` and sends the pop-up's action, as a user's choice
// does; false when there is no such item or nothing acts on a choice.
bool choose(KeyboardPopUpButton* popUp, const QString& title) {
    if (!popUp || !popUp->hasAction())
        return false;
    const int index = popUp->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    popUp->setCurrentIndex(index);
    emit popUp->activated(index);
    return true;
}

bool chooseAll(std::initializer_list<std::pair<KeyboardPopUpButton*, QString>> choices) {
    for (const auto& [popUp, title] : choices)
        if (!choose(popUp, title))
            return false;
    return true;
}

bool shownIn(const QWidget* view, const QWidget* window) {
    return view && window && view->isVisibleTo(window);
}

// Lays the window out now, parents before children, although it is not shown.
void layOut(QWidget& window) {
    if (window.layout())
        window.layout()->activate();
    for (QWidget* child : window.findChildren<QWidget*>())
        if (child->layout())
            child->layout()->activate();
}

bool fitsInItsContainer(const QWidget* view, const std::vector<QWidget*>& keyViews) {
    if (!view || view->width() <= 0 || view->height() <= 0 || !view->parentWidget())
        return false;
    return view->parentWidget()->rect().contains(view->geometry()) &&
           std::find(keyViews.begin(), keyViews.end(), view) != keyViews.end();
}

} // namespace

std::map<QString, bool> EditorController::magnifierControlsFunctionalChecks() {
    DocumentSession& session = *m_owner.session();
    if (!ActivationPolicy::shared().isHiddenRun() || !session.document().edits.annotations.empty())
        return {{QStringLiteral("guard"), false}};
    KeyboardPopUpButton* shape = m_contextBar->lensShape();
    KeyboardPopUpButton* size = m_contextBar->lensSize();
    KeyboardPopUpButton* zoom = m_contextBar->lensZoom();
    std::map<QString, bool> result;

    m_canvas->setTool(EditorTool::magnifier);
    const ShotDocument saved = session.document();
    const InkColor ink = m_canvas->settings().ink;
    const double lineWidth = m_canvas->settings().lineWidth;

    const QWidget* window = m_window.get();
    result[QStringLiteral("primary_shape_size_zoom_border_secondary")] =
        shownIn(shape, window) && shownIn(size, window) && shownIn(zoom, window) &&
        !shownIn(m_contextBar->colorGroup(), window) &&
        !shownIn(m_contextBar->widthGroup(), window);

    const bool configured = chooseAll({{shape, L10n::markupSquare()},
                                       {size, QStringLiteral("160 px")},
                                       {zoom, QStringLiteral("3×")}});
    const ToolSettings& settings = m_canvas->settings();
    result[QStringLiteral("configure_before_click_without_document_mutation")] =
        configured && settings.currentAppearance.badgeShape == BadgeShape::square &&
        settings.currentAppearance.magnification == 3 && settings.magnifierDiameter == 160 &&
        session.document() == saved;

    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(m_canvas, &returnKey);
    if (session.document().edits.annotations.empty())
        return {{QStringLiteral("created"), false}};
    const Annotation created = session.document().edits.annotations.front();

    const bool edited =
        chooseAll({{size, QStringLiteral("240 px")},
                   {zoom, EditorOptionValues::title(EditorOptionValues::List::lensZoom, 4)},
                   {shape, L10n::markupCircle()}});
    bool preserved = false;
    if (const auto& annotations = session.document().edits.annotations;
        edited && !annotations.empty()) {
        const Annotation& lens = annotations.front();
        preserved = AnnotationGeometry::bounds(lens).width == 240 &&
                    lens.appearance.magnification == 4 &&
                    lens.appearance.badgeShape == BadgeShape::circle &&
                    lens.magnifierSource == created.magnifierSource &&
                    lens.lineWidth == lineWidth && lens.color.red == ink.red &&
                    lens.color.green == ink.green && lens.color.blue == ink.blue;
    }
    result[QStringLiteral("primary_controls_edit_selected_lens_preserving_source_and_border")] =
        preserved;

    for (int step = 0; step < 3; ++step)
        session.undo();
    m_canvas->update();
    updateControls();
    result[QStringLiteral("selected_properties_undo_independently")] =
        session.document().edits.annotations == std::vector<Annotation>{created};

    m_canvas->setMagnifierDiameter(173.5);
    result[QStringLiteral("exact_custom_size_remains_selectable")] =
        size && size->currentIndex() >= 0 && size->currentText() == QLatin1String("173.5 px");

    if (m_window) {
        // Below the window's usual minimum: the check is about a narrow window.
        m_window->setMinimumSize(narrowWindow);
        m_window->resize(narrowWindow);
        layOut(*m_window);
    }
    result[QStringLiteral("primary_controls_fit_and_participate_in_keyboard_loop")] =
        fitsInItsContainer(shape, m_keyViews) && fitsInItsContainer(size, m_keyViews) &&
        fitsInItsContainer(zoom, m_keyViews);
    return result;
}

} // namespace vistrel
