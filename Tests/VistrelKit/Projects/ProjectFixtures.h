#pragma once

// Shots with embedded pictures and stored text, and packages of them in a private folder.

#include "VistrelKit/Document/DocumentFixtures.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Projects/ProjectPackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel::testing {

inline QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void putFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every name in the folder, hidden ones included, sorted: what `ls -a` shows.
inline QStringList listing(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class PackageFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.path() + QLatin1Char('/') + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // A 40×30 shot; with pictures, two annotations share the first one.
    static RenderSnapshot shot(int pictures = 0, const QString& title = "Shot") {
        ShotDocument document = ShotDocument::make(QUuid::createUuid(), title, {40, 30});
        std::vector<DocumentAsset> assets;
        for (int index = 0; index < pictures; ++index) {
            assets.push_back(assetOf(encodedPng(4 + index, 4, QColor(index * 40, 0, 0))));
            document.edits.annotations.push_back(imageAnnotationOf(assets.back().reference()));
        }
        if (pictures > 0)
            document.edits.annotations.push_back(imageAnnotationOf(assets.front().reference()));
        document.schemaVersion = std::max(document.schemaVersion, document.requiredSchemaVersion());
        return RenderSnapshot(
            ImageAsset::fromArchivedPngData(encodedPng(40, 30, Qt::darkCyan), 64).value(), document,
            setOf(assets));
    }

    static StoredText textOf(const RenderSnapshot& snapshot) {
        StoredText text;
        text.identity = StoredTextIdentity::make(snapshot, {.languages = {"en-US"}}).value();
        text.revision = 3;
        text.modifiedAt = QDateTime::currentDateTimeUtc();
        text.original = "Hello";
        text.edited = "Hello, world";
        return text;
    }

    // Writes the shot as `name` and expects success.
    ProjectPackage::Exported written(const RenderSnapshot& snapshot,
                                     const QString& name = "Shot.vistrel",
                                     const std::optional<StoredText>& text = std::nullopt) {
        auto exported = ProjectPackage::write(snapshot, text, url(name));
        EXPECT_TRUE(exported.hasValue());
        return exported ? *exported : ProjectPackage::Exported{};
    }

    Result<ImportedProject, ProjectPackageError> read(const QString& name = "Shot.vistrel") const {
        return ProjectPackage::read(url(name));
    }

    Json manifestOf(const QString& name = "Shot.vistrel") const {
        return Json::parse(bytesOf(path(name) + "/manifest.json").toStdString());
    }
    void rewriteManifest(const Json& manifest, const QString& name = "Shot.vistrel") const {
        putFile(path(name) + "/manifest.json", QByteArray::fromStdString(manifest.dump()));
    }

    QTemporaryDir m_folder;
};

inline bool isInvalid(const Result<ImportedProject, ProjectPackageError>& result) {
    return !result && result.error() == ProjectPackageError(ProjectPackageFailure::invalid);
}

} // namespace vistrel::testing
