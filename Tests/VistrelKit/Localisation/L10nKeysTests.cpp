#include "VistrelKit/Localisation/L10nKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vistrel {
namespace {

TEST(L10nKeys, ArgumentCountHistogramMatchesCatalogue) {
    std::map<int, int> keysByCount;
    for (const L10nKey key : allKeys())
        ++keysByCount[argumentCount(key)];

    const std::map<int, int> catalogue{{0, 829}, {1, 36}, {2, 14}, {3, 2}, {4, 2}, {5, 1}, {8, 1}};
    EXPECT_EQ(keysByCount, catalogue);
}

TEST(L10nKeys, EveryKeyMapsToItsRawValueAndBack) {
    std::set<QString> names;
    for (const L10nKey key : allKeys()) {
        const QString name = rawValue(key);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(names.insert(name).second) << "name used twice";
        EXPECT_EQ(keyFromRawValue(name), key);
    }
    EXPECT_EQ(names.size(), std::size_t(885));
}

TEST(L10nKeys, DeclarationOrderIsCatalogueOrder) {
    const auto keys = allKeys();
    EXPECT_EQ(keys.front(), L10nKey::copyImageShortcut);
    EXPECT_EQ(keys.back(), L10nKey::shortcutHistoryNow);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(keys[i]), i);
}

TEST(L10nKeys, NamesAreTheCaseNames) {
    const struct {
        L10nKey key;
        const char* name;
        int argumentCount;
    } cases[] = {
        {L10nKey::windowCaptureTitle, "windowCaptureTitle", 0},
        {L10nKey::retention7Days, "retention7Days", 0},
        {L10nKey::clipMP4PreservesAudio, "clipMP4PreservesAudio", 0},
        {L10nKey::captureReady, "captureReady", 2},
        {L10nKey::compositionDimensions, "compositionDimensions", 3},
        {L10nKey::shortcutObservationRow, "shortcutObservationRow", 5},
        {L10nKey::selectedAnnotation, "selectedAnnotation", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rawValue(c.key), QString::fromLatin1(c.name));
        EXPECT_EQ(argumentCount(c.key), c.argumentCount);
    }
}

TEST(L10nKeys, OnlyExactNamesAreKeys) {
    EXPECT_EQ(keyFromRawValue(u"captureRegion"), L10nKey::captureRegion);
    for (const char16_t* name : {u"CaptureRegion", u"captureregion", u"", u"captureRegion ",
                                 u" captureRegion", u"captureRegion(_:)"}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        EXPECT_EQ(keyFromRawValue(name), std::nullopt);
    }
}

} // namespace
} // namespace vistrel
