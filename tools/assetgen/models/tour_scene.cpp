// TOUR.MDL: a round stone tower on a bare hill at night: masonry walls with
// a door, windows with lit leaded panes and arrow slits, a slate cone roof, a
// spiral stair inside round a newel post. The one camera circles the tower,
// goes in by the door and climbs the stair; the ghost "Fantome" drifts round
// the tower, waits in the stairwell and from half-frame 2,600 floats up the
// stair just ahead of the camera, at its eye, turning as it goes.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "tools/assetgen/models/animation.h"
#include "tools/assetgen/models/geometry.h"
#include "tools/assetgen/models/scenes.h"

namespace models {
namespace {

const std::string kMaps = "C:\\3DSMAX2.5\\MAPS\\TOUR\\";
constexpr float kOuter = 3, kInner = 2.5f, kHeight = 14;
constexpr int kSegments = 24, kRows = 14;
constexpr uint32_t kFrames = 1850;  // 3,700 half-frames
constexpr float kDoor = 0;          // the door's bearing (radians)
// The stair: 66 steps of 0.2 m, three turns, starting past the door.
constexpr int kSteps = 66;
constexpr float kStepRise = 0.2f, kStairStart = 0.55f, kStepTurn = 3 * 2 * kPi / kSteps;

float segmentAngle(int s) {
    return kDoor + 2 * kPi * s / kSegments;
}
Vec3 onCircle(float angle, float radius, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

bool opening(int s, int row) {
    s = (s + kSegments) % kSegments;
    if ((s == 0 || s == kSegments - 1) && row < 2) return true;  // the door
    static const std::set<std::pair<int, int>> windows = {{3, 4},  {9, 3},   {15, 5},  {20, 4},
                                                          {6, 7},  {12, 8},  {18, 7},  {1, 9},
                                                          {9, 11}, {15, 10}, {21, 11}, {4, 12}};
    return windows.count({s, row}) > 0;
}

// Arrow slits: narrow openings through the wall, a few a floor, where there is
// no window.
bool arrowSlit(int s, int row) {
    static const std::set<std::pair<int, int>> slits = {{7, 2},   {13, 1},  {19, 2}, {2, 6},
                                                        {10, 6},  {16, 8},  {22, 8}, {7, 10},
                                                        {13, 11}, {19, 12}, {1, 12}};
    return slits.count({s, row}) > 0;
}

// A piece of segment s's wall between the fractions f0 < f1 of its width and
// the heights y0 < y1, outside and inside, mapped as the whole cells are.
void wallPiece(MeshBuilder& brick, int s, float f0, float f1, float y0, float y1) {
    const float a0 = segmentAngle(s), a1 = segmentAngle(s + 1);
    const float b0 = f0 <= 0 ? a0 : a0 + (a1 - a0) * f0, b1 = f1 >= 1 ? a1 : a0 + (a1 - a0) * f1;
    const float mid = (a0 + a1) / 2;
    const Vec3 out{std::cos(mid), 0, std::sin(mid)};
    // Outside, u falls as the angle grows; inside it rises.
    const float uo0 = (s + 1 - f1) * 0.5f, uo1 = (s + 1 - f0) * 0.5f;
    const float ui0 = (s + f0) * 0.5f, ui1 = (s + f1) * 0.5f;
    brick.quad(onCircle(b1, kOuter, y1), onCircle(b0, kOuter, y1), onCircle(b0, kOuter, y0),
               onCircle(b1, kOuter, y0), out, uo0, 1 - y1 / 2, uo1, 1 - y0 / 2);
    brick.quad(onCircle(b0, kInner, y1), onCircle(b1, kInner, y1), onCircle(b1, kInner, y0),
               onCircle(b0, kInner, y0), -out, ui0, 1 - y1 / 2, ui1, 1 - y0 / 2);
}

// An arrow slit in the middle of a wall cell: the wall round it, and stone
// reveals through the wall on its four sides.
void buildSlit(MeshBuilder& brick, MeshBuilder& stone, int s, float y0, float y1) {
    constexpr float kHalfWidth = 0.08f, kInset = 0.12f;  // of the cell's width; metres
    const float fl = 0.5f - kHalfWidth, fr = 0.5f + kHalfWidth;
    const float ys0 = y0 + kInset, ys1 = y1 - kInset;
    wallPiece(brick, s, 0, fl, y0, y1);
    wallPiece(brick, s, fr, 1, y0, y1);
    wallPiece(brick, s, fl, fr, y0, ys0);
    wallPiece(brick, s, fl, fr, ys1, y1);
    const float a0 = segmentAngle(s), a1 = segmentAngle(s + 1);
    const float bl = a0 + (a1 - a0) * fl, br = a0 + (a1 - a0) * fr;
    auto reveal = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 toward) {
        stone.quad(a, b, c, d, toward, 0, 0, 0.5f, 0.25f);
    };
    reveal(onCircle(bl, kOuter, ys1), onCircle(bl, kInner, ys1), onCircle(bl, kInner, ys0),
           onCircle(bl, kOuter, ys0), {-std::sin(bl), 0, std::cos(bl)});
    reveal(onCircle(br, kInner, ys1), onCircle(br, kOuter, ys1), onCircle(br, kOuter, ys0),
           onCircle(br, kInner, ys0), {std::sin(br), 0, -std::cos(br)});
    reveal(onCircle(bl, kOuter, ys1), onCircle(br, kOuter, ys1), onCircle(br, kInner, ys1),
           onCircle(bl, kInner, ys1), {0, -1, 0});
    reveal(onCircle(bl, kInner, ys0), onCircle(br, kInner, ys0), onCircle(br, kOuter, ys0),
           onCircle(bl, kOuter, ys0), {0, 1, 0});
}

// Each window holds a leaded pane, lit from within, set midway in the wall and
// seen from both sides.
void buildPanes(MeshBuilder& glass) {
    const float r = (kOuter + kInner) / 2;
    for (int s = 0; s < kSegments; ++s)
        for (int row = 2; row < kRows; ++row) {
            if (!opening(s, row)) continue;
            const float a0 = segmentAngle(s), a1 = segmentAngle(s + 1);
            const float y0 = float(row), y1 = float(row + 1);
            const float mid = (a0 + a1) / 2;
            const Vec3 out{std::cos(mid), 0, std::sin(mid)};
            glass.quad(onCircle(a1, r, y1), onCircle(a0, r, y1), onCircle(a0, r, y0),
                       onCircle(a1, r, y0), out);
            glass.quad(onCircle(a0, r, y1), onCircle(a1, r, y1), onCircle(a1, r, y0),
                       onCircle(a0, r, y0), -out);
        }
}

void buildTower(MeshBuilder& brick, MeshBuilder& stone, MeshBuilder& roof) {
    for (int s = 0; s < kSegments; ++s)
        for (int row = 0; row < kRows; ++row) {
            const float a0 = segmentAngle(s), a1 = segmentAngle(s + 1);
            const float y0 = float(row), y1 = float(row + 1);
            if (arrowSlit(s, row)) {
                buildSlit(brick, stone, s, y0, y1);
                continue;
            }
            if (!opening(s, row)) {
                wallPiece(brick, s, 0, 1, y0, y1);
                continue;
            }
            // Stone reveals round the opening where the wall goes on.
            auto reveal = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 toward) {
                stone.quad(a, b, c, d, toward, 0, 0, 0.5f, 0.25f);
            };
            if (!opening(s - 1, row))
                reveal(onCircle(a0, kOuter, y1), onCircle(a0, kInner, y1), onCircle(a0, kInner, y0),
                       onCircle(a0, kOuter, y0), {-std::sin(a0), 0, std::cos(a0)});
            if (!opening(s + 1, row))
                reveal(onCircle(a1, kInner, y1), onCircle(a1, kOuter, y1), onCircle(a1, kOuter, y0),
                       onCircle(a1, kInner, y0), {std::sin(a1), 0, -std::cos(a1)});
            if (row + 1 < kRows && !opening(s, row + 1))
                reveal(onCircle(a0, kOuter, y1), onCircle(a1, kOuter, y1), onCircle(a1, kInner, y1),
                       onCircle(a0, kInner, y1), {0, -1, 0});
            if (row > 0 && !opening(s, row - 1))
                reveal(onCircle(a0, kInner, y0), onCircle(a1, kInner, y0), onCircle(a1, kOuter, y0),
                       onCircle(a0, kOuter, y0), {0, 1, 0});
        }
    // Wall head, ceiling and roof.
    lathe(stone, {0, 0, 0}, {{kInner, kHeight}, {kOuter + 0.3f, kHeight}}, kSegments, Seen::Inside,
          6, 0.5f);
    lathe(stone, {0, 0, 0}, {{0, kHeight - 0.05f}, {kInner, kHeight - 0.05f}}, kSegments,
          Seen::Outside, 6, 2);
    lathe(roof, {0, 0, 0}, {{kOuter + 0.3f, kHeight}, {0.05f, kHeight + 5.5f}, {0, kHeight + 5.6f}},
          kSegments, Seen::Outside, 8, 4);
    // Floor inside.
    lathe(stone, {0, 0, 0}, {{0, 0.02f}, {kInner, 0.02f}}, kSegments, Seen::Inside, 3, 3);
}

float stairHeight(float angle) {
    const float steps = (angle - kStairStart) / kStepTurn;
    return std::clamp(std::floor(steps) + 1, 0.0f, float(kSteps)) * kStepRise;
}

void buildStair(MeshBuilder& stone) {
    for (int k = 0; k < kSteps; ++k) {
        const float a = kStairStart + (k + 0.5f) * kStepTurn;
        const float top = (k + 1) * kStepRise;
        const Vec3 c = onCircle(a, 1.45f, top - 0.12f);
        // The box's x runs across the step (radially), z along the turn.
        box(stone, c, {1.1f, 0.12f, 0.5f}, 0.6f, {true, true, true}, -a);
    }
    lathe(stone, {0, 0, 0}, {{0.3f, 0}, {0.3f, kHeight}}, 12, Seen::Outside, 1, 7);
}

void buildGround(MeshBuilder& ground) {
    heightField(ground, -16, -16, 16, 16, 24, 24, 2.5f, true, [](float x, float z) {
        const float d = std::sqrt(x * x + z * z);
        const float rise = d < kOuter + 0.5f ? 0 : 0.08f * (d - kOuter - 0.5f);
        return -0.03f + rise +
               0.25f * std::sin(x * 0.7f) * std::sin(z * 0.55f + 1) *
                   std::min(1.0f, std::max(0.0f, d - 4) / 3);
    });
}

// A repeatable scatter in [0, 1) for the ragged edges.
float scatter(int i) {
    const float x = std::sin(float(i) * 12.9898f + 4.1414f) * 43758.547f;
    return x - std::floor(x);
}

// Piecewise-linear lookup in (t, value) pairs with t rising.
float profileAt(const std::vector<std::array<float, 2>>& table, float t) {
    for (std::size_t i = 1; i < table.size(); ++i)
        if (t <= table[i][0]) {
            const float k = (t - table[i - 1][0]) / (table[i][0] - table[i - 1][0]);
            return table[i - 1][1] + (table[i][1] - table[i - 1][1]) * k;
        }
    return table.back()[1];
}

// The ghost, about its own origin with its front along +x: a single-skin
// shroud draped from the shoulders to a ragged, trailing hem, a pointed hood
// with an open face, and two sleeves reaching forwards to ragged open cuffs.
// Once it is drawn added up without the z-buffer every layer shows through,
// so it has no lining, no inner cuffs and no fingers to pile up in the body.
MeshBuilder ghost() {
    MeshBuilder m("Fantome", "Fantome");
    constexpr int kRound = 24;
    const UvSpan shroud{0, 2, 0, 1};
    auto angleOf = [](int s) { return 2 * kPi * s / kRound; };

    // The shroud: t runs from the hem (0) to the neck (1).
    const std::vector<std::array<float, 2>> radius = {{0, 0.5f},    {0.2f, 0.42f},  {0.45f, 0.33f},
                                                      {0.7f, 0.3f}, {0.85f, 0.27f}, {1, 0.13f}};
    auto shroudRing = [&](float t, int row) {
        std::vector<Vec3> ring;
        const float y = -0.95f + 1.37f * t;
        const float trail = -0.16f * (1 - t) * (1 - t);  // the hem streams out behind
        for (int s = 0; s < kRound; ++s) {
            const float a = angleOf(s);
            float r = profileAt(radius, t) * (1 + 0.1f * (1 - t) * std::sin(6 * a + 3 * t));
            float lift = 0;
            if (row == 0) {
                // Rags: long tails between short notches, longest at the back.
                r *= 1 + 0.08f * scatter(s);
                lift = s % 2 == 0 ? -(0.12f + 0.14f * scatter(s + 40)) : 0.02f * scatter(s + 80);
                lift -= 0.1f * (1 - std::cos(a)) / 2;
            }
            const float squeeze = t > 0.6f ? 1 - 0.4f * (t - 0.6f) : 1;  // flatter shoulders
            ring.push_back(
                {trail + r * squeeze * std::cos(a), y + lift, r * (2 - squeeze) * std::sin(a)});
        }
        return ring;
    };
    std::vector<std::vector<Vec3>> body;
    const std::vector<float> rows = {0, 0.08f, 0.2f, 0.33f, 0.45f, 0.58f, 0.7f, 0.8f, 0.9f, 1};
    for (std::size_t i = 0; i < rows.size(); ++i)
        body.push_back(shroudRing(rows[i], int(i)));
    loft(m, body, Seen::Outside, shroud);
    // The hood: from a cowl over the shoulders to a point falling back.
    struct HoodRow {
        float y, r, x, brim;
    };
    const std::vector<HoodRow> hood = {{0.2f, 0.3f, 0, 0},
                                       {0.42f, 0.25f, 0.01f, 0.02f},
                                       {0.52f, 0.235f, 0.02f, 0.05f},
                                       {0.62f, 0.225f, 0.03f, 0.07f},
                                       {0.72f, 0.215f, 0.03f, 0.08f},
                                       {0.82f, 0.19f, 0.01f, 0.07f},
                                       {0.93f, 0.14f, -0.04f, 0.03f},
                                       {1.01f, 0.07f, -0.11f, 0},
                                       {1.06f, 0, -0.2f, 0}};
    auto hoodRing = [&](const HoodRow& h) {
        const float bow = 0.2f * (h.y - 0.2f);  // the head bowed towards the onlooker
        if (h.r == 0) return std::vector<Vec3>{Vec3{h.x + bow, h.y, 0}};
        std::vector<Vec3> ring;
        for (int s = 0; s < kRound; ++s) {
            const float a = angleOf(s), c = std::cos(a);
            // The front edge overhangs the face like a brim.
            const float brim = h.brim * std::max(0.0f, c) * std::max(0.0f, c);
            ring.push_back({h.x + bow + h.r * c * 0.95f + brim, h.y, h.r * std::sin(a)});
        }
        return ring;
    };
    std::vector<std::vector<Vec3>> outer;
    for (const HoodRow& h : hood)
        outer.push_back(hoodRing(h));
    // The face opening: front quads of rows 2 to 4, narrower at the top,
    // left open so the dark beyond shows through the hood.
    auto face = [&](int row, int s) {
        const float mid = std::cos(angleOf(s) + kPi / kRound);
        return row >= 2 && row <= 4 && mid > std::cos(row == 4 ? 0.5f : 0.8f);
    };
    loft(m, outer, Seen::Outside, shroud, face);
    // The face: a dark hollow set back in the opening, mapped on the dark
    // hem edge of the texture (so, added up, it is a hole of shadow).
    {
        const Vec3 centre{0.2f, 0.67f, 0};
        const uint32_t mid = m.vertex(centre, 0.1f, 0.99f);
        std::vector<uint32_t> rim;
        for (int s = 0; s <= 12; ++s) {
            const float a = 2 * kPi * s / 12;
            rim.push_back(m.vertex(centre + Vec3{-0.03f * std::fabs(std::sin(a)),
                                                 0.17f * std::sin(a), 0.18f * std::cos(a)},
                                   0.1f, 0.99f));
        }
        for (int s = 0; s < 12; ++s)
            m.triangle(mid, rim[s], rim[s + 1], {1, 0, 0});
    }
    // Sleeves reaching forwards and down, widening to ragged cuffs that hang
    // open.
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<Vec3> path = {{-0.02f, 0.32f, 0.24f * side},
                                        {0.15f, 0.18f, 0.32f * side},
                                        {0.32f, 0.01f, 0.33f * side},
                                        {0.47f, -0.13f, 0.29f * side},
                                        {0.57f, -0.2f, 0.26f * side}};
        const std::vector<float> r = {0.11f, 0.1f, 0.09f, 0.1f, 0.14f};
        std::vector<std::vector<Vec3>> sleeve;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const Vec3 along = path[std::min(i + 1, path.size() - 1)] - path[i == 0 ? 0 : i - 1];
            std::vector<Vec3> ring = ringAround(path[i], along, r[i], 10);
            if (i + 1 == path.size())
                for (std::size_t k = 0; k < ring.size(); ++k) {
                    // The cuff's lower edge hangs down in rags.
                    const float below = std::max(0.0f, path[i].y - ring[k].y) / r[i];
                    ring[k].y -= (0.1f + 0.06f * scatter(int(k) + (side > 0 ? 7 : 27))) * below;
                    ring[k].x -= 0.05f * below * scatter(int(k) + 13);
                }
            sleeve.push_back(ring);
        }
        loft(m, sleeve, Seen::Outside, shroud);
    }
    return m;
}

float smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Where the camera's climb has got to (bearing inside the tower).
float climbAngle(float h) {
    return kStairStart - 0.35f + std::max(0.0f, h - 1850) * 0.0085f;
}

Vec3 cameraAt(float h) {
    // Round the outside, coming in towards the door.
    const float a = -2.6f + h * 0.0021f;  // reaches the door bearing 0 at about 1,240
    const float r = 5.4f - 0.6f * smooth(0, 700, h);
    const Vec3 outside = onCircle(a, r, 1.7f + 2.6f * std::sin(std::min(h, 1240.0f) / 1240 * kPi));
    const Vec3 atDoor = onCircle(kDoor, 4.6f, 1.5f);
    const Vec3 inside = onCircle(kDoor, 1.4f, 1.55f);
    const float ca = climbAngle(h);
    const Vec3 climb = onCircle(ca, 1.55f, std::max(1.55f, stairHeight(ca) + 2.0f));
    Vec3 p = lerp(outside, atDoor, smooth(1150, 1350, h));
    p = lerp(p, inside, smooth(1350, 1750, h));
    return lerp(p, climb, smooth(1750, 1950, h));
}

Vec3 ghostAt(float h) {
    const Vec3 around = onCircle(1.2f - h * 0.0034f, 3.8f, 4.5f - 1.5f * std::sin(h * 0.003f));
    const Vec3 waiting = Vec3{0.8f * std::sin(h * 0.004f), 6.5f + 0.4f * std::sin(h * 0.006f),
                              0.8f * std::cos(h * 0.005f)};
    const float ca = climbAngle(h) + 1.0f;
    // Floating just clear of its step, its hood at the climbing camera's eye.
    const Vec3 leading = onCircle(ca, 1.35f, stairHeight(ca) + 1.0f + 0.1f * std::sin(h * 0.01f));
    Vec3 p = lerp(around, waiting, smooth(1300, 1700, h));
    return lerp(p, leading, smooth(2450, 2700, h));
}

