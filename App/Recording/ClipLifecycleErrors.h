#pragma once

#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Values/ClipFailure.h"

#include <QString>

#include <exception>

namespace vistrel {

// The errors a recording session reports; each has the text shown to the user.

// A stage of a recording that did not answer in time; `operation` is its localised name.
class ClipLifecycleTimeout : public std::exception {
public:
    explicit ClipLifecycleTimeout(QString operation)
        : m_operation(std::move(operation)) {}
    const QString& operation() const { return m_operation; }
    QString description() const;
    const char* what() const noexcept override;

private:
    QString m_operation;
};

// The recorded display, region or window no longer matches what the user chose.
class ClipRecordingTargetUnavailable : public std::exception {
public:
    QString description() const;
    const char* what() const noexcept override;
};

// A clip failure raised by the recording itself (no frames, interrupted, busy).
class ClipFailureError : public std::exception {
public:
    explicit ClipFailureError(ClipFailure failure)
        : m_failure(failure) {}
    ClipFailure failure() const { return m_failure; }
    const char* what() const noexcept override;

private:
    ClipFailure m_failure;
};

// A marker or staging file that could not be written or removed.
class ClipFileError : public std::exception {
public:
    explicit ClipFileError(FileError error)
        : m_error(std::move(error)) {}
    const FileError& error() const { return m_error; }
    const char* what() const noexcept override;

private:
    FileError m_error;
};

// The microphone cannot be recorded: X11 has no permission, so a source that does not open is
// `denied`.
enum class ClipMicrophoneFailure { unsupported, denied };

class ClipMicrophoneError : public std::exception {
public:
    explicit ClipMicrophoneError(ClipMicrophoneFailure failure)
        : m_failure(failure) {}
    ClipMicrophoneFailure failure() const { return m_failure; }
    QString description() const;
    const char* what() const noexcept override;

private:
    ClipMicrophoneFailure m_failure;
};

// A failure of the media libraries or the file system while writing the recording.
class ClipMediaException : public std::exception {
public:
    explicit ClipMediaException(ClipMediaError error)
        : m_error(std::move(error)) {}
    const ClipMediaError& error() const { return m_error; }
    const char* what() const noexcept override;

private:
    ClipMediaError m_error;
};

// A clip failure as ClipFailureError, anything else as ClipMediaException.
std::exception_ptr clipMediaException(const ClipMediaError& error);

// The recorder refuses to arm or start while an earlier recording has not settled; it carries
// what holds that recording, when anything is known.
class ClipRecorderBlockedError : public std::exception {
public:
    static inline const QString domain = QStringLiteral("Vistrel.Clip");
    static constexpr int code = 4;

    ClipRecorderBlockedError(QString description, std::exception_ptr underlying)
        : m_description(std::move(description))
        , m_underlying(std::move(underlying)) {}
    const QString& description() const { return m_description; }
    const std::exception_ptr& underlying() const { return m_underlying; }
    const char* what() const noexcept override;

private:
    QString m_description;
    std::exception_ptr m_underlying;
};

// The text shown for any error a session holds; other exceptions show their what().
QString clipRecordingErrorDescription(const std::exception_ptr& error);

// Whether `error` is of type E.
template <class E>
bool holdsError(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace vistrel
