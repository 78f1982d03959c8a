#pragma once

// A clip store in a private temporary folder, and clips written straight into it.

#include "VistrelKit/Library/LibraryFixtures.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Foundation/Json.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vistrel::testing {

inline QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Any bytes stand for the movie where nothing decodes it.
inline const QByteArray fakeMovieBytes = QByteArrayLiteral("not really a movie, but hashed");

inline ClipDocument clipDocumentOf(const QByteArray& movie = fakeMovieBytes,
                                   const QString& title = QStringLiteral("Clip")) {
    return ClipDocument::created({.id = QUuid::createUuid(),
                                  .title = title,
                                  .pixelSize = {160, 120},
                                  .duration = {60000, 60000},
                                  .sourceDigest = sha256Of(movie)});
}

// The inspector adoption uses in tests that need no real movie.
inline ClipStoreOptions::Inspector fixedInspector(ClipMediaInfo info = {.duration = {60000, 60000},
                                                                        .pixelSize = {160, 120}}) {
    return [info](QUrl) -> Task<Result<ClipMediaInfo, ClipMediaError>> { co_return info; };
}

class ClipStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_store = makeStore();
    }

    std::shared_ptr<ClipStore> makeStore(ClipStoreOptions options = {}) {
        options.trashMover = m_trash.mover();
        if (!options.adoptionInspector)
            options.adoptionInspector = fixedInspector();
        return ClipStore::make(root(), std::move(options)).value();
    }

    QString root() const { return m_folder.path() + QStringLiteral("/Vistrel/Clips"); }
    QString folder(const QUuid& id) const {
        return root() + QLatin1Char('/') + ClipStore::folderName(id);
    }
    QString file(const QUuid& id, const QString& name) const {
        return folder(id) + QLatin1Char('/') + name;
    }

    // A clip folder holding the movie and the document as "clip.json" (and, when asked, as
    // "clip.previous.json").
    void put(const ClipDocument& document, const QByteArray& movie = fakeMovieBytes,
             bool withPrevious = false) {
        ASSERT_TRUE(QDir().mkpath(folder(document.id)));
        writeFile(file(document.id, ClipStore::sourceName), movie);
        const QByteArray bytes = document.encoded().value();
        writeFile(file(document.id, ClipStore::manifestName), bytes);
        if (withPrevious)
            writeFile(file(document.id, ClipStore::previousManifestName), bytes);
    }

    ClipDocument stored(const QUuid& id) {
        auto read = runUntilComplete(m_store->metadata(id));
        if (!read) {
            ADD_FAILURE() << "unreadable: " << errorDescription(read.error()).toStdString();
            return {};
        }
        return *std::move(read);
    }

    // The error of a read that must fail.
    DocumentStoreError readError(const QUuid& id) {
        const auto read = runUntilComplete(m_store->storedMetadata(id));
        EXPECT_FALSE(read.hasValue());
        return read ? DocumentStoreError(ClipFailure::invalid) : read.error();
    }

    QTemporaryDir m_folder;
    FakeTrash m_trash{m_folder.path() + QStringLiteral("/Trash")};
    std::shared_ptr<ClipStore> m_store;
};

} // namespace vistrel::testing