Vec3 targetAt(float h) {
    const Vec3 tower{0, cameraAt(h).y + 1.2f, 0};
    const Vec3 door = onCircle(kDoor, 0.0f, 1.5f);
    const float ca = climbAngle(h) + 0.9f;
    const Vec3 upStair = onCircle(ca, 1.5f, stairHeight(ca) + 1.9f);
    Vec3 t = lerp(tower, door, smooth(1150, 1350, h));
    t = lerp(t, upStair, smooth(1600, 1950, h));
    return lerp(t, ghostAt(h) + Vec3{0, 0.5f, 0}, smooth(2600, 2750, h));
}

}  // namespace

mdl::SceneFile buildTour() {
    mdl::SceneFile s;
    s.frameCount = kFrames;

    MeshBuilder brick("Tour01", "Briques"), stone("Pierre01", "Pierre"), roof("Toit01", "Toit");
    MeshBuilder ground("Colline01", "Terre"), glass("Vitres01", "Vitrail");
    buildTower(brick, stone, roof);
    buildPanes(glass);
    buildStair(stone);
    buildGround(ground);
    for (const MeshBuilder* m : {&ground, &brick, &stone, &roof, &glass})
        s.meshes.push_back(m->record());
    s.meshes.push_back(ghost().record({0, 0, 0}));
    s.materials = {mappedMaterial("Briques", kMaps, "TOUR_BRICK.JPG"),
                   mappedMaterial("Pierre", kMaps, "TOUR_STONE.JPG"),
                   mappedMaterial("Toit", kMaps, "TOUR_ROOF.JPG"),
                   mappedMaterial("Terre", "C:\\3DSMAX2.5\\MAPS\\", "TERRE.JPG"),
                   mappedMaterial("Fantome", "C:\\3DSMAX2.5\\MAPS\\", "FANTOME.JPG"),
                   mappedMaterial("Vitrail", "C:\\3DSMAX2.5\\MAPS\\", "VITRAIL.JPG")};

    const auto eyeKeys = sampleKeys([](float f) { return cameraAt(f * 2); }, 0, kFrames, 15);
    const auto lookKeys = sampleKeys([](float f) { return targetAt(f * 2); }, 0, kFrames, 15);
    s.cameras.push_back({"Camera01", eyeKeys[0].value, lookKeys[0].value, 1.5707964f, 0});

    // The ghost drifts, facing the camera with a slow sway.
    const auto ghostKeys = sampleKeys([](float f) { return ghostAt(f * 2); }, 0, kFrames, 15);
    std::vector<AngleAt> turns;
    float previous = 0;
    for (const mdl::PositionKey& k : ghostKeys) {
        const float h = k.frame * 2.0f;
        const Vec3 d = cameraAt(h) - ghostAt(h);
        // Its sleeves (modelled along +x) reach towards the camera.
        float yaw = std::atan2(-d.z, d.x) + 0.5f * std::sin(h * 0.0035f);
        while (yaw - previous > kPi)
            yaw -= 2 * kPi;
        while (yaw - previous < -kPi)
            yaw += 2 * kPi;
        turns.push_back({k.frame, yaw});
        previous = yaw;
    }
    s.animations = {{"Camera01", eyeKeys, {}, {}, {}, {}},
                    {"Camera01.Target", lookKeys, {}, {}, {}, {}},
                    {"Fantome", ghostKeys, {}, {}, turnKeys(turns, {0, 1, 0}), {}}};
    return s;
}

}  // namespace models
