#include "VistrelKit/Updates/UpdaterConfiguration.h"

#include "VistrelKit/Updates/DistributionSettings.h"
#include "VistrelKit/Updates/UpdateSignature.h"

namespace vistrel {

Result<UpdaterConfiguration, UpdateFailure>
UpdaterConfiguration::fromInfo(const QVariantMap& info) {
    const DistributionSettings settings(info, QString());
    const auto& base = settings.updateBaseURL();
    if (!base)
        return failure(UpdateFailure::notConfigured);
    if (base->scheme().toLower() != u"https")
        return failure(UpdateFailure::insecureAddress);
    const QByteArray key = QByteArray::fromBase64(
        info.value(QStringLiteral("OMBRIX_UPDATE_PUBLIC_KEY")).toString().toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (key.size() != UpdateSignature::publicKeyBytes)
        return failure(UpdateFailure::notConfigured);

    QUrl folder = *base;
    if (!folder.path().endsWith(QLatin1Char('/')))
        folder.setPath(folder.path() + QLatin1Char('/'));
    bool numeric = false;
    const qint64 build = settings.build().toLongLong(&numeric);
    return UpdaterConfiguration{folder.resolved(QUrl(QStringLiteral("update.json"))), key,
                                numeric ? build : 0, settings.version()};
}

} // namespace vistrel
