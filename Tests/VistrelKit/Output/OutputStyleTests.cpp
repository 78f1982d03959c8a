#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Output/OutputStyle.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

DocumentAssetReference someReference() {
    return DocumentAssetReference::make(QUuid::createUuid(), QString(64, u'c'), 500, {10, 10})
        .value();
}

TEST(OutputStyleTests, FrameValidationRefusesWithoutRepairing) {
    const struct {
        const char* name;
        void (*change)(OutputFrame&);
        bool valid;
    } cases[] = {
        {"default", [](OutputFrame&) {}, true},
        {"padding 4096", [](OutputFrame& f) { f.padding = 4096; }, true},
        {"padding 4096.5", [](OutputFrame& f) { f.padding = 4096.5; }, false},
        {"padding 4097", [](OutputFrame& f) { f.padding = 4097; }, false},
        {"padding 12.5", [](OutputFrame& f) { f.padding = 12.5; }, false},
        {"padding -0", [](OutputFrame& f) { f.padding = -0.0; }, true},
        {"padding NaN",
         [](OutputFrame& f) { f.padding = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"corner radius 0.5", [](OutputFrame& f) { f.cornerRadius = 0.5; }, true},
        {"corner radius -1", [](OutputFrame& f) { f.cornerRadius = -1; }, false},
        {"opacity 0", [](OutputFrame& f) { f.opacity = 0; }, true},
        {"opacity 1.01", [](OutputFrame& f) { f.opacity = 1.01; }, false},
        {"secondary colour above 1", [](OutputFrame& f) { f.secondaryColor.blue = 1.5; }, false},
        {"image background without image",
         [](OutputFrame& f) { f.background = OutputFrame::Background::image; }, false},
        {"image background with image",
         [](OutputFrame& f) {
             f.background = OutputFrame::Background::image;
             f.image = someReference();
         },
         true},
        {"solid background keeping an image", [](OutputFrame& f) { f.image = someReference(); },
         true},
        {"disabled shadow blur 300",
         [](OutputFrame& f) {
             f.shadow.enabled = false;
             f.shadow.blur = 300;
         },
         false},
        {"shadow distance 4097", [](OutputFrame& f) { f.shadow.distance = 4097; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputFrame frame;
        c.change(frame);
        const auto checked = frame.validated();
        EXPECT_EQ(checked.hasValue(), c.valid);
        if (checked) {
            EXPECT_EQ(*checked, frame);
        } else {
            EXPECT_EQ(checked.error(), DocumentFailure::invalid);
        }
    }
}

TEST(OutputStyleTests, JsonWritesRotationAsDegreesAndLeavesOutAbsentParts) {
    OutputStyle style{{OutputTransform::Rotation::clockwise270, true, false}, OutputFrame{}};
    OrderedJson json = style.toJson();
    EXPECT_EQ(json["transform"]["rotation"], 270);
    EXPECT_FALSE(json["frame"].contains("image"));
    EXPECT_EQ(json["frame"]["background"], "solid");
    EXPECT_EQ(OutputStyle::fromJson(OrderedJson::parse(json.dump())), style);

    style.frame->image = someReference();
    style.frame->background = OutputFrame::Background::gradient;
    EXPECT_EQ(OutputStyle::fromJson(OrderedJson::parse(style.toJson().dump())), style);

    style.frame.reset();
    json = style.toJson();
    EXPECT_FALSE(json.contains("frame"));
    EXPECT_EQ(OutputStyle::fromJson(json), style);
}

TEST(OutputStyleTests, DecodingNeedsEveryRequiredKeyAndAKnownValue) {
    const OrderedJson base =
        OutputStyle{{OutputTransform::Rotation::zero, false, false}, OutputFrame{}}.toJson();
    const struct {
        const char* name;
        void (*change)(OrderedJson&);
    } cases[] = {
        {"rotation 45", [](OrderedJson& j) { j["transform"]["rotation"] = 45; }},
        {"rotation -90", [](OrderedJson& j) { j["transform"]["rotation"] = -90; }},
        {"missing flip", [](OrderedJson& j) { j["transform"].erase("flipVertical"); }},
        {"missing transform", [](OrderedJson& j) { j.erase("transform"); }},
        {"frame without opacity", [](OrderedJson& j) { j["frame"].erase("opacity"); }},
        {"frame without shadow", [](OrderedJson& j) { j["frame"].erase("shadow"); }},
        {"unknown background", [](OrderedJson& j) { j["frame"]["background"] = "Solid"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedJson json = base;
        c.change(json);
        EXPECT_THROW(OutputStyle::fromJson(json), JsonDecodeError);
    }
}

TEST(OutputStyleTests, RotationsReadOnlyTheirFourDegrees) {
    for (const auto rotation : OutputTransform::allRotations)
        EXPECT_EQ(OutputTransform::rotationFromRawValue(static_cast<int>(rotation)), rotation);
    for (const std::int64_t degrees : {-90, 1, 45, 360})
        EXPECT_EQ(OutputTransform::rotationFromRawValue(degrees), std::nullopt) << degrees;
}

} // namespace
} // namespace vistrel
