#include "VistrelKit/Editing/EditorOptionValues.h"

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Values/TypedNumber.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vistrel::EditorOptionValues {

namespace {

const std::vector<double>& fixedValues(List list) {
    static const std::vector<double> opacities{0.16, 0.24, 0.32, 0.5, 0.65, 0.8, 1};
    static const std::vector<double> blocks{6, 12, 24, 48, 96};
    static const std::vector<double> lenses{48,  64,  80,  96,  120, 160,  200,
                                            240, 320, 480, 640, 960, 1280, 2048};
    static const std::vector<double> zooms{1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32};
    switch (list) {
    case List::highlightOpacity:
        return opacities;
    case List::mosaicSize:
        return blocks;
    case List::lensSize:
        return lenses;
    case List::lensZoom:
    case List::fontSize: // offered by the document's own list
        break;
    }
    return zooms;
}

// The shortest decimal form that reads back as the same number.
QString shortest(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

std::vector<double> values(List list, double current) {
    if (list == List::fontSize)
        return AnnotationFontSize::options(current);
    std::vector<double> result = fixedValues(list);
    if (std::find(result.begin(), result.end(), current) == result.end()) {
        result.push_back(current);
        std::sort(result.begin(), result.end());
    }
    return result;
}

QString title(List list, double value) {
    switch (list) {
    case List::fontSize:
        return (value == std::round(value) ? QString::number(static_cast<qint64>(value))
                                           : shortest(value)) +
               QStringLiteral(" px");
    case List::highlightOpacity: {
        const double percent = value * 100;
        const bool whole =
            std::isfinite(percent) && static_cast<double>(static_cast<qint64>(percent)) == percent;
        return (whole ? QString::number(static_cast<qint64>(percent))
                      : QString::asprintf("%.2f", percent)) +
               QStringLiteral("%");
    }
    case List::mosaicSize:
        return QString::number(static_cast<qint64>(std::round(value))) + QStringLiteral(" px");
    case List::lensSize:
        return TypedNumber::formatted(value) + QStringLiteral(" px");
    case List::lensZoom:
        return TypedNumber::formatted(value) + QStringLiteral("×");
    }
    return {};
}

} // namespace vistrel::EditorOptionValues
