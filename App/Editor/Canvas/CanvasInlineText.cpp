// Text typed on the canvas: a session opens a text view over a new or existing text or callout,
// sizes its box while typing, and ends in at most one undo step.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "App/Editor/Canvas/InlineTextView.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Rendering/TextAnnotationLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

constexpr PixelPoint calloutTextOffset{40, -24};

PixelPoint defaultTail(const PixelRect& box) {
    return {box.x - calloutTextOffset.x, box.y - calloutTextOffset.y};
}

} // namespace

void EditorCanvas::beginText(PixelPoint point, const Annotation* existing) {
    if (existing && existing->isLocked) {
        refuse();
        return;
    }
    if (existing)
        adoptStyle(*existing);
    const AnnotationKind kind = existing                        ? existing->kind
                                : m_tool == EditorTool::callout ? AnnotationKind::callout
                                                                : AnnotationKind::text;
    std::optional<PixelPoint> anchor;
    if (kind == AnnotationKind::callout)
        anchor = existing && !existing->points.empty() ? existing->points.front() : point;
    const PixelPoint entry =
        kind == AnnotationKind::callout
            ? PixelPoint{point.x + calloutTextOffset.x, point.y + calloutTextOffset.y}
            : point;
    const std::optional<PixelRect> box =
        existing ? std::optional(AnnotationGeometry::textBounds(*existing))
                 : TextAnnotationLayout::entryBounds(entry, m_settings.fontSize, canvasRect(),
                                                     m_settings.currentAppearance.autoWidth);
    if (!box || box->width <= 0 || box->height <= 0)
        return;

    auto* view = new InlineTextView(this);
    view->setGeometry(inlineInputFrame(*box).toRect());
    view->applyInk(existing ? existing->color : m_settings.ink);
    view->setPlainText(existing ? existing->text : QString());
    view->moveCursor(QTextCursor::End);
    m_textKind = kind;
    m_calloutAnchor = anchor;
    m_textRect = box;
    m_textID = existing ? std::optional(existing->id) : std::nullopt;
    m_textOriginal = existing ? std::optional(*existing) : std::nullopt;
    m_textDecorationID = QUuid::createUuid();
    QPointer<EditorCanvas> self(this);
    view->commit = [self] {
        if (self)
            self->completeTextEditing();
    };
    view->cancel = [self] {
        if (self)
            self->cancelText();
    };
    connect(view, &QTextEdit::textChanged, this, &EditorCanvas::textChanged);
    m_textView = view;

    updateInlineAppearance();
    view->show();
    auto* bar = new InlineTextBar(this);
    connect(bar->doneButton(), &QAbstractButton::clicked, this, [this] { completeTextEditing(); });
    connect(bar->cancelButton(), &QAbstractButton::clicked, this, [this] { cancelText(); });
    bar->show();
    m_textActions = bar;
    resizeTextInput();
    view->setFocus(Qt::OtherFocusReason);
    update();
}

