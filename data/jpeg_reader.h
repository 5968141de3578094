// JPEG images through libjpeg: the size from the header, and the decoded
// pixels as R, G, B triples, top row first (greyscale images give equal
// R, G and B). A file that cannot be opened throws a message text.
//
// The library's warnings go to stderr and, for the first warning of an
// image, to a message box captioned "JPEG Error" when one is set with
// setJpegMessageBox. When the library gives up on an image (corrupt data),
// the pixels it had not delivered stay black and stderr names the file;
// images with other than one or three output components (CMYK) are treated
// the same way.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

// Shows a box with an OK button; must not throw. The application passes
// the platform's showMessageBox (which does nothing when headless).
using MessageBoxFunction = void (*)(const std::string& caption, const std::string& text);
void setJpegMessageBox(MessageBoxFunction show);

// Width and height from the header. Throws "Error opening file : [%s]" when
// neither the name nor "gfx\" + name opens, and a message naming the file
// when the header cannot be read.
void ReadJPGSize(const char* name, uint16_t& width, uint16_t& height);

// Decodes into `destination`, width x height x 3 bytes, the size the caller
// allocated for; rows or columns the image does not supply stay black.
void LoadJPG(const char* name, uint8_t* destination, uint16_t width, uint16_t height);

}  // namespace qm
