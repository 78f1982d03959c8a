#include "VistrelKit/Values/LibraryTags.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(LibraryTagsTests, ValidTitleTrimsAndRefuses) {
    const QString hangul = QStringLiteral("가"); // three bytes in UTF-8
    const struct {
        const char* name;
        QString title;
        std::optional<QString> expected;
    } cases[] = {
        {"plain", QStringLiteral("Screenshot"), QStringLiteral("Screenshot")},
        {"surrounded by blanks", QStringLiteral(" \t Shot 1\r\n"), QStringLiteral("Shot 1")},
        {"no-break spaces around", QStringLiteral("\u00A0Shot\u2028"), QStringLiteral("Shot")},
        {"empty", QString(), std::nullopt},
        {"blanks only", QStringLiteral(" \n\t "), std::nullopt},
        {"4,095 bytes", hangul.repeated(1'365), hangul.repeated(1'365)},
        {"4,096 bytes", QString(4'096, QLatin1Char('a')), QString(4'096, QLatin1Char('a'))},
        {"4,097 bytes", hangul.repeated(1'365) + QStringLiteral("ab"), std::nullopt},
        {"inner tab", QStringLiteral("Shot\t1"), std::nullopt},
        {"bell", QStringLiteral("Shot\u0007"), std::nullopt},
        {"zero-width space", QStringLiteral("Sh\u200Bot"), std::nullopt},
        {"format character outside the basic plane", QStringLiteral("Shot\U000E0001"),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto title = LibraryTags::validTitle(c.title);
        EXPECT_EQ(title.toOptional(), c.expected);
        if (!c.expected)
            EXPECT_EQ(title.error(), DocumentFailure::invalid);
    }
}

} // namespace
} // namespace vistrel
