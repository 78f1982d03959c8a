#include "VistrelKit/Values/LibraryTags.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/BoundedLibraryFile.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringView>

namespace vistrel {

namespace {

constexpr qsizetype maximumTitleBytes = 4'096;
constexpr std::int64_t newestVersion = 1;

bool holdsControlCharacter(QStringView text) {
    for (const auto codePoint : text.toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

const QString tagsName = QStringLiteral("tags.json");

} // namespace

Result<LibraryTags, DocumentFailure> LibraryTags::make(const QStringList& tags) {
    if (tags.size() > maximumTags)
        return failure(DocumentFailure::invalid);
    LibraryTags made;
    QSet<QString> seen;
    for (const QString& tag : tags) {
        const QString normalised = tag.trimmed().normalized(QString::NormalizationForm_C);
        if (normalised.isEmpty() || normalised.toUtf8().size() > maximumTagBytes ||
            holdsControlCharacter(normalised) || normalised.contains(QLatin1Char(',')))
            return failure(DocumentFailure::invalid);
        const QString key = normalised.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        made.tags.append(normalised);
    }
    return made;
}

Result<LibraryTags, LibraryTagsError> LibraryTags::read(const FolderHandle& folder) {
    // A link to nothing is no file; one to a file is refused by the read.
    if (!QFileInfo::exists(folder.pathOf(tagsName)))
        return LibraryTags();
    VISTREL_TRY(const QByteArray bytes,
                BoundedLibraryFile::read(folder, tagsName, maximumFileBytes));
    VISTREL_TRY(const Json json, JsonText::parse(bytes));
    if (json.is_object()) {
        const auto version = json.find("schemaVersion");
        const bool isNewer =
            version != json.end() && version->is_number_integer() &&
            (version->is_number_unsigned() ? version->get<std::uint64_t>() > newestVersion
                                           : version->get<std::int64_t>() > newestVersion);
        if (isNewer)
            return failure(DocumentFailure::unsupportedVersion);
    }
    VISTREL_TRY(const LibraryTags decoded, decodeJson([&] {
                    LibraryTags tags;
                    tags.schemaVersion = int(readInt64(requiredField(json, "schemaVersion")));
                    const Json& list = requiredField(json, "tags");
                    if (!list.is_array())
                        throw JsonDecodeError("tags is not an array");
                    for (const Json& tag : list)
                        tags.tags.append(QString::fromStdString(readString(tag)));
                    return tags;
                }));
    if (decoded.schemaVersion != newestVersion)
        return failure(DocumentFailure::invalid);
    VISTREL_TRY(const LibraryTags normalised, make(decoded.tags));
    if (normalised.tags.size() != decoded.tags.size())
        return failure(DocumentFailure::invalid);
    for (qsizetype index = 0; index < decoded.tags.size(); ++index)
        if (!UnicodeText::canonicallyEqual(normalised.tags[index], decoded.tags[index]))
            return failure(DocumentFailure::invalid);
    return decoded;
}

Result<void, LibraryTagsError> LibraryTags::write(const FolderHandle& folder) const {
    if (auto existing = read(folder); !existing)
        return failure(existing.error());
    Json json = Json::object();
    json["schemaVersion"] = schemaVersion;
    json["tags"] = Json::array();
    for (const QString& tag : tags)
        json["tags"].push_back(tag.toStdString());
    VISTREL_TRY(const QByteArray bytes, JsonText::serialize(json));
    if (auto written = folder.writeAtomically(tagsName, bytes); !written)
        return failure(written.error());
    return {};
}

Result<QString, DocumentFailure> LibraryTags::validTitle(const QString& title) {
    QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || trimmed.toUtf8().size() > maximumTitleBytes ||
        holdsControlCharacter(trimmed))
        return failure(DocumentFailure::invalid);
    return trimmed;
}

} // namespace vistrel
