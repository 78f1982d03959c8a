#include "App/Shell/FunctionalProbe.h"

#include "VistrelKit/Foundation/Json.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vistrel;

TEST(FunctionalProbeVerdict, PrintsTheRecordIndentedWithItsOwnTwoKeys) {
    const auto ending = FunctionalProbe::verdict({{"passed", true}}, true);
    EXPECT_EQ(ending.output, QByteArray("{\n  \"inactive_invisible\": true,\n  \"passed\": true,\n"
                                        "  \"visual_validation\": false\n}\n"));
    EXPECT_EQ(ending.status, 0);
}

TEST(FunctionalProbeVerdict, TheStatusNeedsAPassAndAHiddenRun) {
    const struct {
        const char* record;
        bool inactiveInvisible;
        int status;
    } cases[] = {
        {R"({"passed": true})", false, 1},
        {R"({"ok": true})", true, 0},
        {R"({"passed": false, "ok": true})", true, 1},
        {R"({"passed": "yes", "ok": true})", true, 0},
        {R"({"passed": 1})", true, 1},
        {R"({"checks": {"a": true}})", true, 1},
        {R"([true])", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(FunctionalProbe::verdict(Json::parse(c.record), c.inactiveInvisible).status,
                  c.status);
    }
}

TEST(FunctionalProbeVerdict, ItsOwnKeysWinAndNestedKeysAreSorted) {
    const auto ending = FunctionalProbe::verdict(
        Json::parse(R"({"passed": true, "visual_validation": true, "inactive_invisible": true,
                        "checks": {"z_rule": true, "a_rule": false, "inactive_invisible": true},
                        "scope": "a/b"})"),
        false);
    const Json printed = Json::parse(ending.output.toStdString());
    EXPECT_EQ(printed["inactive_invisible"], false);
    EXPECT_EQ(printed["visual_validation"], false);
    EXPECT_EQ(printed["checks"]["inactive_invisible"], true);
    EXPECT_LT(ending.output.indexOf("a_rule"), ending.output.indexOf("z_rule"));
    EXPECT_TRUE(ending.output.contains(R"("scope": "a\/b")"));
    EXPECT_EQ(ending.status, 1);
}

// A record that cannot be written must not leave an empty output that a harness could take for
// a pass.
TEST(FunctionalProbeVerdict, AnUnwritableRecordFailsAndSaysWhy) {
    for (const Json& record : {Json{{"passed", true}, {"metrics", {{"ratio", std::nan("")}}}},
                               Json{{"passed", true}, {"text", std::string("\xc3\x28")}}}) {
        const auto ending = FunctionalProbe::verdict(record, true);
        EXPECT_EQ(ending.status, 1);
        ASSERT_TRUE(ending.output.endsWith("}\n"));
        const Json printed = Json::parse(ending.output.toStdString());
        EXPECT_EQ(printed["passed"], false);
        EXPECT_TRUE(printed["failure"].is_string());
        EXPECT_FALSE(ending.output.contains('\n' + QByteArray(" ")));
    }
}
