// The page's drawing buffer for a canvas size and device pixel ratio: the device's ratio up to
// 2, and never more than the pixel budget.
#include <gtest/gtest.h>

#include "engine/platform/CanvasPixels.h"

using eng::CanvasPixels;

TEST(CanvasPixelsTest, TheDevicesRatioWithinTheBudget) {
    struct Case {
        double cssWidth, cssHeight, deviceRatio;
        int width, height;
    };
    const Case cases[] = {
        {1920, 1080, 1, 1920, 1080},  // a full-screen desktop page: every pixel
        {844, 390, 3, 1688, 780},     // a phone at ratio 3: ratio 2
        {915, 412, 3.5, 1830, 824},
        {1180, 820, 2, 1779, 1236},   // a tablet: the budget
        {2560, 1440, 1, 1977, 1112},  // a large desktop page: the budget
        {800, 450, 0, 800, 450},      // no ratio reported: one
        {0, 390, 3, 0, 0},            // nothing to draw into
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cssWidth << "x" << c.cssHeight << " at " << c.deviceRatio);
        const CanvasPixels p = CanvasPixels::For(c.cssWidth, c.cssHeight, c.deviceRatio);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_LE(static_cast<double>(p.width) * p.height, CanvasPixels::kPixelBudget);
        EXPECT_LE(p.ratio, CanvasPixels::kMostRatio);
    }
}
