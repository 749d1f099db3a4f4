#pragma once
// How many pixels a page's drawing buffer gets for a canvas of a given size in CSS pixels: the
// device's pixels per CSS pixel, but no more than kMostRatio, and fewer when the buffer would
// pass kPixelBudget pixels. A phone at three or more device pixels per CSS pixel gains little a
// player can see from the last ones, and every pixel is a cost of each frame (the software
// renderer of a phone's browser drew a 4.6 Mpx buffer at 18 to 26 frames a second).
#include <algorithm>
#include <cmath>

namespace eng {

struct CanvasPixels {
    int width = 0, height = 0;
    double ratio = 1;  // buffer pixels per CSS pixel

    static constexpr double kMostRatio = 2;
    static constexpr double kPixelBudget = 2.2e6;

    static CanvasPixels For(double cssWidth, double cssHeight, double devicePixelRatio) {
        CanvasPixels p;
        if (!(cssWidth > 0 && cssHeight > 0)) return p;
        double ratio = std::min(devicePixelRatio > 0 ? devicePixelRatio : 1.0, kMostRatio);
        const double area = cssWidth * cssHeight * ratio * ratio;
        if (area > kPixelBudget) ratio *= std::sqrt(kPixelBudget / area);
        p.width = std::max(1, static_cast<int>(std::floor(cssWidth * ratio)));
        p.height = std::max(1, static_cast<int>(std::floor(cssHeight * ratio)));
        p.ratio = ratio;
        return p;
    }
};

}  // namespace eng
