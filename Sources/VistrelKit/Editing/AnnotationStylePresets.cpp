#include "VistrelKit/Editing/AnnotationStylePresets.h"

#include "VistrelKit/Document/PresetFolder.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <QSet>

namespace vistrel {

namespace {

constexpr std::int64_t fileVersion = 1;

template <class T, class Variant>
Result<T, AnnotationStylePresets::Failure> passed(const Variant& error) {
    return std::visit(
        [](auto failed) -> Result<T, AnnotationStylePresets::Failure> { return failure(failed); },
        error);
}

bool isStoredTitle(const QString& title) {
    return !title.trimmed().isEmpty() &&
           UnicodeText::graphemeCount(title) <= AnnotationStylePresets::maximumTitleCharacters;
}

} // namespace

AnnotationStylePresets::AnnotationStylePresets(QString root)
    : m_root(std::move(root)) {
}

Result<std::unique_ptr<AnnotationStylePresets>, AnnotationStylePresets::Failure>
AnnotationStylePresets::open(const QString& root) {
    if (auto prepared = PresetFolder::prepare(root); !prepared)
        return passed<std::unique_ptr<AnnotationStylePresets>>(prepared.error());
    return std::unique_ptr<AnnotationStylePresets>(new AnnotationStylePresets(root));
}

QString AnnotationStylePresets::filePath() const {
    return m_root + QStringLiteral("/annotation-styles.json");
}

Task<Result<std::vector<AnnotationStylePreset>, AnnotationStylePresets::Failure>>
AnnotationStylePresets::list() {
    co_await resumeOn(m_executor);
    co_return read();
}

Task<Result<QUuid, AnnotationStylePresets::Failure>>
AnnotationStylePresets::save(QString title, AnnotationStyle style, std::optional<QUuid> replacing) {
    co_await resumeOn(m_executor);
    auto presets = read();
    if (!presets)
        co_return failure(presets.error());
    if (auto checked = style.validated(); !checked)
        co_return passed<QUuid>(checked.error());
    const QString trimmed = title.trimmed();
    if (!isStoredTitle(trimmed))
        co_return refusedDocument;
    const QUuid id = replacing.value_or(QUuid::createUuid());
    AnnotationStylePreset preset{id, trimmed, std::move(style)};
    if (replacing) {
        const auto found = std::find_if(presets->begin(), presets->end(),
                                        [&](const auto& saved) { return saved.id == id; });
        if (found == presets->end())
            co_return refusedDocument;
        *found = std::move(preset);
    } else {
        if (presets->size() >= std::size_t(maximumPresets))
            co_return refusedDocument;
        presets->push_back(std::move(preset));
    }
    if (auto published = publish(*presets); !published)
        co_return failure(published.error());
    co_return id;
}

Task<Result<void, AnnotationStylePresets::Failure>> AnnotationStylePresets::remove(QUuid id) {
    co_await resumeOn(m_executor);
    auto presets = read();
    if (!presets)
        co_return failure(presets.error());
    const auto found = std::find_if(presets->begin(), presets->end(),
                                    [&](const auto& saved) { return saved.id == id; });
    if (found == presets->end())
        co_return Result<void, Failure>();
    presets->erase(found);
    co_return publish(*presets);
}

Result<std::vector<AnnotationStylePreset>, AnnotationStylePresets::Failure>
AnnotationStylePresets::read() const {
    auto bytes = PresetFolder::readIndex(filePath(), maximumFileBytes);
    if (!bytes)
        return passed<std::vector<AnnotationStylePreset>>(bytes.error());
    if (!*bytes)
        return std::vector<AnnotationStylePreset>();
    VISTREL_TRY(const OrderedJson json, JsonText::parseOrdered(**bytes));
    using Decoded = std::pair<std::int64_t, std::vector<AnnotationStylePreset>>;
    VISTREL_TRY(Decoded file, decodeJson([&] {
                    Decoded decoded{readInt64(requiredField(json, "version")), {}};
                    const OrderedJson& list = requiredField(json, "presets");
                    if (!list.is_array())
                        throw JsonDecodeError("expected an array of presets");
                    for (const OrderedJson& entry : list)
                        decoded.second.push_back(
                            {readUuid(requiredField(entry, "id")),
                             QString::fromStdString(readString(requiredField(entry, "title"))),
                             AnnotationStyle::fromJson(requiredField(entry, "style"))});
                    return decoded;
                }));
    if (file.first != fileVersion)
        return failure(DocumentFailure::unsupportedVersion);
    if (file.second.size() > std::size_t(maximumPresets))
        return refusedDocument;
    QSet<QUuid> ids;
    for (const AnnotationStylePreset& preset : file.second)
        if (ids.contains(preset.id))
            return refusedDocument;
        else
            ids.insert(preset.id);
    for (const AnnotationStylePreset& preset : file.second) {
        if (!isStoredTitle(preset.title))
            return refusedDocument;
        if (auto checked = preset.style.validated(); !checked)
            return passed<std::vector<AnnotationStylePreset>>(checked.error());
    }
    return std::move(file.second);
}

Result<void, AnnotationStylePresets::Failure>
AnnotationStylePresets::publish(const std::vector<AnnotationStylePreset>& presets) const {
    OrderedJson list = OrderedJson::array();
    for (const AnnotationStylePreset& preset : presets)
        list.push_back(OrderedJson{{"id", encodeUuid(preset.id)},
                                   {"title", preset.title.toStdString()},
                                   {"style", preset.style.toJson()}});
    OrderedJson file = OrderedJson::object();
    file["version"] = fileVersion;
    file["presets"] = std::move(list);
    VISTREL_TRY(const QByteArray bytes, JsonText::serialize(file));
    if (bytes.size() > maximumFileBytes)
        return refusedDocument;
    if (auto written = FileIO::writeAtomically(filePath(), bytes); !written)
        return failure(written.error());
    return {};
}

} // namespace vistrel
