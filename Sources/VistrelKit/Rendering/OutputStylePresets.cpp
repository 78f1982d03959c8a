#include "VistrelKit/Rendering/OutputStylePresets.h"

#include "VistrelKit/Document/DocumentAssetFiles.h"
#include "VistrelKit/Document/PresetFolder.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <QSet>

#include <map>

namespace vistrel {

namespace {

constexpr std::int64_t onlySchemaVersion = 1;

std::optional<QString> trimmedTitle(const QString& title) {
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() ||
        UnicodeText::graphemeCount(trimmed) > OutputStylePresets::maximumTitleCharacters)
        return std::nullopt;
    return trimmed;
}

bool frameIsValid(const OutputStyle& style) {
    return !style.frame || style.frame->validated();
}

std::vector<DocumentAssetReference> referencesOf(const OutputStyle& style) {
    if (style.frame && style.frame->image)
        return {*style.frame->image};
    return {};
}

OrderedJson indexJson(std::int64_t schemaVersion,
                      const std::vector<OutputStylePresetSummary>& presets) {
    OrderedJson list = OrderedJson::array();
    for (const OutputStylePresetSummary& preset : presets) {
        OrderedJson entry;
        entry["id"] = encodeUuid(preset.id);
        entry["title"] = preset.title.toStdString();
        entry["style"] = preset.style.toJson();
        list.push_back(std::move(entry));
    }
    OrderedJson index;
    index["schemaVersion"] = schemaVersion;
    index["presets"] = std::move(list);
    return index;
}

} // namespace

OutputStylePresets::OutputStylePresets(QString root)
    : m_root(std::move(root)) {
}

Result<std::unique_ptr<OutputStylePresets>, OutputStylePresets::Failure>
OutputStylePresets::open(const QString& root) {
    if (auto prepared = PresetFolder::prepare(root); !prepared)
        return std::visit(
            [](auto error) -> Result<std::unique_ptr<OutputStylePresets>, Failure> {
                return failure(error);
            },
            prepared.error());
    return std::unique_ptr<OutputStylePresets>(new OutputStylePresets(root));
}

QString OutputStylePresets::indexPath() const {
    return m_root + QStringLiteral("/styles.json");
}

Task<Result<std::vector<OutputStylePresetSummary>, OutputStylePresets::Failure>>
OutputStylePresets::list() {
    co_await resumeOn(m_executor);
    auto index = read();
    if (!index)
        co_return failure(index.error());
    co_return std::move(index->presets);
}

Task<Result<OutputStylePreset, OutputStylePresets::Failure>> OutputStylePresets::load(QUuid id) {
    co_await resumeOn(m_executor);
    const auto index = read();
    if (!index)
        co_return failure(index.error());
    const auto found = std::find_if(index->presets.begin(), index->presets.end(),
                                    [&](const auto& preset) { return preset.id == id; });
    if (found == index->presets.end())
        co_return failure(DocumentFailure::invalid);
    auto assets = DocumentAssetFiles(m_root).load(referencesOf(found->style));
    if (!assets)
        co_return std::visit(
            [](auto error) -> Result<OutputStylePreset, Failure> { return failure(error); },
            assets.error());
    co_return OutputStylePreset{found->id, found->title, found->style, *std::move(assets)};
}

Task<Result<QUuid, OutputStylePresets::Failure>>
OutputStylePresets::save(QString title, OutputStyle style, DocumentAssets assets,
                         std::optional<QUuid> replacing) {
    co_await resumeOn(m_executor);
    auto index = read();
    if (!index)
        co_return failure(index.error());
    const std::optional<QString> trimmed = trimmedTitle(title);
    if (!trimmed || !frameIsValid(style))
        co_return failure(DocumentFailure::invalid);
    const QUuid id = replacing.value_or(QUuid::createUuid());
    OutputStylePresetSummary entry{id, *trimmed, style};
    std::vector<OutputStylePresetSummary>& presets = index->presets;
    if (replacing) {
        const auto found = std::find_if(presets.begin(), presets.end(),
                                        [&](const auto& preset) { return preset.id == id; });
        if (found == presets.end())
            co_return failure(DocumentFailure::invalid);
        *found = std::move(entry);
    } else {
        if (presets.size() >= std::size_t(maximumPresets))
            co_return failure(DocumentFailure::invalid);
        presets.push_back(std::move(entry));
    }
    // Each picture counts once, with its last reference's byte count.
    std::map<QString, std::int64_t> pictureBytes;
    for (const OutputStylePresetSummary& preset : presets)
        for (const DocumentAssetReference& reference : referencesOf(preset.style))
            pictureBytes[reference.digest()] = reference.byteCount();
    std::int64_t total = 0;
    for (const auto& [digest, bytes] : pictureBytes)
        total += bytes;
    if (total > maximumAssetBytes)
        co_return failure(DocumentFailure::invalid);
    // The picture is on disk before the index that names it.
    if (auto written = DocumentAssetFiles(m_root).prepare(referencesOf(style), assets); !written)
        co_return std::visit([](auto error) -> Result<QUuid, Failure> { return failure(error); },
                             written.error());
    if (auto published = publish(*index); !published)
        co_return failure(published.error());
    co_return id;
}

