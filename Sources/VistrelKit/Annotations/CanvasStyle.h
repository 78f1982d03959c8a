#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/InkColor.h"

namespace vistrel {

// The border stroked inside the canvas edge; it also rounds the canvas corners when enabled.
struct CanvasBorder {
    bool enabled = false;
    double width = 1;
    InkColor color = InkColor::black;
    double opacity = 1;
    double cornerRadius = 0;

    OrderedJson toJson() const;
    static CanvasBorder fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const CanvasBorder&) const = default;
};

// The style of the canvas behind the source image and the annotations; every field is given
// when a style is built, and every key is required when it is read.
struct CanvasStyle {
    InkColor fill;
    double opacity;
    CanvasBorder border;

    // The style unchanged when every number is finite and in range, enabled border or not.
    Result<CanvasStyle, DocumentFailure> validated() const;

    OrderedJson toJson() const;
    static CanvasStyle fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const CanvasStyle&) const = default;
};

} // namespace vistrel
