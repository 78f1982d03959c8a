#pragma once

#include "VistrelKit/Library/StorageState.h"

#include <QObject>

namespace vistrel {

// What a storage line reads of the workspace whose library it shows, and the pass it may ask
// for. Main thread only.
class StorageStatusSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~StorageStatusSource() override = default;

    virtual StorageState storageState() const = 0;
    virtual bool isStorageRunning() const = 0;
    // Queues the automatic retention pass, once, started when none runs.
    virtual void retryStorage() = 0;

signals:
    // When a storage pass starts and again when it has ended, after the new state is in place.
    void storageDidChange();
};

} // namespace vistrel
