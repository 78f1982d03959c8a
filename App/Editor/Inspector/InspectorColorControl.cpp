#include "App/Editor/Inspector/InspectorColorControl.h"

#include "App/Editor/Inspector/InspectorTextField.h"
#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Kit/Ink/CurrentInkButton.h"
#include "App/Kit/Ink/InkPickerController.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace vistrel {

namespace {

// The ink picker in a popup under the swatch; the popup deletes itself when it closes.
void showPicker(CurrentInkButton& swatchButton, UserDefaults& defaults,
                std::function<void(const InkColor&)> chosen) {
    auto* popup = new QWidget(&swatchButton, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* picker = new InkPickerController(swatchButton.ink(), defaults, popup);
    popup->resize(picker->size());
    picker->onApply = [popup, chosen = std::move(chosen)](const InkColor& ink) {
        popup->close();
        chosen(ink);
    };
    picker->onCancel = [popup] { popup->close(); };
    popup->move(swatchButton.mapToGlobal(QPoint(0, swatchButton.height())));
    popup->show();
}

} // namespace

std::optional<InkColor> InspectorColorControl::parse(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto trimmed = [](QChar c) { return c == u'#' || c == u' '; };
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    const QStringView digits = QStringView(text).sliced(begin, end - begin);
    if (digits.size() != 6)
        return std::nullopt;
    return InkColor::fromHexRGB(digits);
}

QWidget* inspectorColorControl(MarkupInspector& inspector, const QString& title,
                               const InkColor& value, std::function<void(const InkColor&)> apply) {
    auto* container = new QWidget;
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* swatchButton = new CurrentInkButton(QStringLiteral("paintpalette"), title);
    swatchButton->setImage(std::nullopt);
    swatchButton->setInk(value);
    swatchButton->setFixedSize(28, 24);
    swatchButton->setAccessibleName(title);
    swatchButton->setEnabled(inspector.host().defaults != nullptr);
    layout->addWidget(swatchButton);
    QLineEdit* field = InspectorTextField::make(inspector, value.hexRGB());
    field->setAccessibleName(title + QStringLiteral(" HEX"));
    layout->addWidget(field, 1);

    // The field and the picker both change the colour, so they share the last accepted text.
    struct State {
        QString accepted;
        std::function<void(const InkColor&)> apply;
    };
    auto state = std::make_shared<State>(State{value.hexRGB(), std::move(apply)});
    const QPointer<QLineEdit> text(field);
    const QPointer<CurrentInkButton> swatch(swatchButton);
    inspector.setAction(field, [text, swatch, state] {
        if (!text)
            return;
        const std::optional<InkColor> color = InspectorColorControl::parse(text->text());
        if (!color) {
            InspectorTextField::refuse(*text, state->accepted, L10n::markupInvalidColor());
            return;
        }
        state->accepted = color->hexRGB();
        text->setText(state->accepted);
        if (swatch)
            swatch->setInk(*color);
        text->setAccessibleDescription({});
        state->apply(*color);
    });
    const auto chosen = [text, swatch, state](const InkColor& ink) {
        if (!text || !swatch)
            return;
        state->accepted = ink.hexRGB();
        text->setText(state->accepted);
        swatch->setInk(ink);
        state->apply(ink);
    };
    QObject::connect(swatchButton, &QAbstractButton::clicked, &inspector,
                     [&inspector, swatchButton, chosen] {
                         if (UserDefaults* defaults = inspector.host().defaults)
                             showPicker(*swatchButton, *defaults, chosen);
                     });
    inspector.row(title, container);
    return container;
}

} // namespace vistrel
