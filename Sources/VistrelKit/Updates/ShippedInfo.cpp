#include "VistrelKit/Updates/ShippedInfo.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/ShippedResources.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vistrel::ShippedInfo {

QVariantMap read(const QString& path) {
    const auto bytes = FileIO::readBounded(path, maximumBytes, FileIO::SymbolicLink::followed);
    if (!bytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

QVariantMap shipped() {
    const auto path = ShippedResources::file(QStringLiteral("Info.json"));
    return path ? read(*path) : QVariantMap();
}

} // namespace vistrel::ShippedInfo
