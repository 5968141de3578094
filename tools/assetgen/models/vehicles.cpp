#include "tools/assetgen/models/vehicles.h"

namespace models {
namespace {

void wheels(MeshBuilder& m, float halfLength, float halfWidth, float radius) {
    for (float x : {-halfLength * 0.62f, halfLength * 0.62f})
        for (float z : {-halfWidth, halfWidth})
            lathe(m, {x, radius, z}, {{0, -0.02f}, {radius, -0.02f}, {radius, 0.02f}, {0, 0.02f}},
                  8, Seen::Outside, 0.1f, 0.1f);
}

}  // namespace

MeshBuilder vehicle(const std::string& name, const std::string& material, Body body) {
    MeshBuilder m(name, material);
    // Sizes in city units (ten metres).
    const bool bus = body == Body::Bus;
    const float halfLength = bus ? 0.55f : 0.22f, halfWidth = bus ? 0.12f : 0.09f;
    const float wheel = bus ? 0.045f : 0.032f;
    if (bus) {
        box(m, {0, 0.17f, 0}, {halfLength, 0.13f, halfWidth}, 0.35f);
        wheels(m, halfLength, halfWidth - 0.01f, wheel);
        return m;
    }
    box(m, {0, 0.065f, 0}, {halfLength, 0.035f, halfWidth}, 0.45f, {true, true, true});
    if (body == Body::Convertible) {
        // Windscreen and two seat backs instead of a roof.
        m.quad({0.02f, 0.15f, -0.08f}, {0.02f, 0.15f, 0.08f}, {0.06f, 0.1f, 0.08f},
               {0.06f, 0.1f, -0.08f}, {1, 0.5f, 0}, 0.4f, 0.1f, 0.6f, 0.3f);
        box(m, {-0.05f, 0.125f, -0.04f}, {0.012f, 0.025f, 0.03f}, 0.3f);
        box(m, {-0.05f, 0.125f, 0.04f}, {0.012f, 0.025f, 0.03f}, 0.3f);
    } else {
        // Cabin over the rear two thirds.
        box(m, {-0.025f, 0.13f, 0}, {0.095f, 0.03f, 0.08f}, 0.3f);
    }
    if (body == Body::Taxi) box(m, {-0.02f, 0.175f, 0}, {0.025f, 0.015f, 0.04f}, 0.1f);
    if (body == Body::Police) {
        box(m, {-0.02f, 0.168f, -0.035f}, {0.015f, 0.01f, 0.03f}, 0.1f);
        box(m, {-0.02f, 0.168f, 0.035f}, {0.015f, 0.01f, 0.03f}, 0.1f);
    }
    wheels(m, halfLength, halfWidth, wheel);
    return m;
}

MeshBuilder gargoyle(const std::string& name, const std::string& material, Vec3 b) {
    MeshBuilder m(name, material);
    // Pedestal: plinth, die and cornice.
    box(m, b + Vec3{0, 0.03f, 0}, {0.22f, 0.03f, 0.22f}, 0.2f);
    box(m, b + Vec3{0, 0.17f, 0}, {0.16f, 0.11f, 0.16f}, 0.2f);
    box(m, b + Vec3{0, 0.295f, 0}, {0.19f, 0.015f, 0.19f}, 0.2f);
    // The creature, about twice the pedestal's width.
    const Vec3 top = b + Vec3{0, 0.31f, 0};
    const float k = 1.9f;
    auto at = [&](float x, float y, float z) { return top + Vec3{x, y, z} * k; };
    // Haunches and a hunched body leaning forwards (+x).
    lathe(m, at(-0.02f, 0, 0),
          {{0.09f * k, 0},
           {0.11f * k, 0.05f * k},
           {0.1f * k, 0.12f * k},
           {0.07f * k, 0.19f * k},
           {0.04f * k, 0.23f * k},
           {0, 0.24f * k}},
          10, Seen::Outside, 1, 1);
    // Head thrust forward, with horns and a snout.
    box(m, at(0.07f, 0.22f, 0), Vec3{0.045f, 0.04f, 0.04f} * k, 0.1f);
    spike(m, at(0.1f, 0.22f, 0), at(0.17f, 0.2f, 0), 0.025f * k, 5);
    for (float z : {-0.025f, 0.025f})
        spike(m, at(0.06f, 0.255f, z), at(0.02f, 0.33f, z * 2.4f), 0.012f * k, 5);
    // Forelegs.
    for (float z : {-0.05f, 0.05f})
        box(m, at(0.08f, 0.05f, z), Vec3{0.02f, 0.05f, 0.018f} * k, 0.1f);
    // Wings: two fans raised behind the shoulders, seen from both sides.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 root = at(-0.03f, 0.17f, 0.05f * side);
        const Vec3 tipUp = at(-0.15f, 0.37f, 0.15f * side);
        const Vec3 tipBack = at(-0.23f, 0.19f, 0.12f * side);
        const Vec3 n = cross(tipUp - root, tipBack - root);
        for (const Vec3 face : {n, -n}) {
            const uint32_t a = m.vertex(root, 0, 1), c = m.vertex(tipUp, 1, 0),
                           d = m.vertex(tipBack, 1, 1);
            m.triangle(a, c, d, face);
        }
    }
    // Tail curling down the pedestal.
    spike(m, at(-0.09f, 0.03f, 0), at(-0.2f, -0.08f, 0.03f), 0.018f * k, 5);
    return m;
}

}  // namespace models
