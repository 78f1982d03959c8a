#include "VistrelKit/Annotations/CanvasStyle.h"
#include "VistrelKit/Foundation/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

CanvasStyle whiteCanvas() {
    return CanvasStyle{InkColor{1, 1, 1}, 1, CanvasBorder{}};
}

TEST(CanvasStyleTests, ValidatedChecksTheBorderEvenWhenItIsOff) {
    const struct {
        const char* name;
        void (*change)(CanvasStyle&);
        bool valid;
    } cases[] = {
        {"white", [](CanvasStyle&) {}, true},
        {"clear fill without border width",
         [](CanvasStyle& s) {
             s.opacity = 0;
             s.border.width = 0;
         },
         true},
        {"disabled border 2000 wide", [](CanvasStyle& s) { s.border.width = 2000; }, false},
        {"border radius 4096", [](CanvasStyle& s) { s.border.cornerRadius = 4096; }, true},
        {"border radius 4097", [](CanvasStyle& s) { s.border.cornerRadius = 4097; }, false},
        {"border colour below 0", [](CanvasStyle& s) { s.border.color.red = -0.1; }, false},
        {"fill NaN",
         [](CanvasStyle& s) { s.fill.green = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"opacity 1.01", [](CanvasStyle& s) { s.opacity = 1.01; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasStyle style = whiteCanvas();
        c.change(style);
        const auto checked = style.validated();
        EXPECT_EQ(checked.hasValue(), c.valid);
        if (checked) {
            EXPECT_EQ(*checked, style);
        }
    }
}

TEST(CanvasStyleTests, JsonNeedsEveryKey) {
    CanvasStyle style = whiteCanvas();
    style.border = {true, 3, InkColor{0.2, 0.3, 0.4}, 0.5, 8};
    const OrderedJson json = style.toJson();
    EXPECT_EQ(CanvasStyle::fromJson(OrderedJson::parse(json.dump())), style);
    for (const char* key : {"fill", "opacity", "border"}) {
        SCOPED_TRACE(key);
        OrderedJson changed = json;
        changed.erase(key);
        EXPECT_THROW(CanvasStyle::fromJson(changed), JsonDecodeError);
    }
    for (const auto& [key, value] : json["border"].items()) {
        SCOPED_TRACE(key);
        OrderedJson changed = json;
        changed["border"].erase(key);
        EXPECT_THROW(CanvasStyle::fromJson(changed), JsonDecodeError);
    }
}

} // namespace
} // namespace vistrel
