#include "VistrelKit/Guides/GuideDocument.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <QSet>

#include <algorithm>

namespace vistrel {

namespace {

bool isLineSeparator(char32_t scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 ||
           scalar == 0x2029;
}

bool fitsText(const QString& text, qsizetype characters, qsizetype bytes) {
    return UnicodeText::graphemeCount(text) <= characters && text.toUtf8().size() <= bytes;
}

// Whether any scalar lies below U+0020 other than those allowed.
bool hasControl(const QString& text, std::initializer_list<char16_t> allowed) {
    return std::any_of(text.begin(), text.end(), [&](QChar c) {
        return c.unicode() < 0x20 &&
               std::find(allowed.begin(), allowed.end(), c.unicode()) == allowed.end();
    });
}

bool isValidStep(const GuideStep& step) {
    return fitsText(step.title, GuideDocument::maximumTitleCharacters,
                    GuideDocument::maximumTitleBytes) &&
           !step.title.contains(QChar(u'\n')) &&
           fitsText(step.body, GuideDocument::maximumBodyCharacters,
                    GuideDocument::maximumBodyBytes) &&
           guideBodyLineCount(step.body) <= GuideDocument::maximumBodyLines &&
           !hasControl(step.title, {}) && !hasControl(step.body, {u'\t', u'\n'});
}

} // namespace

qsizetype guideBodyLineCount(const QString& body) {
    // Every separator is a UTF-16 unit of its own, so no surrogate pair needs decoding.
    return 1 + std::count_if(body.begin(), body.end(),
                             [](QChar c) { return isLineSeparator(c.unicode()); });
}

bool GuideStep::operator==(const GuideStep& other) const {
    return id == other.id && resourceID == other.resourceID &&
           UnicodeText::canonicallyEqual(title, other.title) &&
           UnicodeText::canonicallyEqual(body, other.body);
}

QString GuideDocument::rawValue(Theme theme) {
    return theme == Theme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

std::optional<GuideDocument::Theme> GuideDocument::themeFromRawValue(const QString& raw) {
    for (const Theme theme : allThemes) {
        if (rawValue(theme) == raw)
            return theme;
    }
    return std::nullopt;
}

GuideDocument GuideDocument::make(const QUuid& id, const QString& title, Theme theme,
                                  std::vector<GuideStep> steps) {
    return GuideDocument{currentVersion, id, title, theme, std::move(steps)};
}

Result<GuideDocument, GuideFailure> GuideDocument::validated() const {
    if (version != currentVersion)
        return failure(GuideFailure::unsupportedVersion);
    const Failure<GuideFailure> refused{GuideFailure::invalid};
    if (!fitsText(title, maximumTitleCharacters, maximumTitleBytes) || title.contains(QChar(u'\n')))
        return refused;
    if (qsizetype(steps.size()) > maximumSteps)
        return refused;
    QSet<QUuid> ids;
    for (const GuideStep& step : steps)
        ids.insert(step.id);
    if (ids.size() != qsizetype(steps.size()))
        return refused;
    if (!std::all_of(steps.begin(), steps.end(), isValidStep))
        return refused;
    return *this;
}

bool GuideDocument::operator==(const GuideDocument& other) const {
    return version == other.version && id == other.id &&
           UnicodeText::canonicallyEqual(title, other.title) && theme == other.theme &&
           steps == other.steps;
}

OrderedJson GuideDocument::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["version"] = version;
    json["id"] = encodeUuid(id);
    json["title"] = title.toStdString();
    json["theme"] = rawValue(theme).toStdString();
    OrderedJson stepList = OrderedJson::array();
    for (const GuideStep& step : steps) {
        OrderedJson item = OrderedJson::object();
        item["id"] = encodeUuid(step.id);
        item["resourceID"] = encodeUuid(step.resourceID);
        item["title"] = step.title.toStdString();
        item["body"] = step.body.toStdString();
        stepList.push_back(std::move(item));
    }
    json["steps"] = std::move(stepList);
    return json;
}

GuideDocument GuideDocument::fromJson(const OrderedJson& json) {
    const auto text = [&](const OrderedJson& object, std::string_view key) {
        return QString::fromStdString(readString(requiredField(object, key)));
    };
    GuideDocument document;
    document.version = readInt64(requiredField(json, "version"));
    document.id = readUuid(requiredField(json, "id"));
    document.title = text(json, "title");
    const auto theme = themeFromRawValue(text(json, "theme"));
    if (!theme)
        throw JsonDecodeError("theme is neither light nor dark");
    document.theme = *theme;
    const OrderedJson& stepList = requiredField(json, "steps");
    if (!stepList.is_array())
        throw JsonDecodeError("steps is not an array");
    for (const OrderedJson& item : stepList) {
        document.steps.push_back(GuideStep{readUuid(requiredField(item, "id")),
                                           readUuid(requiredField(item, "resourceID")),
                                           text(item, "title"), text(item, "body")});
    }
    return document;
}

} // namespace vistrel
