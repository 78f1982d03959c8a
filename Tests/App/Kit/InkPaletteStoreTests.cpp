#include "App/Kit/Ink/InkPaletteStore.h"
#include "VistrelKit/Foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

const InkColor red{1, 0, 0};
const InkColor blue{0, 0, 1};

QStringList hexes(const std::vector<InkColor>& colors) {
    QStringList texts;
    for (const InkColor& color : colors)
        texts.append(color.hexRGB());
    return texts;
}

class InkPaletteStoreTests : public testing::Test {
protected:
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    InkPaletteStore store{*defaults};
    void store_(QStringList entries) { ASSERT_TRUE(defaults->set(InkPaletteStore::key, entries)); }
    QStringList stored() const {
        return defaults->stringList(InkPaletteStore::key).value_or(QStringList{"<none>"});
    }
};

TEST_F(InkPaletteStoreTests, ReadingCleansAndSavingWritesTheCleanList) {
    store_({"#ff0000", " 00FF00\n", "word", "#FF0000", "#12345"});
    EXPECT_EQ(hexes(store.colors()), (QStringList{"#FF0000", "#00FF00"}));
    EXPECT_EQ(stored().size(), 5); // reading never writes
    EXPECT_TRUE(store.save(blue));
    EXPECT_EQ(stored(), (QStringList{"#FF0000", "#00FF00", "#0000FF"}));
}

TEST_F(InkPaletteStoreTests, AFullPaletteRefusesANewColourAndWritesNothing) {
    const QStringList nine{"#000001", "#000002", "#000003", "#000004", "#000005",
                           "#000006", "#000007", "#000008", "#000009"};
    store_(nine);
    EXPECT_EQ(store.colors().size(), 8u);
    EXPECT_FALSE(store.save(InkColor{1, 1, 0}));
    EXPECT_EQ(stored(), nine);
}

TEST_F(InkPaletteStoreTests, SavingAKnownColourKeepsTheOrder) {
    store_({"ff0000"});
    EXPECT_TRUE(store.save(red));
    EXPECT_EQ(stored(), (QStringList{"ff0000"}));
    EXPECT_TRUE(store.save(blue));
    EXPECT_TRUE(store.save(red));
    EXPECT_EQ(hexes(store.colors()), (QStringList{"#FF0000", "#0000FF"}));
}

TEST_F(InkPaletteStoreTests, RemovingOutsideTheListWritesNothingAndTheLastLeavesAnEmptyList) {
    store_({"#FF0000"});
    store.remove(-1);
    store.remove(1);
    EXPECT_EQ(stored(), (QStringList{"#FF0000"}));
    store.remove(0);
    EXPECT_EQ(stored(), QStringList());
}

TEST_F(InkPaletteStoreTests, AValueOfAnotherKindReadsAsEmptyAndTheFirstSaveReplacesIt) {
    ASSERT_TRUE(defaults->set(InkPaletteStore::key, QStringLiteral("#FF0000")));
    EXPECT_TRUE(store.colors().empty());
    EXPECT_TRUE(store.save(red));
    EXPECT_EQ(stored(), (QStringList{"#FF0000"}));
}

TEST_F(InkPaletteStoreTests, OneColourListKeepsItsKindAcrossAReopen) {
    const QString path = QDir::tempPath() + "/vistrel-ink-palette-" +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) + ".json";
    {
        auto file = UserDefaults::open(path);
        InkPaletteStore(*file).save(red);
    }
    auto reopened = UserDefaults::open(path);
    EXPECT_EQ(hexes(InkPaletteStore(*reopened).colors()), (QStringList{"#FF0000"}));
    QFile::remove(path);
}

} // namespace
} // namespace vistrel
