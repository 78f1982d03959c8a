#include "App/Shell/FunctionalProbe.h"

#include <QJsonDocument>

#include <cstdio>

namespace vistrel {

QJsonObject FunctionalProbe::verdict(QJsonObject result, bool visible) {
    if (!result.contains(QStringLiteral("passed")))
        result.insert(QStringLiteral("passed"), false);
    result.insert(QStringLiteral("visible"), visible);
    return result;
}

void FunctionalProbe::finish(QJsonObject result, bool visible, const Exit& exit) {
    const QJsonObject final = verdict(std::move(result), visible);
    const QByteArray line = QJsonDocument(final).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
    exit(final.value(QStringLiteral("passed")).toBool() && !visible ? 0 : 1);
}

QJsonObject FunctionalProbe::unavailable() {
    return {{QStringLiteral("passed"), false},
            {QStringLiteral("failure"), QStringLiteral("This probe is not part of this build.")}};
}

} // namespace vistrel
