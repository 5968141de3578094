/*
 * Holds the chosen look in one variable, the default until set.
 */
#include "gl/gl_look.h"

namespace qm {

namespace {

GlLook chosenLook;

}  // namespace

void setGlLook(GlLook look) {
    chosenLook = look;
}

GlLook glLook() {
    return chosenLook;
}

}  // namespace qm