Task<Result<void, OutputStylePresets::Failure>> OutputStylePresets::remove(QUuid id) {
    co_await resumeOn(m_executor);
    auto index = read();
    if (!index)
        co_return failure(index.error());
    auto& presets = index->presets;
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&](const auto& preset) { return preset.id == id; });
    if (found == presets.end())
        co_return Result<void, Failure>();
    presets.erase(found);
    co_return publish(*index);
}

Result<OutputStylePresets::Index, OutputStylePresets::Failure> OutputStylePresets::read() const {
    auto bytes = PresetFolder::readIndex(indexPath(), maximumIndexBytes);
    if (!bytes)
        return std::visit([](auto error) -> Result<Index, Failure> { return failure(error); },
                          bytes.error());
    if (!*bytes)
        return Index{};
    VISTREL_TRY(const OrderedJson json, JsonText::parseOrdered(**bytes));
    VISTREL_TRY(Index index, decodeJson([&] {
                    Index decoded;
                    decoded.schemaVersion = readInt64(requiredField(json, "schemaVersion"));
                    const OrderedJson& list = requiredField(json, "presets");
                    if (!list.is_array())
                        throw JsonDecodeError("expected an array of presets");
                    for (const OrderedJson& entry : list)
                        decoded.presets.push_back(
                            {readUuid(requiredField(entry, "id")),
                             QString::fromStdString(readString(requiredField(entry, "title"))),
                             OutputStyle::fromJson(requiredField(entry, "style"))});
                    return decoded;
                }));
    if (index.schemaVersion != onlySchemaVersion)
        return failure(DocumentFailure::unsupportedVersion);
    if (index.presets.size() > std::size_t(maximumPresets))
        return failure(DocumentFailure::invalid);
    QSet<QUuid> ids;
    std::map<QString, DocumentAssetReference> pictures;
    std::int64_t total = 0;
    for (const OutputStylePresetSummary& preset : index.presets) {
        if (ids.contains(preset.id) || !trimmedTitle(preset.title) || !frameIsValid(preset.style))
            return failure(DocumentFailure::invalid);
        ids.insert(preset.id);
        for (const DocumentAssetReference& reference : referencesOf(preset.style)) {
            const auto known = pictures.find(reference.digest());
            if (known == pictures.end()) {
                pictures.emplace(reference.digest(), reference);
                total += reference.byteCount();
            } else if (known->second.byteCount() != reference.byteCount() ||
                       known->second.pixelSize() != reference.pixelSize()) {
                return failure(DocumentFailure::invalid);
            }
        }
    }
    if (total > maximumAssetBytes)
        return failure(DocumentFailure::invalid);
    return index;
}

Result<void, OutputStylePresets::Failure> OutputStylePresets::publish(const Index& index) const {
    VISTREL_TRY(const QByteArray bytes,
                JsonText::serialize(indexJson(index.schemaVersion, index.presets)));
    if (bytes.size() > maximumIndexBytes)
        return failure(DocumentFailure::invalid);
    if (auto written = FileIO::writeAtomically(indexPath(), bytes); !written)
        return failure(written.error());
    QSet<QString> retained;
    for (const OutputStylePresetSummary& preset : index.presets)
        for (const DocumentAssetReference& reference : referencesOf(preset.style))
            retained.insert(reference.digest());
    // A picture left behind is pruned by the next publication; the index is what counts.
    (void)DocumentAssetFiles(m_root).prune(retained);
    return {};
}

} // namespace vistrel
