#pragma once

// A document store in a private temporary folder, and shots to put in it.

#include "VistrelKit/Document/DocumentFixtures.h"

#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel::testing {

inline ShotDocument shotOf(PixelSize size = {40, 30}, const QString& title = "Shot") {
    return ShotDocument::make(QUuid::createUuid(), title, size);
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The desktop's trash as a folder beside the library; every move is recorded.
class FakeTrash {
public:
    explicit FakeTrash(QString folder)
        : m_folder(std::move(folder)) {}

    TrashMover mover() {
        return [this](const QString& path) -> Result<void, FileError> {
            m_moved.append(QFileInfo(path).fileName());
            if (m_failing)
                return failure(FileError{FileFailure::moveFailed, path, EACCES});
            QDir().mkpath(m_folder);
            if (!QDir().rename(path, m_folder + QLatin1Char('/') + QFileInfo(path).fileName()))
                return failure(FileError{FileFailure::moveFailed, path, EIO});
            return {};
        };
    }

    const QStringList& moved() const { return m_moved; }
    void setFailing(bool failing) { m_failing = failing; }

private:
    QString m_folder;
    QStringList m_moved;
    bool m_failing = false;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_store = makeStore();
    }

    std::shared_ptr<DocumentStore> makeStore(DocumentStore::Options options = {}) {
        options.trashMover = m_trash.mover();
        return DocumentStore::make(root(), std::move(options)).value();
    }

    QString root() const { return m_folder.path() + QStringLiteral("/Vistrel/Documents"); }
    QString folder(const ShotDocument& document) const { return m_store->folder(document.id); }
    QString file(const ShotDocument& document, const QString& name) const {
        return folder(document) + QLatin1Char('/') + name;
    }

    static RenderSnapshot snapshotOf(const ShotDocument& document,
                                     DocumentAssets assets = DocumentAssets::empty()) {
        const QByteArray png =
            encodedPng(int(document.pixelSize.width), int(document.pixelSize.height));
        return RenderSnapshot(ImageAsset::fromArchivedPngData(png, 64).value(), document,
                              std::move(assets));
    }

    // Checkpoints a snapshot and expects success.
    void store(const ShotDocument& document, DocumentAssets assets = DocumentAssets::empty()) {
        const auto stored = runUntilComplete(m_store->checkpoint(snapshotOf(document, assets)));
        ASSERT_TRUE(stored.hasValue());
    }

    // The document changed by one edit, as the editing side records it.
    static ShotDocument edited(ShotDocument document, const QString& title) {
        document.title = title;
        ++document.revision;
        return document;
    }

    QTemporaryDir m_folder;
    FakeTrash m_trash{m_folder.path() + QStringLiteral("/Trash")};
    std::shared_ptr<DocumentStore> m_store;
};

} // namespace vistrel::testing
