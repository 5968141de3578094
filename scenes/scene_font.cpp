/*
 * Fills and empties the glyph slots of the Demo's table from numbered picture files; a release
 * needs the same count as its load, or the slots past it keep their textures.
 */
#include "scenes/scene_font.h"

#include <cstdio>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/text_writer.h"

namespace qm {

void loadFont(Demo& demo, int glyphs) {
    RenderDevice& rd = *demo.device;
    for (int n = 1; n <= glyphs; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Fonte2%d.jpg", n);
        demo.glyphTable[size_t(n - 1)] = LoadTexture(rd, name, 0);
    }
    demo.glyphTable[TextWriter::kBlankGlyph] = LoadTexture(rd, "Fonte1255.jpg", 0);
}

void releaseFont(Demo& demo, int glyphs, bool blank) {
    for (int n = 0; n < glyphs; ++n)
        demo.glyphTable[size_t(n)].reset();
    if (blank) demo.glyphTable[TextWriter::kBlankGlyph].reset();
}

}  // namespace qm
