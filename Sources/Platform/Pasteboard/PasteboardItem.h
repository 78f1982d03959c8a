#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>

namespace vistrel {

// The types a pasteboard item can carry. Custom types keep their reverse-domain names
// ("com.brennick.vistrel.composition-input") and travel as MIME formats of that name.
namespace PasteboardType {
inline const QString png = QStringLiteral("image/png");
inline const QString string = QStringLiteral("text/plain;charset=utf-8");
inline const QString fileUrl = QStringLiteral("text/uri-list");
} // namespace PasteboardType

// One item on a pasteboard: data under one or more types, in the order they were set.
class PasteboardItem {
public:
    PasteboardItem() = default;

    static PasteboardItem withData(const QString& type, QByteArray data);
    static PasteboardItem withString(const QString& text);
    static PasteboardItem withFileUrl(const QUrl& url);

    // Setting a type again replaces its data and keeps its place.
    void setData(const QString& type, QByteArray data);
    void setString(const QString& text) { setData(PasteboardType::string, text.toUtf8()); }

    bool hasType(const QString& type) const;
    QByteArray data(const QString& type) const;
    QString string() const;
    std::optional<QUrl> fileUrl() const;
    QStringList types() const;
    bool isEmpty() const { return m_entries.isEmpty(); }

    bool operator==(const PasteboardItem&) const = default;

private:
    QList<std::pair<QString, QByteArray>> m_entries;
};

} // namespace vistrel
