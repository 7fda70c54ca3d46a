/*
 * Hands the input to GaussianBlur with two render targets of the input's size as its scratch pair.
 */
#include "platform/display/filters/BlurFilter.h"

namespace display {

TextureSource* BlurFilter::process(Painter& painter, TextureSource& input, double pixelsPerPoint)
{
    return blur_.apply(painter, input, pixelsPerPoint, target(1, input.width(), input.height()),
                       target(2, input.width(), input.height()));
}

} // namespace display
