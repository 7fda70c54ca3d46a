/*
 * Turns a strength into pixel deviations, splits them into rounds that one pass can manage, and
 * runs the passes back and forth between two textures.
 */
#include "platform/display/filters/GaussianBlur.h"

#include "platform/display/scene/Painter.h"

#include <algorithm>
#include <cmath>

namespace display {

double GaussianBlur::reach() const
{
    return 3 * std::max(blurX_, blurY_) * POINTS_PER_BLUR;
}

TextureSource* GaussianBlur::apply(Painter& painter, TextureSource& input, double pixelsPerPoint, TextureSource& ping,
                                   TextureSource& pong)
{
    double sigmaX = std::max(0.0, blurX_) * POINTS_PER_BLUR * pixelsPerPoint;
    double sigmaY = std::max(0.0, blurY_) * POINTS_PER_BLUR * pixelsPerPoint;
    double largest = std::max(sigmaX, sigmaY);
    if (largest < 0.01)
        return &input;
    // Variances add up, so the rounds grow with the square of the strength: a deviation of twice
    // MAX_SIGMA takes 4 rounds, each at 1 / sqrt 4, that is at MAX_SIGMA.
    int rounds = std::max(1, int(std::ceil((largest / BlurStyle::MAX_SIGMA) * (largest / BlurStyle::MAX_SIGMA))));
    double scale = 1 / std::sqrt(double(rounds));
    across_.setup(sigmaX * scale, 1.0 / input.width(), 0);
    down_.setup(sigmaY * scale, 0, 1.0 / input.height());

    TextureSource* current = &input;
    auto pass = [&](const BlurStyle& style) {
        // The first pass writes ping, later ones alternate, so no pass reads the texture it writes
        // and input stays unchanged.
        TextureSource* next = current == &ping ? &pong : &ping;
        painter.drawIntoTarget(*next, *current, &style);
        current = next;
    };
    for (int i = 0; i < rounds; ++i) {
        if (sigmaX > 0.01)
            pass(across_);
        if (sigmaY > 0.01)
            pass(down_);
    }
    return current;
}

} // namespace display
