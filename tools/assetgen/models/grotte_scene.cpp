// GROTTE.MDL: the crystal cave the title flies through. A winding tunnel of
// rock (wet rock underfoot, moss in places), crystal clusters growing from
// the walls, stalactites, and 33 coloured lights along the way; the scene
// is lit by those lights alone. The one camera flies the tunnel, slowly
// under the title and faster towards the white flash at half-frame 1,550.
#include <cmath>
#include <map>

#include "tools/assetgen/models/animation.h"
#include "tools/assetgen/models/geometry.h"
#include "tools/assetgen/models/random.h"
#include "tools/assetgen/models/scenes.h"

namespace models {
namespace {

const std::string kMaps = "C:\\3DSMAX2.5\\MAPS\\GROTTE\\";
constexpr float kStart = -8, kEnd = 165;  // tunnel extent along its course
constexpr float kRingStep = 0.75f;
constexpr int kSides = 18;
constexpr float kRadius = 2.6f;
constexpr uint32_t kFrames = 820;  // file frames: 1,640 half-frames

// The tunnel's centre line, by distance along its course.
Vec3 course(float t) {
    return {6.0f * std::sin(t / 9) + 2.5f * std::sin(t / 5.1f + 1),
            1.4f * std::sin(t / 7) + 0.5f * std::sin(t / 3.7f), t};
}

struct Ring {
    Vec3 centre, side, up;
};
Ring ringAt(float t) {
    const Vec3 c = course(t);
    const Vec3 fwd = normalize(course(t + 0.5f) - course(t - 0.5f));
    const Vec3 side = normalize(cross({0, 1, 0}, fwd));
    return {c, side, cross(fwd, side)};
}

// The wall's distance from the centre line: lumpy, with a flattened floor.
Vec3 wallPoint(float t, float angle) {
    const Ring r = ringAt(t);
    const float lumps =
        0.12f * std::sin(3 * angle + t * 0.37f) + 0.07f * std::sin(5 * angle - t * 0.21f + 1.3f) +
        0.05f * std::sin(7 * angle + t * 0.73f + 2.1f) + 0.10f * std::sin(t * 0.11f + 0.5f);
    const float radius = kRadius * (1 + lumps);
    float across = std::cos(angle) * radius, rise = std::sin(angle) * radius;
    const float floor = -1.55f - 0.08f * std::sin(t * 0.9f + angle * 4);
    if (rise < floor) rise = floor;
    return r.centre + r.side * across + r.up * rise;
}

float sideAngle(int j) {
    return 2 * kPi * j / kSides;
}

struct Tunnel {
    MeshBuilder rock{"Roche01", "Roche"};
    MeshBuilder wet{"Sol01", "RocheHumide"};
    MeshBuilder moss{"Mousse01", "Mousse"};
    std::map<std::pair<MeshBuilder*, long>, uint32_t> ids;

