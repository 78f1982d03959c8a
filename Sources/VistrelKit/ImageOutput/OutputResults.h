#pragma once

#include <QString>
#include <variant>

namespace vistrel {

// How one clipboard copy ended.
class ClipboardCopyResult {
public:
    enum class Kind { copied, superseded, failed };

    static ClipboardCopyResult copied() { return ClipboardCopyResult(Kind::copied, {}); }
    static ClipboardCopyResult superseded() { return ClipboardCopyResult(Kind::superseded, {}); }
    static ClipboardCopyResult failed(QString message) {
        return ClipboardCopyResult(Kind::failed, std::move(message));
    }

    Kind kind() const { return m_kind; }
    // The error's text for a failed copy; empty otherwise.
    const QString& message() const { return m_message; }
    bool operator==(const ClipboardCopyResult&) const = default;

private:
    ClipboardCopyResult(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message)) {}

    Kind m_kind;
    QString m_message;
};

// How one file write ended.
class PNGFileExportResult {
public:
    enum class Kind { saved, failed };

    static PNGFileExportResult saved() { return PNGFileExportResult(Kind::saved, {}); }
    static PNGFileExportResult failed(QString message) {
        return PNGFileExportResult(Kind::failed, std::move(message));
    }

    Kind kind() const { return m_kind; }
    bool isSaved() const { return m_kind == Kind::saved; }
    const QString& message() const { return m_message; }
    bool operator==(const PNGFileExportResult&) const = default;

private:
    PNGFileExportResult(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message)) {}

    Kind m_kind;
    QString m_message;
};

} // namespace vistrel
