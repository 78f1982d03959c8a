#pragma once

#include "VistrelKit/Runtime/Task.h"

#include <QObject>
#include <QString>

#include <memory>

class QScreen;

namespace vistrel {

class ClipStore;
class DocumentStore;

// What the library window needs of the rest of the application: the shot library and, while a
// clip workspace is attached, the clip library, their pending writes, the storage state and
// the screen of the active shot. Main thread only.
class RecentWorkspace : public QObject {
    Q_OBJECT

public:
    ~RecentWorkspace() override = default;

    virtual std::shared_ptr<DocumentStore> documentStore() const = 0;
    // Returns once every open shot's pending checkpoint is written; never throws.
    virtual Task<void> waitForCheckpoints() = 0;
    // None while no clip workspace is attached.
    virtual std::shared_ptr<ClipStore> clipStore() const = 0;
    // Throws the clip side's error when a clip's last write failed.
    virtual Task<void> waitForClipCheckpoints() = 0;

    virtual bool isStorageRunning() const = 0;
    // The last storage pass's failure; empty when it succeeded.
    virtual QString storageFailure() const = 0;
    virtual void retryStorage() = 0;

    // Where the window opens: the active shot's screen, none without one.
    virtual QScreen* activeShotScreen() const = 0;

signals:
    // Stored shots or clips changed.
    void libraryDidChange();
    void storageDidChange();
};

} // namespace vistrel
