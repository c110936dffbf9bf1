#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/makedata/picture.h"

// File encoders. Each returns the plain bytes of a whole file, or an empty vector (and an
// error text) when the library refused. Output depends only on the input, so a data set
// built twice is byte for byte the same.
std::vector<uint8_t> EncodePngRgba(const Picture& picture, std::string* error);
std::vector<uint8_t> EncodePngRgb(const std::vector<uint8_t>& rgb, int width, int height,
                                  std::string* error);
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                std::string* error);
// Lossless JPEG-2000 (JP2 box format), three 8-bit components, so colour keys survive.
std::vector<uint8_t> EncodeJp2(const std::vector<uint8_t>& rgb, int width, int height,
                               std::string* error);
// 24-bit bottom-up BMP with rows padded to 4 bytes.
std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgb, int width, int height);
// Mono 22050 Hz Ogg Vorbis from 16-bit samples.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, std::string* error);
