#include "App/Editor/Window/CropCoordinateFields.h"

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Values/TypedNumber.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace vistrel {

CropCoordinateFields::CropCoordinateFields(EditorCanvas& canvas, std::function<void()> beep,
                                           QWidget* parent)
    : QWidget(parent)
    , m_canvas(canvas)
    , m_beep(std::move(beep)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    const char* captions[] = {"X", "Y", "W", "H"};
    const char* suffixes[] = {"x", "y", "width", "height"};
    const QString labels[] = {L10n::cropX(), L10n::cropY(), L10n::cropWidth(), L10n::cropHeight()};
    for (int index = 0; index < 4; ++index) {
        auto* caption = new QLabel(QString::fromLatin1(captions[index]));
        QFont small = caption->font();
        small.setPixelSize(10);
        caption->setFont(small);
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, Chrome::secondary().resolved());
        caption->setPalette(palette);
        layout->addWidget(caption);
        auto* field = new QLineEdit(QStringLiteral("0"));
        field->setFont(ChromeFont::tabularDigits(11, QFont::Medium));
        field->setFixedWidth(64);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setAccessibleName(labels[index]);
        field->setAccessibleDescription(L10n::cropCoordinatesHelp());
        field->setToolTip(L10n::cropCoordinatesTooltip());
        field->setObjectName(QStringLiteral("editor.crop.") + QLatin1String(suffixes[index]));
        // The canvas may go first as the window takes its children down, and a focused field
        // still finishes its editing as it loses the focus then.
        connect(field, &QLineEdit::editingFinished, &canvas, [this, index] { edited(index); });
        layout->addWidget(field);
        m_fields[static_cast<std::size_t>(index)] = field;
    }
    refresh();
}

std::optional<int> CropCoordinateFields::focusedField() const {
    for (int index = 0; index < 4; ++index)
        if (m_fields[static_cast<std::size_t>(index)]->hasFocus())
            return index;
    return std::nullopt;
}

bool CropCoordinateFields::commit(std::optional<int> editedIndex) {
    if (m_canvas.tool() != EditorTool::crop)
        return true;
    std::vector<double> values;
    for (const QLineEdit* field : m_fields)
        if (const auto value = TypedNumber::parse(field->text().trimmed()))
            values.push_back(*value);
    if (values.size() != 4 ||
        !std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }) ||
        values[2] <= 0 || values[3] <= 0)
        return false;
    // std::round rounds halves away from zero.
    const double x = std::round(values[0]);
    const double y = std::round(values[1]);
    double width = std::max(1.0, std::round(values[2]));
    double height = std::max(1.0, std::round(values[3]));
    if (const std::optional<double> ratio = m_canvas.cropRatio()) {
        if (editedIndex == 3)
            width = height * *ratio;
        else
            height = width / *ratio;
    }
    if (!m_canvas.setCropBounds({x, y, width, height}))
        return false;
    refresh();
    return true;
}

void CropCoordinateFields::refresh() {
    const std::optional<PixelRect>& draft = m_canvas.cropDraft();
    if (!draft)
        return;
    const double values[] = {draft->x, draft->y, draft->width, draft->height};
    for (int index = 0; index < 4; ++index)
        m_fields[static_cast<std::size_t>(index)]->setText(
            QString::number(static_cast<qint64>(std::trunc(values[index]))));
}

void CropCoordinateFields::edited(int index) {
    if (commit(index))
        return;
    if (m_beep)
        m_beep();
    refresh();
}

} // namespace vistrel
