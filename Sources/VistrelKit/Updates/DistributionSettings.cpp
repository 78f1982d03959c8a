#include "VistrelKit/Updates/DistributionSettings.h"

#include <QMetaType>

namespace vistrel {

namespace {

QString infoText(const QVariantMap& info, const QString& key) {
    const QVariant value = info.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

DistributionSettings::DistributionSettings(const QVariantMap& info, const QString& operatingSystem)
    : m_version(infoText(info, QStringLiteral("CFBundleShortVersionString")))
    , m_build(infoText(info, QStringLiteral("CFBundleVersion")))
    // Taken unchanged: an address with stray spaces is a mistake to see, not to mend.
    , m_updateBaseURL(webURL(infoText(info, QStringLiteral("OMBRIX_UPDATE_BASE_URL"))))
    , m_feedbackURL(feedbackURL(infoText(info, QStringLiteral("OMBRIX_FEEDBACK_URL")), m_version,
                                m_build, operatingSystem)) {
}

std::optional<QUrl> DistributionSettings::feedbackURL(const QString& templateText,
                                                      const QString& version, const QString& build,
                                                      const QString& operatingSystem) {
    QString filled = templateText.trimmed();
    if (filled.isEmpty())
        return std::nullopt;
    // Encoded before they go in, so no value can add a brace, a path, a query or a fragment.
    const std::pair<QString, const QString&> values[] = {
        {QStringLiteral("version"), version},
        {QStringLiteral("build"), build},
        {QStringLiteral("macos"), operatingSystem}};
    for (const auto& [name, value] : values) {
        const QString encoded = QString::fromLatin1(value.toUtf8().toPercentEncoding());
        filled.replace(QLatin1Char('{') + name + QLatin1Char('}'), encoded);
    }
    if (filled.contains(QLatin1Char('{')) || filled.contains(QLatin1Char('}')))
        return std::nullopt;
    return webURL(filled);
}

std::optional<QUrl> DistributionSettings::webURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return std::nullopt;
    if (url.host().isEmpty() || !url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace vistrel
