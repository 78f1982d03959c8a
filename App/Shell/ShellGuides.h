#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Values/DescribedError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace vistrel {

// A refused guide operation.
class GuideError : public DescribedError {
public:
    enum class Kind { invalid, capacity, unsupportedVersion, other };

    explicit GuideError(Kind kind, QString description = {});
    Kind kind() const { return m_kind; }
    // description(): the kind's own text, or the file system's for `other`.

private:
    Kind m_kind;
};

// One guide being edited: its document and resources. Main thread only.
class GuideSession {
public:
    virtual ~GuideSession() = default;
    virtual QUuid id() const = 0;
    // Appends a step of `snapshot`'s image; throws GuideError when the guide refuses it.
    virtual void append(const RenderSnapshot& snapshot) = 0;
    // The same title, theme and steps as a new guide: version 1 and a new id.
    virtual std::unique_ptr<GuideSession> renewed() const = 0;
};

// The editor window of one guide.
class GuideEditor {
public:
    virtual ~GuideEditor() = default;
    virtual QUuid id() const = 0;
    // None until its window was built.
    virtual QWidget* window() const = 0;
    // Builds the window when needed, makes it key and brings it to the front.
    virtual void bringForward() = 0;
    virtual void refresh() = 0;
    // Queues the guide's draft for writing.
    virtual void saveDraft() = 0;
    // Asks where to save the guide as a guide package.
    virtual void chooseExport() = 0;
    // Before quitting: finishes the step editor, commits the fields and queues the draft;
    // false when the quit must not go on now.
    virtual bool prepareToTerminate() { return true; }

    // When the window closes; set by the delegate.
    std::function<void()> onClose;
};

// What the shell needs of guides: making, reading and storing them, and the guide library.
class ShellGuides {
public:
    virtual ~ShellGuides() = default;

    // The guides folder, where the drafts are.
    virtual QString root() const = 0;
    virtual std::unique_ptr<GuideSession> makeGuide(const QString& title) = 0;
    // Reads a guide package off the main thread; throws GuideError.
    virtual Task<std::unique_ptr<GuideSession>> read(QString path) = 0;
    virtual std::unique_ptr<GuideEditor> makeEditor(std::unique_ptr<GuideSession> session) = 0;
    // Queues the write of the guide's draft; false when the file queue refuses work.
    virtual bool submitDraft(const GuideSession& session) = 0;
    // The guide library window; `onOpen` gets the package the user opens.
    virtual void showLibrary(std::function<void(QString path)> onOpen) = 0;
    // Stops taking file work, waits for what was accepted and returns the messages of what
    // failed.
    virtual Task<QStringList> prepareToTerminate() { co_return QStringList(); }
};

} // namespace vistrel
