// The look the GL device draws with: the original's (a 16-bit 5-6-5 back
// buffer, every texture at its one size), or the enhanced one asked for on
// the command line. It is chosen once, before the program makes its
// graphics context, and the context's back buffer and device read it when
// they are made; a context made later with another look keeps its own.
#pragma once

namespace qm {

struct GlLook {
    // Minified textures sample mip levels made at upload instead of
    // crawling over the one full-size level.
    bool mipmaps = false;
    // The back buffer holds 8 bits a channel and the programs write their
    // colour undithered instead of rounding it to 5-6-5.
    bool eightBitTarget = false;

    static GlLook enhanced() { return {true, true}; }
};

// The look contexts made from now on draw with (the original by default).
void setGlLook(GlLook look);
GlLook glLook();

}  // namespace qm
