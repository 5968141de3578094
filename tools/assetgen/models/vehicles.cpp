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
    // The plinth: a footing, a step, the die and an overhanging cornice.
    box(m, b + Vec3{0, 0.03f, 0}, {0.22f, 0.03f, 0.22f}, 0.2f);
    box(m, b + Vec3{0, 0.075f, 0}, {0.19f, 0.015f, 0.19f}, 0.2f);
    box(m, b + Vec3{0, 0.185f, 0}, {0.16f, 0.095f, 0.16f}, 0.2f);
    box(m, b + Vec3{0, 0.295f, 0}, {0.19f, 0.015f, 0.19f}, 0.2f, {true, true, true});
    // The creature crouches on the cornice facing +x, gripping its front edge.
    const Vec3 top = b + Vec3{0, 0.31f, 0};
    const float k = 1.9f;
    auto at = [&](float x, float y, float z) { return top + Vec3{x, y, z} * k; };
    auto limb = [&](std::vector<Vec3> path, std::vector<float> radii, int segments) {
        for (Vec3& p : path)
            p = at(p.x, p.y, p.z);
        for (float& r : radii)
            r *= k;
        tube(m, path, radii, segments);
    };
    // Three hooked claws from a foot, curling over the edge of the cornice.
    auto claws = [&](Vec3 foot, float spread) {
        for (int c = -1; c <= 1; ++c) {
            const float z = foot.z + c * spread;
            limb({{foot.x - 0.02f, foot.y + 0.008f, z},
                  {foot.x + 0.008f, foot.y + 0.004f, z},
                  {foot.x + 0.02f, foot.y - 0.008f, z},
                  {foot.x + 0.018f, foot.y - 0.03f, z}},
                 {0.008f, 0.007f, 0.005f, 0}, 4);
        }
    };
    const float edge = 0.19f / k;  // the cornice's front edge in creature units

    // A lean, hunched body rising from the haunches to the shoulders, the
    // chest deeper than the waist, and a ridge of spines down the back so
    // the carving reads by its outline, not as a polished egg.
    limb({{-0.1f, 0.05f, 0},
          {-0.08f, 0.08f, 0},
          {-0.045f, 0.13f, 0},
          {-0.01f, 0.17f, 0},
          {0.03f, 0.21f, 0},
          {0.065f, 0.24f, 0},
          {0.1f, 0.26f, 0}},
         {0, 0.045f, 0.04f, 0.048f, 0.056f, 0.04f, 0.03f}, 12);
    for (int k2 = 0; k2 < 7; ++k2) {
        const float f = float(k2) / 6.0f;
        const Vec3 back = lerp(Vec3{-0.085f, 0.1f, 0}, Vec3{0.07f, 0.29f, 0}, f);
        const float r = 0.05f - 0.012f * f;
        spike(m, at(back.x - 0.3f * r, back.y + 0.7f * r, 0),
              at(back.x - 0.9f * r, back.y + 1.35f * r, 0), 0.011f * k, 4);
    }
    // The head thrust forward: skull, brow and a snarling jaw.
    limb({{0.08f, 0.27f, 0},
          {0.1f, 0.275f, 0},
          {0.13f, 0.275f, 0},
          {0.16f, 0.265f, 0},
          {0.185f, 0.26f, 0},
          {0.19f, 0.258f, 0}},
         {0, 0.04f, 0.038f, 0.026f, 0.018f, 0}, 10);
    limb({{0.1f, 0.25f, 0}, {0.13f, 0.24f, 0}, {0.165f, 0.225f, 0}, {0.175f, 0.222f, 0}},
         {0.028f, 0.024f, 0.014f, 0}, 8);
    for (float side : {-1.0f, 1.0f}) {
        // Brow ridges, fangs and swept-back horns.
        limb({{0.12f, 0.3f, 0.005f * side},
              {0.14f, 0.296f, 0.022f * side},
              {0.155f, 0.29f, 0.03f * side}},
             {0.012f, 0.01f, 0}, 5);
        limb({{0.17f, 0.258f, 0.01f * side},
              {0.172f, 0.245f, 0.011f * side},
              {0.174f, 0.232f, 0.012f * side}},
             {0.004f, 0.003f, 0}, 4);
        limb({{0.1f, 0.3f, 0.02f * side},
              {0.09f, 0.33f, 0.035f * side},
              {0.06f, 0.36f, 0.05f * side},
              {0.025f, 0.37f, 0.065f * side},
              {0.0f, 0.355f, 0.075f * side}},
             {0.013f, 0.011f, 0.008f, 0.005f, 0}, 6);
        // Haunches: a thick thigh folded up to the knee, the shin back down.
        limb({{-0.07f, 0.05f, 0.06f * side},
              {-0.05f, 0.07f, 0.07f * side},
              {0.0f, 0.1f, 0.08f * side},
              {0.04f, 0.11f, 0.08f * side},
              {0.055f, 0.1f, 0.08f * side}},
             {0, 0.034f, 0.032f, 0.022f, 0}, 10);
        limb({{0.05f, 0.11f, 0.08f * side},
              {0.04f, 0.06f, 0.085f * side},
              {0.035f, 0.02f, 0.085f * side},
              {0.05f, 0.008f, 0.085f * side},
              {edge - 0.02f, 0.01f, 0.085f * side}},
             {0.025f, 0.02f, 0.017f, 0.018f, 0.012f}, 8);
        claws({edge - 0.01f, 0.0f, 0.085f * side}, 0.012f);
        // Forelegs from the shoulders to hands gripping the front edge.
        limb({{0.04f, 0.21f, 0.05f * side},
              {0.05f, 0.14f, 0.07f * side},
              {0.045f, 0.1f, 0.065f * side},
              {0.07f, 0.04f, 0.04f * side},
              {0.08f, 0.015f, 0.035f * side},
              {edge - 0.02f, 0.01f, 0.035f * side}},
             {0.028f, 0.024f, 0.02f, 0.016f, 0.014f, 0.01f}, 8);
        claws({edge - 0.01f, 0.0f, 0.035f * side}, 0.01f);

        // A folded bat wing: the arm rises behind the shoulder to a clawed
        // wrist above the head; four ribs fall back and down from the wrist
        // with the membrane scalloped between them.
        const Vec3 root{-0.01f, 0.22f, 0.055f * side}, elbow{-0.06f, 0.3f, 0.1f * side};
        const Vec3 wrist{-0.02f, 0.42f, 0.11f * side};
        limb({root, elbow, wrist}, {0.022f, 0.017f, 0.012f}, 6);
        limb({wrist, wrist + Vec3{0.01f, 0.03f, 0.004f * side},
              wrist + Vec3{0.025f, 0.045f, 0.008f * side}},
             {0.01f, 0.007f, 0}, 4);
        const std::vector<Vec3> tips = {{-0.16f, 0.38f, 0.13f * side},
                                        {-0.22f, 0.24f, 0.12f * side},
                                        {-0.19f, 0.1f, 0.1f * side},
                                        {-0.12f, 0.04f, 0.085f * side}};
        for (const Vec3& tip : tips)
            limb({wrist, lerp(wrist, tip, 0.5f) + Vec3{-0.012f, 0, 0.01f * side}, tip},
                 {0.009f, 0.006f, 0}, 4);
        std::vector<Vec3> edgeLine = {at(wrist.x, wrist.y, wrist.z)};
        for (std::size_t i = 0; i < tips.size(); ++i) {
            edgeLine.push_back(at(tips[i].x, tips[i].y, tips[i].z));
            const Vec3 next = i + 1 < tips.size() ? tips[i + 1] : root;
            // The web sags between rib tips, towards the wrist, and folds
            // in towards the body between the ribs like a half-closed fan.
            const Vec3 sag =
                lerp(lerp(tips[i], next, 0.5f), wrist, 0.22f) + Vec3{0.0f, 0.0f, -0.03f * side};
            edgeLine.push_back(at(sag.x, sag.y, sag.z));
        }
        edgeLine.push_back(at(root.x, root.y, root.z));
        const Vec3 w = at(wrist.x, wrist.y, wrist.z);
        const Vec3 outward{0, 0, side};
        const uint32_t hub = m.vertex(w, 0.5f, 0);
        std::vector<uint32_t> rim;
        for (std::size_t i = 1; i < edgeLine.size(); ++i)
            rim.push_back(m.vertex(edgeLine[i], float(i) / edgeLine.size(), 1));
        for (std::size_t i = 0; i + 1 < rim.size(); ++i)
            m.triangle(hub, rim[i], rim[i + 1], outward);
    }
    // A tail curling back over the cornice and down the die, ending in a barb.
    limb({{-0.08f, 0.05f, 0},
          {-0.12f, 0.025f, 0.02f},
          {-edge - 0.005f, 0.005f, 0.035f},
          {-edge - 0.015f, -0.04f, 0.04f},
          {-edge - 0.012f, -0.09f, 0.015f},
          {-edge - 0.01f, -0.12f, -0.01f}},
         {0.022f, 0.017f, 0.013f, 0.01f, 0.008f, 0.006f}, 6);
    limb({{-edge - 0.01f, -0.115f, -0.008f},
          {-edge - 0.012f, -0.135f, -0.02f},
          {-edge - 0.01f, -0.16f, -0.025f}},
         {0.016f, 0.01f, 0}, 4);
    return m;
}

}  // namespace models
