// Keyboard editing while the canvas holds the keyboard. Keys are known by their US key
// positions through the project's key table, so a Korean layout still reaches the tool letters.
// Every edit a key makes is one undo step; repeated presses are never merged.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "App/Editor/Canvas/InlineTextView.h"
#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/DraftGeometry.h"
#include "VistrelKit/Keyboard/KeyModifiers.h"
#include "VistrelKit/Keyboard/KeyPosition.h"

#include <QKeyEvent>

#include <array>

namespace vistrel {

namespace {

struct ToolKey {
    char character;
    std::uint16_t keyCode;
    EditorTool tool;
};

constexpr std::array<ToolKey, 18> toolKeys = {{
    {'v', 9, EditorTool::select},
    {'c', 8, EditorTool::crop},
    {'a', 0, EditorTool::arrow},
    {'r', 15, EditorTool::rectangle},
    {'o', 31, EditorTool::ellipse},
    {'t', 17, EditorTool::text},
    {'p', 35, EditorTool::pen},
    {'h', 4, EditorTool::highlight},
    {'x', 7, EditorTool::redact},
    {'l', 37, EditorTool::line},
    {'n', 45, EditorTool::number},
    {'m', 46, EditorTool::magnifier},
    {'s', 1, EditorTool::spotlight},
    {'i', 34, EditorTool::image},
    {'b', 11, EditorTool::curvedArrow},
    {'q', 12, EditorTool::callout},
    {'k', 40, EditorTool::eyedropper},
    {'u', 32, EditorTool::ruler},
}};

std::optional<EditorTool> toolForKey(const QString& characters, std::optional<std::uint16_t> code) {
    const QString lower = characters.toLower();
    for (const ToolKey& key : toolKeys)
        if (lower == QChar(key.character))
            return key.tool;
    if (code)
        for (const ToolKey& key : toolKeys)
            if (key.keyCode == *code)
                return key.tool;
    return std::nullopt;
}

// The nudge of an arrow key: 10 pixels with Shift, else 1; y grows downwards.
std::optional<QPointF> nudgeOffset(std::uint16_t code, bool shift) {
    const double step = shift ? 10 : 1;
    switch (code) {
    case VirtualKey::leftArrow:
        return QPointF(-step, 0);
    case VirtualKey::rightArrow:
        return QPointF(step, 0);
    case VirtualKey::upArrow:
        return QPointF(0, -step);
    case VirtualKey::downArrow:
        return QPointF(0, step);
    default:
        return std::nullopt;
    }
}

} // namespace

void EditorCanvas::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event))
        return;
    if (m_services.prohibitedActivation)
        return;
    QWidget::keyPressEvent(event);
}

bool EditorCanvas::event(QEvent* event) {
    // With the eyedropper, Command-C copies the sampled colour rather than the window's image.
    if (event->type() == QEvent::ShortcutOverride && m_tool == EditorTool::eyedropper) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto position = KeyPosition::fromEvent(*key);
        if (position && position->virtualKeyCode == VirtualKey::c &&
            KeyModifiers::fromQt(key->modifiers()).command) {
            event->accept();
            return true;
        }
    }
    // Option-Tab cycles the selection instead of moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            key->modifiers().testFlag(Qt::AltModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