void EditorCanvas::updateInlineAppearance() {
    if (!m_textView)
        return;
    const AnnotationAppearance& appearance = m_settings.currentAppearance;
    m_textView->applyInk(m_settings.ink);
    const QFont font =
        TextAnnotationLayout::font(m_settings.fontSize * m_zoom, m_settings.fontWeight, appearance);
    m_textView->document()->setDefaultFont(font);
    m_textView->setFont(font);
    const Qt::Alignment alignment =
        appearance.textAlignment == TextAlignment::center  ? Qt::AlignHCenter
        : appearance.textAlignment == TextAlignment::right ? Qt::AlignRight
                                                           : Qt::AlignLeft;
    QTextCharFormat format;
    format.setFont(font);
    QColor foreground = m_settings.ink.toQColor();
    foreground.setAlphaF(float(std::clamp(m_settings.currentOpacity, 0.0, 1.0)));
    format.setForeground(foreground);
    if (appearance.textBackground.style == TextBackgroundStyle::glyphOutline) {
        QColor stroke = appearance.textBackground.color.toQColor();
        stroke.setAlphaF(float(
            std::clamp(appearance.textBackground.opacity * m_settings.currentOpacity, 0.0, 1.0)));
        format.setTextOutline(QPen(stroke, appearance.textBackground.glyphStrokeWidth * m_zoom));
    } else {
        format.setTextOutline(Qt::NoPen);
    }
    QTextCursor all(m_textView->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    QTextBlockFormat block;
    block.setAlignment(alignment);
    all.mergeBlockFormat(block);
    m_textView->setCurrentCharFormat(format);
    m_textView->setAlignment(alignment);
    // The shadow the committed text casts, at the view's scale.
    std::optional<AnnotationShadow> shadow;
    if (appearance.shadow.enabled) {
        shadow = appearance.shadow;
        shadow->blur *= m_zoom;
        shadow->distance *= m_zoom;
    }
    m_textView->setTextShadow(shadow);
}

double EditorCanvas::decorationMargin() const {
    const AnnotationAppearance& appearance = m_settings.currentAppearance;
    return appearance.textBackground.padding + appearance.shadow.blur + appearance.shadow.distance +
           4;
}

void EditorCanvas::resizeTextInput() {
    if (!m_textView || !m_textRect)
        return;
    const PixelRect box = *m_textRect;
    const PixelRect canvas = canvasRect();
    const double available = std::max(1.0, canvas.x + canvas.width - box.x);
    const bool autoWidth = m_settings.currentAppearance.autoWidth;
    const double limit = autoWidth ? available : box.width;
    QTextDocument* document = m_textView->document();
    document->setTextWidth(limit * m_zoom);
    const double usedWidth = document->idealWidth();
    const double usedHeight = document->size().height();
    const double measured = m_textView->toPlainText().isEmpty()
                                ? std::max(3 * m_settings.fontSize, 80.0)
                                : std::ceil(usedWidth / m_zoom) + 2;
    const double boxWidth = autoWidth && measured < limit ? measured : limit;
    const auto fitted = TextAnnotationLayout::inputBounds(usedHeight / m_zoom, m_settings.fontSize,
                                                          {box.x, box.y, boxWidth, box.height},
                                                          canvas, !m_textOriginal);
    if (!fitted)
        return;
    const double margin = decorationMargin();
    const auto decorationArea = [&](const PixelRect& r) {
        return viewRect(toQRectF(r).adjusted(-margin, -margin, margin, margin)).toAlignedRect();
    };
    update(decorationArea(box));
    m_textRect = fitted->rect;
    m_textOverflowsCanvas = fitted->overflows;
    const QRectF frame = inlineInputFrame(fitted->rect);
    m_textView->setGeometry(frame.toAlignedRect());
    update(decorationArea(fitted->rect));
    if (!m_textActions)
        return;
    const QSize bar = m_textActions->sizeHint();
    double y =
        bar.height() + 6 <= frame.top() ? frame.top() - bar.height() - 6 : frame.bottom() + 6;
    double x = frame.left();
    x = std::max(0.0, std::min(x, double(width() - bar.width())));
    y = std::max(0.0, std::min(y, double(height() - bar.height())));
    m_textActions->setGeometry(int(x), int(y), bar.width(), bar.height());
}

QRectF EditorCanvas::inlineInputFrame(const PixelRect& rect) const {
    const CanvasSpace current = space();
    const QSizeF size(rect.width * m_zoom, rect.height * m_zoom);
    if (!current.projection()) {
        const PixelRect& layout = current.layout();
        return {QPointF((rect.x - layout.x) * m_zoom, (rect.y - layout.y) * m_zoom), size};
    }
    // Text is typed upright, also on a turned output.
    const QPointF centre = current.viewRect(toQRectF(rect)).center();
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

std::optional<Annotation> EditorCanvas::inlineTextDecoration() const {
    if (!m_textView || !m_textRect)
        return std::nullopt;
    const TextBackgroundStyle style = m_settings.currentAppearance.textBackground.style;
    if (m_textKind != AnnotationKind::callout &&
        (style == TextBackgroundStyle::none || style == TextBackgroundStyle::glyphOutline))
        return std::nullopt;
    const PixelRect& box = *m_textRect;
    Annotation decoration(m_textKind);
    decoration.id = m_textID.value_or(m_textDecorationID);
    decoration.points = {{box.x, box.y}, {box.x + box.width, box.y + box.height}};
    if (m_textKind == AnnotationKind::callout)
        decoration.points.insert(decoration.points.begin(),
                                 m_calloutAnchor.value_or(defaultTail(box)));
    decoration.color = m_settings.ink;
    decoration.lineWidth = 4;
    decoration.fontSize = m_settings.fontSize;
    decoration.fontWeight = m_settings.fontWeight;
    decoration.opacity = m_settings.currentOpacity;
    decoration.appearance = m_settings.currentAppearance;
    return decoration;
}

bool EditorCanvas::finishText() {
    if (!m_textView || !m_textRect)
        return true;
    if (m_textView->hasMarkedText()) {
        refuse();
        return false;
    }
    const QString text = m_textView->toPlainText();
    const Annotation* found = m_textID ? findAnnotation(edits(), *m_textID) : nullptr;
    if (found && found->isLocked) {
        refuse();
        return false;
    }
    if (m_textOriginal && found && text == m_textOriginal->text &&
        m_settings.ink == m_textOriginal->color &&
        m_settings.fontSize == m_textOriginal->fontSize &&
        m_settings.fontWeight == m_textOriginal->fontWeight &&
        m_settings.currentAppearance == m_textOriginal->appearance &&
        m_settings.currentOpacity == m_textOriginal->opacity) {
        clearTextInput();
        notifyTool();
        return true;
    }
    const bool blank = text.trimmed().isEmpty();
    if (m_textOverflowsCanvas && !blank) {
        notifyStatus();
        refuse();
        return false;
    }
    EditState changed = edits();
    std::optional<QUuid> selected;
    if (blank) {
        if (found) {
            auto removed = AnnotationCommands::removedInstance(found->id, changed);
            if (!removed) {
                refuse();
                return false;
            }
            changed = std::move(removed->edits);
        }
    } else {
        const PixelRect& box = *m_textRect;
        Annotation annotation(m_textKind);
        annotation.id = m_textID.value_or(QUuid::createUuid());
        annotation.points = {{box.x, box.y}, {box.x + box.width, box.y + box.height}};
        if (m_textKind == AnnotationKind::callout)
            annotation.points.insert(annotation.points.begin(),
                                     m_calloutAnchor.value_or(defaultTail(box)));
        annotation.color = m_settings.ink;
        annotation.lineWidth = found ? found->lineWidth : m_settings.lineWidth;
        annotation.text = text;
        annotation.fontSize = m_settings.fontSize;
        annotation.fontWeight = m_settings.fontWeight;
        annotation.opacity = m_settings.currentOpacity;
        annotation.appearance = m_settings.currentAppearance;
        annotation.fillStyle = found ? found->fillStyle : ShapeFillStyle::outline;
        annotation.redactionStyle = found ? found->redactionStyle : RedactionStyle::solid;
        annotation.mosaicBlockSize = found ? found->mosaicBlockSize : 12;
        annotation.groupID = found ? found->groupID : std::nullopt;
        selected = annotation.id;
        bool replaced = false;
        for (Annotation& existing : changed.annotations)
            if (existing.id == annotation.id) {
                existing = annotation;
                replaced = true;
            }
        if (!replaced)
            changed.annotations.push_back(std::move(annotation));
    }
    if (!m_session->commit(changed)) {
        refuse();
        return false;
    }
    prepareMarkup();
    setSelectedID(selected);
    clearTextInput();
    notifyTool();
    return true;
}

bool EditorCanvas::completeTextEditing() {
    if (!m_textView)
        return true;
    if (!finishText())
        return false;
    if (m_tool == EditorTool::text || m_tool == EditorTool::callout) {
        m_settings.toolAppearances[m_tool] = m_settings.currentAppearance;
        m_settings.toolOpacities[m_tool] = m_settings.currentOpacity;
        m_tool = EditorTool::select;
    }
    m_start.reset();
    m_original.reset();
    m_handle.reset();
    update();
    notifyTool();
    return true;
}

void EditorCanvas::cancelText() {
    if (m_textID && m_textID == m_selection.primary())
        if (const Annotation* annotation = findAnnotation(edits(), *m_textID))
            adoptStyle(*annotation);
    clearTextInput();
    notifyTool();
}

void EditorCanvas::clearTextInput() {
    if (m_textActions)
        m_textActions->deleteLater();
    m_textActions = nullptr;
    m_textOverflowsCanvas = false;
    if (m_textView) {
        m_textView->disconnect(this);
        m_textView->hide();
        m_textView->deleteLater();
    }
    m_textView = nullptr;
    m_textRect.reset();
    m_textID.reset();
    m_textOriginal.reset();
    m_calloutAnchor.reset();
    m_textKind = AnnotationKind::text;
    setFocus(Qt::OtherFocusReason);
    update();
}

void EditorCanvas::textChanged() {
    resizeTextInput();
    notifyStatus();
    if (m_textFeedbackScheduled)
        return;
    m_textFeedbackScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_textFeedbackScheduled = false;
        notifyTool();
    });
}

std::optional<std::pair<bool, bool>> EditorCanvas::textUndoState() const {
    if (!m_textView)
        return std::nullopt;
    if (m_textView->hasMarkedText())
        return std::pair(false, false);
    const QTextDocument* document = m_textView->document();
    return std::pair(document->isUndoAvailable(), document->isRedoAvailable());
}

bool EditorCanvas::undoTextIfEditing(bool redo) {
    if (!m_textView)
        return false;
    if (m_textView->hasMarkedText()) {
        refuse();
        return true;
    }
    redo ? m_textView->redo() : m_textView->undo();
    resizeTextInput();
    update();
    notifyTool();
    return true;
}

} // namespace vistrel
