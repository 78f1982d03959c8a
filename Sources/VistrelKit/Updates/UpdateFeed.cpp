#include "VistrelKit/Updates/UpdateFeed.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Updates/DistributionSettings.h"
#include "VistrelKit/Updates/UpdateSignature.h"

namespace vistrel::UpdateFeed {

namespace {

constexpr qsizetype maximumVersionLength = 64;
constexpr qsizetype maximumNotesLength = 16 * 1024;

QString readText(const Json& object, std::string_view key, qsizetype maximumLength) {
    const QString text = QString::fromStdString(readString(requiredField(object, key)));
    if (text.size() > maximumLength)
        throw JsonDecodeError(std::string(key) + " is too long");
    return text;
}

UpdateItem decodeItem(const Json& update) {
    UpdateItem item;
    item.version = readText(update, "version", maximumVersionLength);
    item.build = readInt64(requiredField(update, "build"));
    if (item.version.isEmpty() || item.build <= 0)
        throw JsonDecodeError("no version");
    if (const Json* notes = optionalField(update, "notes"))
        item.notes = QString::fromStdString(readString(*notes));
    if (item.notes.size() > maximumNotesLength)
        throw JsonDecodeError("notes are too long");
    if (const Json* informationOnly = optionalField(update, "informationOnly"))
        item.informationOnly = readBool(*informationOnly);
    if (item.informationOnly)
        return item;
    item.archiveURL = QUrl(QString::fromStdString(readString(requiredField(update, "archive"))));
    item.length = readInt64(requiredField(update, "length"));
    item.signature = readBase64(requiredField(update, "signature"));
    if (item.length <= 0 || item.length > maximumArchiveBytes ||
        item.signature.size() != UpdateSignature::signatureBytes)
        throw JsonDecodeError("no archive");
    return item;
}

} // namespace

Result<UpdateItem, UpdateFailure> parse(const QByteArray& bytes, const QUrl& feedURL) {
    if (bytes.size() > maximumFeedBytes)
        return failure(UpdateFailure::feedInvalid);
    const auto json = JsonText::parse(bytes, 4);
    if (!json || !json->is_object())
        return failure(UpdateFailure::feedInvalid);
    auto item = decodeJson([&] {
        if (readInt64(requiredField(*json, "version")) != formatVersion)
            throw JsonDecodeError("unknown feed version");
        return decodeItem(requiredField(*json, "update"));
    });
    if (!item)
        return failure(UpdateFailure::feedInvalid);
    if (item->informationOnly)
        return std::move(item).value();
    const auto archive =
        DistributionSettings::webURL(feedURL.resolved(item->archiveURL).toString());
    if (!archive || archive->scheme().toLower() != u"https")
        return failure(UpdateFailure::insecureAddress);
    item->archiveURL = *archive;
    return std::move(item).value();
}

std::optional<UpdateItem> newerThan(const UpdateItem& item, qint64 runningBuild) {
    if (item.build <= runningBuild)
        return std::nullopt;
    return item;
}

} // namespace vistrel::UpdateFeed
