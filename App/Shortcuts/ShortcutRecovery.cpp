#include "App/Shortcuts/ShortcutRecovery.h"

#include "App/Shortcuts/RestoreGuideWindow.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Foundation/ShippedResources.h"
#include "VistrelKit/Foundation/UserDefaults.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace vistrel {

ShortcutRecovery::ShortcutRecovery(Load load, Save save, GuideURL guideURL, Opener opener)
    : m_save(std::move(save))
    , m_guideURL(std::move(guideURL))
    , m_opener(std::move(opener)) {
    const auto loaded = load();
    if (!loaded) {
        m_persistenceIssue = true;
        m_canPreserveHistory = false;
        return;
    }
    if (!*loaded)
        return;
    const auto json = JsonText::parse(**loaded);
    const auto decoded = json ? decodeShortcutObservationHistory(*json)
                              : Result<ShortcutObservationHistory, JsonError>(
                                    failure(JsonError{json.error().message}));
    if (decoded) {
        m_history = *decoded;
    } else {
        m_persistenceIssue = true;
        m_canPreserveHistory = false;
    }
}

ShortcutRecovery::ShortcutRecovery(UserDefaults& defaults)
    : ShortcutRecovery(
          [&defaults]() -> Result<std::optional<QByteArray>, LoadFailure> {
              if (!defaults.value(QString::fromLatin1(defaultsKey)))
                  return std::optional<QByteArray>();
              const auto data = defaults.data(QString::fromLatin1(defaultsKey));
              if (!data)
                  return failure(LoadFailure{});
              return std::optional<QByteArray>(*data);
          },
          [&defaults](const QByteArray& data) {
              return bool(defaults.set(QString::fromLatin1(defaultsKey), data));
          },
          &ShortcutRecovery::shippedGuideURL,
          [this](const QUrl& url) {
              if (QDesktopServices::openUrl(url))
                  return true;
              if (!m_guideWindow)
                  m_guideWindow = std::make_unique<RestoreGuideWindow>();
              return m_guideWindow->present(url.toLocalFile());
          }) {
}

ShortcutRecovery::~ShortcutRecovery() = default;

std::optional<QUrl> ShortcutRecovery::shippedGuideURL() {
    const auto path = ShippedResources::file(QStringLiteral("Restore-System-Capture.txt"));
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

void ShortcutRecovery::record(const SystemShortcutSnapshot& snapshot, const QDateTime& date) {
    if (m_history.record(snapshot, date))
        m_needsPersistence = true;
    if (!m_canPreserveHistory || !m_needsPersistence)
        return;
    const auto encoded = JsonText::serialize(encodeJson(m_history));
    if (encoded && m_save(*encoded)) {
        m_needsPersistence = false;
        m_persistenceIssue = false;
    } else {
        m_persistenceIssue = true;
    }
}

bool ShortcutRecovery::openGuide() {
    const auto url = m_guideURL();
    if (!url || !url->isLocalFile())
        return false;
    const QFileInfo file(url->toLocalFile());
    if (!file.isFile() || !file.isReadable())
        return false;
    return m_opener(*url);
}

} // namespace vistrel
