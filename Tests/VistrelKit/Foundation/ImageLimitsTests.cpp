#include "VistrelKit/Foundation/ImageLimits.h"

#include <QImage>
#include <QImageIOHandler>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

// Every image reader allocates its image through QImageIOHandler::allocateImage, which applies
// the limit.
TEST(ImageLimitsTest, TheLargestAcceptedImageCanBeAllocatedForDecoding) {
    configureImageLimits();

    const struct {
        const char* name;
        QSize size;
        QImage::Format format;
    } cases[] = {
        {"64,000,000 pixels, 8 bits a channel", {32768, 1953}, QImage::Format_ARGB32},
        {"64,000,000 pixels, 16 bits a channel", {32768, 1953}, QImage::Format_RGBA64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        EXPECT_TRUE(QImageIOHandler::allocateImage(c.size, c.format, &image));
        EXPECT_EQ(image.size(), c.size);
    }
}

} // namespace
} // namespace vistrel
