#include "VistrelKit/Automation/AutomationRequest.h"

#include "VistrelKit/Foundation/Json.h"

#include <QUrl>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace vistrel {

namespace {

using Action = AutomationRequest::Action;
using CaptureMode = AutomationRequest::CaptureMode;

const Failure<AutomationFailure> refused{AutomationFailure::invalid};

struct Host {
    QStringView name;
    std::optional<Action> action; // none: chosen by "state"
    std::set<QString> names;
};

const std::array<Host, 7>& hosts() {
    static const std::array<Host, 7> table{{
        {u"capture", Action::capture, {"id", "mode", "delay", "width", "height", "ratio"}},
        {u"cancel", Action::cancelCapture, {"id"}},
        {u"library", Action::library, {"id"}},
        {u"text", Action::recognizeText, {"id", "document"}},
        {u"copy", Action::copyImage, {"id", "document"}},
        {u"export", Action::exportDialog, {"id"}},
        {u"references", std::nullopt, {"id", "state"}},
    }};
    return table;
}

// A decimal: one optional sign, then digits only, within the signed 64-bit range. Written here
// because the library readers skip spaces and take other forms.
std::optional<std::int64_t> parseInteger(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    std::string_view digits(bytes.constData(), std::size_t(bytes.size()));
    if (text.size() != bytes.size())
        return std::nullopt;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || negative))
        digits.remove_prefix(1);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The sign goes back in so that the most negative value parses.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size())
        return std::nullopt;
    return value;
}

std::optional<QUuid> parseIdentifier(const QString& text) {
    return decodeUuid(text.toStdString());
}

// The query split by hand: the URL types give "name" and "name=" the same empty value, and the
// first must be refused.
std::optional<std::map<QString, QString>> queryItems(const QUrl& url) {
    std::map<QString, QString> items;
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty())
        return items;
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            return std::nullopt;
        const QString name = QUrl::fromPercentEncoding(item.left(equals).toUtf8());
        const QString value = QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
        if (!items.emplace(name, value).second)
            return std::nullopt;
    }
    return items;
}

std::optional<QString> item(const std::map<QString, QString>& items, const char* name) {
    const auto found = items.find(QString::fromLatin1(name));
    if (found == items.end())
        return std::nullopt;
    return found->second;
}

// The region preset of a capture address; none inside when the address names no size.
Result<std::optional<CaptureRegionPreset>, AutomationRefusal>
presetOf(const std::map<QString, QString>& items) {
    const auto width = item(items, "width");
    const auto height = item(items, "height");
    const auto ratio = item(items, "ratio");
    if (!width && !height && !ratio)
        return std::optional<CaptureRegionPreset>();
    if (width || height) {
        if (!width || !height || ratio)
            return refused;
        const auto w = parseInteger(*width);
        const auto h = parseInteger(*height);
        if (!w || !h)
            return refused;
        return std::optional<CaptureRegionPreset>(
            CaptureRegionPreset{CaptureRegionPreset::Kind::fixedPixels, *w, *h});
    }
    const QStringList terms = ratio->split(QLatin1Char(':'));
    if (terms.size() != 2)
        return refused;
    const auto w = parseInteger(terms[0]);
    const auto h = parseInteger(terms[1]);
    if (!w || !h)
        return refused;
    return std::optional<CaptureRegionPreset>(
        CaptureRegionPreset{CaptureRegionPreset::Kind::ratio, *w, *h});
}

} // namespace

Result<AutomationRequest, AutomationRefusal> AutomationRequest::parse(QStringView address) {
    // Counted on the text as it came, before anything is split or read.
    if (address.toUtf8().size() > maximumAddressBytes)
        return refused;
    const QUrl url(address.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return refused;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"ombrix" && scheme != u"vistrel")
        return refused;
    if (!url.userInfo().isEmpty() || url.port() != -1 || url.hasFragment())
        return refused;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.isEmpty() && path != u"/")
        return refused;
    const auto items = queryItems(url);
    if (!items)
        return refused;

    AutomationRequest request;
    if (const auto id = item(*items, "id")) {
        const auto parsed = parseIdentifier(*id);
        if (!parsed)
            return refused;
        request.id = *parsed;
    } else {
        request.id = QUuid::createUuid();
    }

    const QString hostName = url.host(QUrl::FullyEncoded).toLower();
    const auto host = std::find_if(hosts().begin(), hosts().end(),
                                   [&](const Host& entry) { return entry.name == hostName; });
    if (hostName.isEmpty() || host == hosts().end())
        return refused;

    if (host->action == Action::capture) {
        request.action = Action::capture;
        request.captureMode = fromRawValue<CaptureMode>(
            item(*items, "mode").value_or(QStringLiteral("region")).toStdString());
        if (!request.captureMode)
            return refused;
        const auto delay = parseInteger(item(*items, "delay").value_or(QStringLiteral("0")));
        if (!delay)
            return refused;
        request.delaySeconds = *delay;
        auto preset = presetOf(*items);
        if (!preset)
            return failure(preset.error());
        request.regionPreset = *preset;
    } else if (host->action) {
        request.action = *host->action;
    } else {
        const auto state = item(*items, "state");
        if (state && *state == u"hidden")
            request.action = Action::hideReferences;
        else if (state && *state == u"shown")
            request.action = Action::restoreReferences;
        else
            return refused;
    }

    for (const auto& [name, value] : *items) {
        if (!host->names.contains(name))
            return refused;
    }
    if (const auto document = item(*items, "document")) {
        request.documentID = parseIdentifier(*document);
        if (!request.documentID)
            return refused;
    }
    return request.validated();
}

Result<AutomationRequest, AutomationRefusal> AutomationRequest::validated() const {
    if (documentID && action != Action::recognizeText && action != Action::copyImage)
        return refused;
    if (delaySeconds != 0 && delaySeconds != 5 && delaySeconds != 10)
        return refused;
    if (action != Action::capture)
        return captureMode || delaySeconds != 0 || regionPreset
                   ? Result<AutomationRequest, AutomationRefusal>(refused)
                   : Result<AutomationRequest, AutomationRefusal>(*this);
    if (!captureMode)
        return refused;
    if (regionPreset) {
        // The terms of a ratio are held to the same limits as pixel sides.
        if (!regionPreset->validated())
            return failure(DocumentFailure::invalid);
        if (captureMode != CaptureMode::region ||
            regionPreset->kind == CaptureRegionPreset::Kind::previous)
            return refused;
    }
    return *this;
}

} // namespace vistrel
