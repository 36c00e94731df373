// Pixel writers: store a decoded block, plane after plane of side x side values, into the frame.
// Values are cut to their low bits, never clamped.
#pragma once
#include "image_decoder.h"

namespace eri {

EriImageDecoder::PixelWriter FindPixelWriter(uint32_t format_type, uint32_t bits_per_pixel);

}  // namespace eri