bool EditorCanvas::handleKey(QKeyEvent* event) {
    const auto position = KeyPosition::fromEvent(*event);
    if (!position)
        return false;
    const std::uint16_t code = position->virtualKeyCode;
    const KeyModifiers modifiers = KeyModifiers::fromQt(event->modifiers());
    const bool none = modifiers.isEmpty();
    const bool commandShift =
        modifiers ==
        KeyModifiers{.command = true, .option = false, .control = false, .shift = true};
    const bool isDelete = code == VirtualKey::deleteKey || code == VirtualKey::forwardDelete;

    if (m_tool == EditorTool::ruler && code == VirtualKey::returnKey) {
        saveMeasurement();
        return true;
    }
    if (m_tool == EditorTool::ruler && code == VirtualKey::escape && m_measurement) {
        m_measurement.reset();
        m_measurementStart.reset();
        update();
        return true;
    }
    if (m_tool == EditorTool::eyedropper && code == VirtualKey::c && modifiers.command) {
        copySampleColor();
        return true;
    }
    if (isDelete && commandShift) {
        deleteAllAnnotations();
        return true;
    }
    if (m_tool == EditorTool::crop && none &&
        (event->text() == "1" || event->text() == "2" || event->text() == "0") && settle()) {
        m_rememberingCropRatio = false;
        if (event->text() == "1")
            setCropRatio(std::nullopt);
        else if (event->text() == "2")
            setCropRatio(1.0);
        else
            setCropRatio(m_lastCustomCropRatio);
        m_rememberingCropRatio = true;
        if (m_cropDraft)
            setCropBounds(*m_cropDraft);
        update();
        notifyTool();
        return true;
    }
    if (code == VirtualKey::e && commandShift) {
        setTool(EditorTool::crop);
        return true;
    }
    if (code == VirtualKey::escape && cancelStrokeWidthEdit())
        return true;
    if (!commitStrokeWidthEdit())
        return true;
    if (code == VirtualKey::escape) {
        if (m_start || m_draft || m_textView || !m_dragSelectionIDs.isEmpty() || m_marqueeStart) {
            cancelDraft();
        } else if (m_tool != EditorTool::select) {
            cancelDraft();
            setTool(m_tool == EditorTool::crop ? m_toolBeforeCrop : EditorTool::select);
        } else if (m_selection.primary()) {
            setSelectedID(std::nullopt);
            update();
            notifyTool();
        } else if (const auto callback = onDone) {
            callback();
        }
        return true;
    }
    if (!commitDrawingDraft())
        return true;
    if (code == VirtualKey::returnKey) {
        if (m_tool == EditorTool::crop) {
            if (m_cropDraft)
                setCropBounds(*m_cropDraft);
            return true;
        }
        if (m_tool != EditorTool::select) {
            createFromKeyboard();
            return true;
        }
        if (const Annotation* primary = m_selection.primaryAnnotation(edits());
            primary &&
            (primary->kind == AnnotationKind::text || primary->kind == AnnotationKind::callout)) {
            const Annotation existing = *primary;
            const PixelRect bounds = AnnotationGeometry::bounds(existing);
            beginText({bounds.x, bounds.y}, &existing);
            return true;
        }
    }
    if (const auto offset = nudgeOffset(code, modifiers.shift)) {
        if (m_tool == EditorTool::crop && m_cropDraft) {
            PixelRect moved = *m_cropDraft;
            moved.x += offset->x();
            moved.y += offset->y();
            setCropBounds(moved);
            return true;
        }
        if (selectedAnnotationIDs().size() >= 2) {
            if (modifiers.option) {
                refuse();
                return true;
            }
            const auto projection = outputProjection();
            runSelectionCommand([&](const Selection& ids, const EditState& state) {
                return AnnotationCommands::translated(ids, state, offset->x(), offset->y(),
                                                      projection);
            });
            return true;
        }
        if (m_selection.primary()) {
            nudgeSingle(offset->x(), offset->y(), modifiers.option);
            return true;
        }
    }
    if (code == VirtualKey::tab && modifiers.option && !modifiers.control && !modifiers.command) {
        cycleSelection(modifiers.shift);
        return true;
    }
    if (isDelete && !selectedAnnotationIDs().isEmpty()) {
        deleteSelection();
        return true;
    }
    if (!modifiers.control && !modifiers.option && !modifiers.command)
        if (const auto tool = toolForKey(event->text(), code)) {
            setTool(*tool);
            if (*tool == EditorTool::image)
                if (const auto callback = onImportImage)
                    callback();
            return true;
        }
    return false;
}

void EditorCanvas::nudgeSingle(double dx, double dy, bool option) {
    if (m_selection.anyLocked(edits())) {
        refuse();
        return;
    }
    EditState changed = edits();
    Annotation* target = nullptr;
    for (Annotation& annotation : changed.annotations)
        if (annotation.id == m_selection.primary())
            target = &annotation;
    if (!target)
        return;
    if (const auto projection = outputProjection()) {
        const PixelPoint moved = projection->sourcePoint({dx, dy});
        const PixelPoint origin = projection->sourcePoint({0, 0});
        dx = moved.x - origin.x;
        dy = moved.y - origin.y;
    }
    if (!option) {
        AnnotationGeometry::translate(*target, dx, dy);
    } else if ((target->kind == AnnotationKind::arrow || target->kind == AnnotationKind::line) &&
               !target->points.empty()) {
        target->points.back().x += dx;
        target->points.back().y += dy;
    } else {
        const PixelRect bounds = AnnotationGeometry::bounds(*target);
        const Annotation original = *target;
        DraftGeometry::resizeAnnotation(*target, original,
                                        QRectF(bounds.x, bounds.y, std::max(bounds.width + dx, 1.0),
                                               std::max(bounds.height + dy, 1.0)),
                                        dy != 0, [this](Annotation& a) { fitTextBounds(a); });
    }
    const Annotation result = *target;
    if (!m_session->commit(changed)) {
        refuse();
        return;
    }
    prepareMarkup();
    adoptStyle(result);
    update();
    notifyTool();
}