    uint32_t at(MeshBuilder& m, int ring, int side) {
        const long key = long(ring) * (kSides + 1) + side;
        auto it = ids.find({&m, key});
        if (it != ids.end()) return it->second;
        const float t = kStart + ring * kRingStep;
        const uint32_t id = m.vertex(wallPoint(t, sideAngle(side)), 4.0f * side / kSides, t / 3);
        ids[{&m, key}] = id;
        return id;
    }
};

bool mossy(float t) {
    return std::sin(t * 0.19f) > 0.55f;
}

void buildTunnel(Tunnel& w) {
    const int rings = int((kEnd - kStart) / kRingStep);
    for (int i = 0; i < rings; ++i) {
        const float t = kStart + (i + 0.5f) * kRingStep;
        for (int j = 0; j < kSides; ++j) {
            const float mid = sideAngle(j) + kPi / kSides;
            const float rise = std::sin(mid);
            MeshBuilder& m = rise < -0.45f ? w.wet : (rise > 0.2f && mossy(t)) ? w.moss : w.rock;
            const Vec3 inward = -(wallPoint(t, mid) - course(t));
            // One new vertex a statement, so their numbering stays fixed.
            const uint32_t d = w.at(m, i + 1, j);
            const uint32_t c = w.at(m, i + 1, j + 1);
            const uint32_t b = w.at(m, i, j + 1);
            const uint32_t a = w.at(m, i, j);
            m.quad(a, b, c, d, inward);
        }
    }
    // Close both ends with rock.
    for (float t : {kStart, kStart + rings * kRingStep}) {
        const Vec3 c = course(t);
        const Vec3 look = t == kStart ? Vec3{0, 0, 1} : Vec3{0, 0, -1};
        const uint32_t centre = w.rock.vertex(c, 0.5f, 0.5f);
        std::vector<uint32_t> rim;
        for (int j = 0; j <= kSides; ++j)
            rim.push_back(w.rock.vertex(wallPoint(t, sideAngle(j)),
                                        0.5f + 0.5f * std::cos(sideAngle(j)),
                                        0.5f + 0.5f * std::sin(sideAngle(j))));
        for (int j = 0; j < kSides; ++j)
            w.rock.triangle(centre, rim[j], rim[j + 1], look);
    }
}

// One crystal: a hexagonal shaft ending in a point.
void crystal(MeshBuilder& m, Vec3 base, Vec3 dir, float len, float radius, float spin) {
    const Vec3 e1 = normalize(cross(dir, std::fabs(dir.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    const Vec3 e2 = cross(dir, e1);
    const Vec3 shoulder = base + dir * (len * 0.75f), tip = base + dir * len;
    std::vector<uint32_t> lo, hi;
    std::vector<Vec3> out;
    for (int s = 0; s <= 6; ++s) {
        const float a = spin + 2 * kPi * s / 6;
        const Vec3 d = e1 * std::cos(a) + e2 * std::sin(a);
        out.push_back(d);
        lo.push_back(m.vertex(base + d * radius, s / 6.0f, 1));
        hi.push_back(m.vertex(shoulder + d * radius, s / 6.0f, 0.25f));
    }
    const uint32_t t = m.vertex(tip, 0.5f, 0);
    for (int s = 0; s < 6; ++s) {
        const Vec3 o = normalize(out[s] + out[s + 1]);
        m.quad(lo[s], lo[s + 1], hi[s + 1], hi[s], o);
        m.triangle(hi[s], hi[s + 1], t, normalize(o + dir * 0.5f));
    }
}

void buildCrystals(MeshBuilder& crystals, MeshBuilder& rock) {
    Random rnd(8);
    for (float t = 4; t < kEnd - 6; t += rnd.range(1.5f, 3.0f)) {
        const float angle = rnd.range(-0.9f, 3.9f);  // walls and ceiling, not the floor
        const Vec3 root = wallPoint(t, angle);
        const Vec3 inward = normalize(course(t) - root);
        const int count = 3 + rnd.below(4);
        for (int k = 0; k < count; ++k) {
            // One draw a statement: the order of the draws inside one call or
            // expression would be the compiler's choice.
            const float jx = rnd.range(-0.5f, 0.5f);
            const float jy = rnd.range(-0.5f, 0.5f);
            const float jz = rnd.range(-0.5f, 0.5f);
            const Vec3 dir = normalize(inward + Vec3{jx, jy, jz} * 0.9f);
            const float bx = rnd.range(-0.3f, 0.3f);
            const float by = rnd.range(-0.3f, 0.3f);
            const float bz = rnd.range(-0.3f, 0.3f);
            const Vec3 base = root + Vec3{bx, by, bz} - inward * 0.15f;
            const float spin = rnd.range(0, 1);
            const float radius = rnd.range(0.09f, 0.22f);
            const float len = rnd.range(0.5f, 1.5f);
            crystal(crystals, base, dir, len, radius, spin);
        }
    }
    for (float t = 2; t < kEnd - 4; t += rnd.range(3.0f, 6.0f)) {
        const Ring r = ringAt(t);
        const float a = kPi / 2 + rnd.range(-0.6f, 0.6f);
        const Vec3 root = wallPoint(t, a) + r.up * 0.1f;
        const float yaw = rnd.range(0, 1);
        const float radius = rnd.range(0.12f, 0.25f);
        const float lean = rnd.range(-0.1f, 0.1f);
        const float drop = rnd.range(0.4f, 1.0f);
        spike(rock, root, root - r.up * drop + r.side * lean, radius, 7, yaw);
    }
}

// Speed along the tunnel per half-frame: slow under the title, rushing at the end.
float travelled(float h) {
    const float v0 = 0.022f, v1 = 0.17f, end = 1550;
    if (h <= end) return v0 * h + (v1 - v0) * h * h * h / (3 * end * end);
    return travelled(end) + v1 * (h - end);
}

}  // namespace

mdl::SceneFile buildGrotte() {
    mdl::SceneFile s;
    s.frameCount = kFrames;

    const float startAt = 1.5f;
    auto eye = [&](float file) {
        const float h = file * 2;
        const float t = startAt + travelled(h);
        const Ring r = ringAt(t);
        // A slight sway, as if carried.
        return r.centre + r.up * (0.25f + 0.12f * std::sin(h * 0.006f)) +
               r.side * (0.3f * std::sin(h * 0.0041f));
    };
    auto look = [&](float file) {
        const float h = file * 2;
        const float t = startAt + travelled(h) + 4.0f;
        return course(t) + Vec3{0, 0.1f, 0};
    };
    const auto eyeKeys = sampleKeys(eye, 0, kFrames, 10);
    const auto lookKeys = sampleKeys(look, 0, kFrames, 10);
    s.cameras.push_back({"Camera01", eyeKeys[0].value, lookKeys[0].value, 1.5707964f, 0});

    // 33 lights along the tunnel, warm and cold in turn.
    static const Vec3 kColours[] = {{1.0f, 0.62f, 0.28f}, {0.35f, 0.55f, 1.0f}, {1.0f, 0.85f, 0.5f},
                                    {0.45f, 0.95f, 1.0f}, {0.75f, 0.35f, 1.0f}, {1.0f, 0.45f, 0.2f},
                                    {0.4f, 1.0f, 0.7f}};
    Random rnd(33);
    for (int i = 0; i < 33; ++i) {
        const float t = 1 + i * (kEnd - 12) / 32.0f;
        const Ring r = ringAt(t);
        const float side = (i % 2 ? 1 : -1) * rnd.range(0.6f, 1.4f);
        mdl::LightRecord l;
        l.name = "Omni" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
        l.position = r.centre + r.side * side + r.up * rnd.range(-0.2f, 0.9f);
        // Brighter than white: the load-time lighting averages the lights a
        // wall sees, and what passes full brightness becomes a highlight.
        l.colour = kColours[i % 7] * 2.2f;
        l.attenuation = 0.035f;  // reaches 14 units
        s.lights.push_back(l);
    }

    Tunnel w;
    buildTunnel(w);
    MeshBuilder crystals("Cristaux01", "Cristal");
    buildCrystals(crystals, w.rock);
    s.meshes = {w.rock.record(), w.wet.record(), w.moss.record(), crystals.record()};
    s.materials = {mappedMaterial("Roche", kMaps, "CAV_ROCK01.JPG"),
                   mappedMaterial("RocheHumide", kMaps, "CAV_WETROCK01.JPG"),
                   mappedMaterial("Mousse", kMaps, "CAV_MOSS01.JPG"),
                   mappedMaterial("Cristal", kMaps, "CAV_CRYSTAL01.JPG")};

    mdl::AnimationRecord cam{"Camera01", eyeKeys, {}, {}, {}, {}};
    mdl::AnimationRecord target{"Camera01.Target", lookKeys, {}, {}, {}, {}};
    s.animations = {cam, target};
    return s;
}

}  // namespace models
