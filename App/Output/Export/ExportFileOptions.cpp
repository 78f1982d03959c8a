#include "App/Output/Export/ExportFileOptions.h"

#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/KeyboardSlider.h"
#include "App/Output/Export/ColorWell.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

constexpr int labelWidth = 138;
constexpr int controlWidth = 180;
constexpr int qualitySteps = 100;

double storedQuality(const UserDefaults& defaults) {
    const std::optional<double> stored = defaults.doubleValue(QStringLiteral("export.quality"));
    return stored && std::isfinite(*stored) && *stored >= 0 && *stored <= 1
               ? *stored
               : ExportFileOptions::defaultQuality;
}

} // namespace

ExportFileOptions::ExportFileOptions(const UserDefaults& defaults, QWidget* parent)
    : QWidget(parent)
    , m_format(new KeyboardPopUpButton(this))
    , m_width(new QLineEdit(this))
    , m_height(new QLineEdit(this))
    , m_aspect(new QCheckBox(L10n::uiKeepAspect(), this))
    , m_scale(new KeyboardPopUpButton(this))
    , m_quality(new KeyboardSlider(this))
    , m_qualityValue(new QLabel(this))
    , m_matte(new ColorWell(Qt::white, this)) {
    m_format->addItems({QStringLiteral("PNG"), QStringLiteral("JPEG")});
    m_format->setCurrentIndex(defaults.string(QStringLiteral("export.format")) == u"jpeg" ? 1 : 0);
    for (QLineEdit* field : {m_width, m_height})
        field->setAlignment(Qt::AlignRight);
    m_aspect->setChecked(defaults.boolValue(QStringLiteral("export.keepsAspect")).value_or(true));
    for (const double factor : scaleFactors)
        m_scale->addItem(QStringLiteral("%1%").arg(std::lround(factor * 100)));
    m_scale->setCurrentIndex(3);
    m_quality->setRange(0, qualitySteps);
    m_quality->setTracking(false);
    m_quality->setValue(int(std::lround(storedQuality(defaults) * qualitySteps)));
    m_matte->setAccessibleName(L10n::uiTransparentFill());

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(14);
    rows->addWidget(row(L10n::exportFormat(), m_format));
    rows->addWidget(row(L10n::exportWidth() + QStringLiteral(" (px)"), m_width));
    rows->addWidget(row(L10n::exportHeight() + QStringLiteral(" (px)"), m_height));
    rows->addWidget(m_aspect);
    rows->addWidget(row(L10n::uiScale(), m_scale));
    m_jpegRows = {row(L10n::exportQuality(), m_quality, m_qualityValue),
                  row(L10n::uiTransparentFill(), m_matte)};
    for (QWidget* jpegRow : m_jpegRows)
        rows->addWidget(jpegRow);
    rows->addStretch(1);
    alignTitles();
}

void ExportFileOptions::alignTitles() {
    // One title column for every row, as wide as the longest title needs.
    const QList<QLabel*> titles = findChildren<QLabel*>(QStringLiteral("export.rowTitle"));
    int width = labelWidth;
    for (const QLabel* title : titles)
        width = std::max(
            width, int(std::ceil(QFontMetricsF(title->font()).horizontalAdvance(title->text()))));
    for (QLabel* title : titles)
        title->setFixedWidth(width);
}

QWidget* ExportFileOptions::row(const QString& label, QWidget* control, QWidget* beside) {
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = new QLabel(label, line);
    title->setObjectName(QStringLiteral("export.rowTitle"));
    layout->addWidget(title);
    control->setFixedWidth(beside ? controlWidth - 6 - 40 : controlWidth);
    control->setAccessibleName(label);
    layout->addWidget(control);
    if (beside) {
        layout->addSpacing(6 - 8);
        beside->setFixedWidth(40);
        layout->addWidget(beside);
    }
    layout->addStretch(1);
    return line;
}

ImageExportRecipe::Format ExportFileOptions::selectedFormat() const {
    return m_format->currentIndex() == 0 ? ImageExportRecipe::Format::png
                                         : ImageExportRecipe::Format::jpeg;
}

double ExportFileOptions::qualityFraction() const {
    return double(m_quality->value()) / qualitySteps;
}

double ExportFileOptions::selectedScale() const {
    const int index = m_scale->currentIndex();
    return scaleFactors[index < 0 ? 0 : std::size_t(index)];
}

void ExportFileOptions::setBusy(bool busy) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_format, m_width, m_height, m_aspect,
                                                            m_scale, m_quality, m_matte})
        control->setEnabled(!busy);
}

} // namespace vistrel