void EditorCanvas::createFromKeyboard() {
    if (!commitDrawingDraft())
        return;
    const PixelRect b = canvasRect();
    const QRectF visible = visibleSourceRect();
    const double x = std::min(std::max(visible.center().x() - 60, b.x), b.x + b.width - 1);
    const double y = std::min(std::max(visible.center().y() - 40, b.y), b.y + b.height - 1);
    if (m_tool == EditorTool::text || m_tool == EditorTool::callout) {
        beginText({x, y}, nullptr);
        return;
    }
    if (m_tool == EditorTool::image) {
        if (const auto callback = onImportImage)
            callback();
        return;
    }
    const auto kind = EditorTools::kind(m_tool);
    if (!kind)
        return;
    const double w = std::min(b.x + b.width - x, 120.0);
    const double h = std::min(b.y + b.height - y, 80.0);
    Annotation created(*kind);
    if (*kind == AnnotationKind::magnifier) {
        const PixelPoint c{x + w / 2, y + h / 2};
        const double r = m_settings.magnifierDiameter / 2;
        created = m_settings.makeAnnotation(*kind, {{c.x - r, c.y - r}, {c.x + r, c.y + r}});
        created.magnifierSource = DraftGeometry::clampedSample(c, imageSize());
    } else if (*kind == AnnotationKind::arrow || *kind == AnnotationKind::line ||
               *kind == AnnotationKind::highlight) {
        created = m_settings.makeAnnotation(*kind, {{x, y + h}, {x + w, y}});
    } else {
        created = m_settings.makeAnnotation(*kind, {{x, y}, {x + w, y + h}});
    }
    if (DraftGeometry::isCircular(created)) {
        const double s = std::min(w, h);
        created.points = {{x, y}, {x + s, y + s}};
    }
    EditState changed = edits();
    changed.annotations.push_back(created);
    if (!m_session->commit(changed)) {
        refuse();
        return;
    }
    prepareMarkup();
    if (m_tool == EditorTool::number) {
        m_settings.advanceNumber();
    } else {
        setTool(EditorTool::select);
        setSelectedID(created.id);
        adoptStyle(created);
    }
    notifyTool();
    update();
}

void EditorCanvas::cycleSelection(bool backwards) {
    if (m_tool != EditorTool::select)
        setTool(EditorTool::select);
    const auto& annotations = edits().annotations;
    const int n = int(annotations.size());
    if (n == 0)
        return;
    int current = backwards ? 0 : -1;
    for (int index = 0; index < n; ++index)
        if (annotations[index].id == m_selection.primary()) {
            current = index;
            break;
        }
    const int next = backwards ? (current - 1 + n) % n : (current + 1 + n) % n;
    const Annotation chosen = annotations[next];
    setSelectedID(chosen.id);
    adoptStyle(chosen);
    update();
    notifyTool();
}

void EditorCanvas::undo() {
    stepHistory(false);
}

void EditorCanvas::redo() {
    stepHistory(true);
}

void EditorCanvas::stepHistory(bool redo) {
    if (undoTextIfEditing(redo))
        return;
    if (cancelStrokeWidthEdit())
        return;
    const bool gesturePending = m_draft || !m_dragSelectionIDs.isEmpty() || m_marqueeStart;
    cancelDraft();
    if (!gesturePending) {
        m_tool = EditorTool::select;
        m_cropDraft.reset();
        m_originalCrop.reset();
        redo ? m_session->redo() : m_session->undo();
        updateCanvasFrame();
        prepareMarkup();
    }
    notifyTool();
}

} // namespace vistrel
