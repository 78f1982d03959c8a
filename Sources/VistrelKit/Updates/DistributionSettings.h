#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace vistrel {

// What a build carries of its distribution, read from the information keys shipped beside the
// program (ShippedInfo): the version and build, the update site and the feedback form's
// address. Every address it hands out has been checked, so callers open it as it is.
class DistributionSettings {
public:
    // Never fails: a key that is missing, not text or not a web address gives an empty string
    // or no address.
    DistributionSettings(const QVariantMap& info, const QString& operatingSystem);

    const QString& version() const { return m_version; }
    const QString& build() const { return m_build; }
    const std::optional<QUrl>& updateBaseURL() const { return m_updateBaseURL; }
    const std::optional<QUrl>& feedbackURL() const { return m_feedbackURL; }

    // The template with {version}, {build} and {macos} replaced by the percent-encoded values;
    // none when a brace is left over or the result is no web address.
    static std::optional<QUrl> feedbackURL(const QString& templateText, const QString& version,
                                           const QString& build, const QString& operatingSystem);

    // An HTTP or HTTPS address with a host and no user name or password.
    static std::optional<QUrl> webURL(const QString& text);

private:
    QString m_version;
    QString m_build;
    std::optional<QUrl> m_updateBaseURL;
    std::optional<QUrl> m_feedbackURL;
};

} // namespace vistrel
