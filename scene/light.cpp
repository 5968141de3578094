/*
 * Classifies a light by its lower-cased name; "LensFlareFly" sets only lensFlare, since that test
 * wins over fly.
 */
#include "scene/light.h"

#include <cctype>

namespace qm {

Light::Light(std::string lightName) : name(std::move(lightName)) {
    std::string lower = name;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    lensFlare = lower.find("lensflare") != std::string::npos;
    fly = !lensFlare && lower.find("fly") != std::string::npos;
}

}  // namespace qm
