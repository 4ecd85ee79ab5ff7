// Inside the layer only: the picture decoders that DecodePixmapFromMemory tries in turn.
#pragma once
#include "Pixmaps.h"

// Each decoder returns none at once for bytes that are not in its format, and none for a
// corrupt or truncated file or one whose picture is over the size bound (saying so).
TPixmapLoad DecodePngPixmap(const uint8_t* data, size_t size);
TPixmapLoad DecodeJpegPixmap(const uint8_t* data, size_t size);
TPixmapLoad DecodeBmpPixmap(const uint8_t* data, size_t size);
TPixmapLoad DecodeTgaPixmap(const uint8_t* data, size_t size);

// What a header's picture size allows: decoding (1..kMaxPictureSide a side, at most
// kMaxPicturePixels in all), nothing because it is too large, or nothing because it has no
// pixels at all (damage, not size). The header checks give the same answers for the whole header.
enum class TPictureVerdict { Allowed, TooLarge, Refused };
TPictureVerdict WeighPictureSize(int64_t width, int64_t height);
