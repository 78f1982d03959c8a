// The inspector's built-in check: three inspectors over a tiny shot that is never shown, driven
// the way a user drives their rows.

#include "App/Editor/Inspector/MarkupInspector.h"

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Shell/ActivationPolicy.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QUuid>

#include <cstdio>

namespace vistrel {

namespace {

const QString dashBinding = QStringLiteral("inspector.dashBinding");
const QString numberBinding = QStringLiteral("inspector.numberBinding");
const QString invalidNumber = QStringLiteral("inspector.invalidNumberRestoresAccepted");
const QString colorBinding = QStringLiteral("inspector.colorBindingAndRejection");
const QString canvasBinding = QStringLiteral("inspector.canvasBinding");
const QString alignedRows = QStringLiteral("inspector.alignedLocalizedRows");
const QString controlBounds = QStringLiteral("inspector.controlBounds");
const QString frameDetails = QStringLiteral("inspector.frameDetailsAppearOnlyAfterEnablingFrame");
const QString magnifierDetails =
    QStringLiteral("inspector.magnifierDetailsDoNotRepeatQuickControls");

constexpr QSize preferredSize{356, MarkupInspector::maximumHeight};

// The two views of a labelled row, or none for a row of another shape.
struct RowViews {
    QLabel* label = nullptr;
    QWidget* control = nullptr;
};

std::optional<RowViews> rowViews(const QWidget& row) {
    const QLayout* layout = row.layout();
    if (!layout || layout->count() != 2)
        return std::nullopt;
    auto* label = qobject_cast<QLabel*>(layout->itemAt(0)->widget());
    QWidget* control = layout->itemAt(1)->widget();
    if (!label || !control)
        return std::nullopt;
    return RowViews{label, control};
}

// The control of the row labelled `title`: the row's own control when it is a T, else the last
// T among the views of a compound control (a colour row keeps its field beside its well).
template <typename T>
T* control(const MarkupInspector& inspector, const QString& title) {
    QWidget* found = inspector.rowControl(title);
    if (!found)
        return nullptr;
    if (auto* direct = qobject_cast<T*>(found))
        return direct;
    const QLayout* inner = found->layout();
    for (int index = inner ? inner->count() - 1 : -1; index >= 0; --index)
        if (auto* nested = qobject_cast<T*>(inner->itemAt(index)->widget()))
            return nested;
    return nullptr;
}

bool type(MarkupInspector& inspector, QLineEdit* field, const QString& text) {
    if (!field)
        return false;
    field->setText(text);
    inspector.act(field);
    return true;
}

QString rectText(const QRect& rect) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

bool laidOutInside(const QWidget& view, const QRect& bounds) {
    const QRect frame = view.geometry();
    return frame.width() > 0 && frame.height() > 0 && bounds.contains(frame);
}

bool rowsAreAlignedAndLabelled(const MarkupInspector& inspector) {
    for (const QWidget* row : inspector.rows()) {
        const std::optional<RowViews> views = rowViews(*row);
        if (!views || views->label->text().isEmpty() ||
            views->control->accessibleName() != views->label->text())
            return false;
    }
    return true;
}

// At the preferred size every row's label and control have a real size inside the row; the
// first row out of bounds says where on standard error.
bool rowsFitTheirBounds(MarkupInspector& inspector) {
    inspector.setGeometry(QRect(QPoint(0, 0), preferredSize));
    if (QWidget* column = inspector.widget(); column && column->layout())
        column->layout()->activate();
    const std::vector<QWidget*> rows = inspector.rows();
    if (rows.empty())
        return false;
    for (QWidget* row : rows) {
        const std::optional<RowViews> views = rowViews(*row);
        if (!views)
            return false;
        row->layout()->activate();
        const QRect bounds = row->rect();
        if (laidOutInside(*views->label, bounds) && laidOutInside(*views->control, bounds))
            continue;
        const QString line = QStringLiteral("Inspector row geometry: ") + rectText(bounds) +
                             QStringLiteral(" controls=") + rectText(views->label->geometry()) +
                             QStringLiteral(",") + rectText(views->control->geometry()) +
                             QStringLiteral("\n");
        std::fputs(line.toUtf8().constData(), stderr);
        return false;
    }
    return true;
}

} // namespace

std::map<QString, bool> MarkupInspector::functionalChecks() {
    if (!ActivationPolicy::shared().isHiddenRun())
        return {{QStringLiteral("inspector.hiddenGuard"), false}};
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {{QStringLiteral("inspector.fixture"), false}};
    image.fill(Qt::transparent);
    const QString title = QStringLiteral("Inspector fixture");
    const RenderSnapshot snapshot = RenderSnapshot::fromImage(
        image, ShotDocument::make(QUuid::createUuid(), title, {16, 16}), DocumentAssets::empty());
    const auto session = std::make_shared<DocumentSession>(snapshot.asset(), title);
    InMemoryPasteboard pasteboard;
    EditorCanvas::Services services;
    services.objectPasteboard = &pasteboard;
    services.prohibitedActivation = true;
    EditorCanvas canvas(session, services);
    const auto makeInspector = [&canvas](Scope scope, bool quick) {
        return std::make_unique<MarkupInspector>(scope, quick, canvas, Host{});
    };

    std::map<QString, bool> result;
    for (const QString& name : {dashBinding, numberBinding, invalidNumber, colorBinding,
                                canvasBinding, alignedRows, controlBounds})
        result[name] = false;
    const AnnotationAppearance& appearance = canvas.settings().currentAppearance;

    canvas.setTool(EditorTool::arrow);
    const auto tool = makeInspector(Scope::tool, true);
    if (auto* dash = control<KeyboardPopUpButton>(*tool, L10n::markupDash())) {
        dash->setCurrentIndex(1);
        tool->act(dash);
        result[dashBinding] = appearance.dash == StrokeDash::dashed;
    }
    auto* blur = control<QLineEdit>(*tool, L10n::markupShadowBlur());
    if (type(*tool, blur, QStringLiteral("17"))) {
        result[numberBinding] = appearance.shadow.blur == 17;
        type(*tool, blur, QStringLiteral("nan"));
        result[invalidNumber] = appearance.shadow.blur == 17 && blur->text() == QLatin1String("17");
    }
    auto* shadowColor = control<QLineEdit>(*tool, L10n::markupShadowColor());
    if (type(*tool, shadowColor, QStringLiteral("#123456"))) {
        const InkColor accepted = appearance.shadow.color;
        type(*tool, shadowColor, QStringLiteral("invalid"));
        const InkColor& kept = appearance.shadow.color;
        result[colorBinding] = accepted.hexRGB().toLower() == QLatin1String("#123456") &&
                               kept.red == accepted.red && kept.green == accepted.green &&
                               kept.blue == accepted.blue &&
                               shadowColor->text().toLower() == QLatin1String("#123456");
    }

    const auto decoration = makeInspector(Scope::decoration, true);
    if (auto* opacity =
            qobject_cast<QLineEdit*>(decoration->rowControl(L10n::markupCanvasOpacity()))) {
        type(*decoration, opacity, QStringLiteral("0.4"));
        const std::optional<CanvasStyle>& style = session->document().edits.canvas;
        result[canvasBinding] = style && style->opacity == 0.4;
    }
    result[alignedRows] = rowsAreAlignedAndLabelled(*tool);
    result[controlBounds] = rowsFitTheirBounds(*tool);

    const QStringList labelsBefore = decoration->rowLabels();
    if (auto* frame = qobject_cast<QAbstractButton*>(decoration->rowControl(L10n::outputFrame()))) {
        frame->setChecked(true);
        decoration->act(frame);
    }
    const std::optional<OutputStyle>& output = session->document().edits.output;
    result[frameDetails] = !labelsBefore.contains(L10n::outputPadding()) &&
                           decoration->rowLabels().contains(L10n::outputPadding()) && output &&
                           output->frame.has_value();

    canvas.setTool(EditorTool::magnifier);
    const QStringList lens = makeInspector(Scope::tool, false)->rowLabels();
    result[magnifierDetails] = !lens.contains(L10n::markupLensSize()) &&
                               !lens.contains(L10n::markupMagnification()) &&
                               lens.contains(L10n::markupBorderWidth());
    canvas.releaseMosaicOverlays();
    return result;
}

} // namespace vistrel
