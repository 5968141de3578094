/*
 * Turns sparse animation keys into tracks with one record per half-frame and attaches them to
 * cameras, meshes and lights by name. BakeAnimations checks the total size first, then makes one
 * pass for each kind of object. Positions, roll and field of view go through BakeSpline, which
 * samples SplinePoint; rotations go through BakeRotation, which blends quaternions at a pace set
 * by EaseFraction. Both bakers skip segments of zero or negative length and pad the rest of the
 * track with the last value.
 */
#include "scene/animation_baking.h"

#include <cctype>
#include <cmath>
#include <string>

#include "base/fatal.h"
#include "scene/scene.h"

namespace qm {

namespace {

constexpr float kSixth = 0.1666666666f;
constexpr float kTwoThirds = 0.6666666666f;
constexpr float kDegree = 0.017453292f;

// The length of a segment in half-frames, in 32-bit signed arithmetic.
int32_t segmentLength(const TrackRecord& from, const TrackRecord& to) {
    // Unsigned subtraction wraps without undefined behaviour, and the cast brings the sign back:
    // from 5 to 3 gives -2, which both bakers skip.
    return int32_t(uint32_t(to.frame) - uint32_t(from.frame));
}

std::string lowerCase(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<D3DVECTOR> positionsOf(const std::vector<TrackRecord>& keys) {
    std::vector<D3DVECTOR> points;
    points.reserve(keys.size());
    for (const TrackRecord& k : keys)
        points.push_back({k.x, k.y, k.z});
    return points;
}

Track positionTrack(const std::vector<TrackRecord>& keys, uint32_t frameCount,
                    D3DVECTOR offset = {0, 0, 0}) {
    const std::vector<D3DVECTOR> values = BakeSpline(positionsOf(keys), keys, frameCount, offset);
    Track track(frameCount);
    for (size_t r = 0; r < values.size(); ++r) {
        track[r].x = values[r].x;
        track[r].y = values[r].y;
        track[r].z = values[r].z;
    }
    return track;
}

// Roll keys come from the modelling tool in degrees, and each control point
// after the first is the sum of a key and the one before it.
Track rollTrack(const std::vector<TrackRecord>& keys, uint32_t frameCount) {
    // The spline works on vectors, so the roll travels in x. At least one key is needed here;
    // BakeAnimations passes two or more.
    std::vector<D3DVECTOR> points(keys.size(), D3DVECTOR{0, 0, 0});
    points[0].x = keys[0].roll;
    for (size_t i = 1; i < keys.size(); ++i)
        points[i].x = (keys[i].roll + keys[i - 1].roll) * kDegree;
    const std::vector<D3DVECTOR> values = BakeSpline(points, keys, frameCount);
    Track track(frameCount);
    for (size_t r = 0; r < values.size(); ++r)
        track[r].roll = values[r].x;
    return track;
}

Track fieldOfViewTrack(const std::vector<TrackRecord>& keys, uint32_t frameCount) {
    std::vector<D3DVECTOR> points(keys.size(), D3DVECTOR{0, 0, 0});
    for (size_t i = 0; i < keys.size(); ++i)
        points[i].x = keys[i].fieldOfView;
    const std::vector<D3DVECTOR> values = BakeSpline(points, keys, frameCount);
    Track track(frameCount);
    for (size_t r = 0; r < values.size(); ++r)
        track[r].fieldOfView = values[r].x;
    return track;
}

bool belongsToCamera(const std::string& animation, const std::string& camera) {
    // The camera's own name must match exactly, while its target is compared without regard to
    // case: for Camera01, CAMERA01.Target is accepted but CAMERA01 is not.
    return animation == camera || lowerCase(animation) == lowerCase(camera) + ".target";
}

}  // namespace

// Evaluates a uniform cubic B-spline on segment k, with t from 0 to 1; p must not be empty and k
// must index it. The weights add up to 1 and blend four neighbours, so the curve usually passes
// near a key, not through it. Past either end the end point is repeated: for x values 0 and 6, k =
// 0 and t = 1 give 6 * 2/3 + 6 * 1/6 = 5.
D3DVECTOR SplinePoint(const std::vector<D3DVECTOR>& p, size_t k, float t) {
    const size_t n = p.size();
    const D3DVECTOR& q0 = p[k == 0 ? 0 : k - 1];
    const D3DVECTOR& q1 = p[k];
    const D3DVECTOR& q2 = p[k + 1 < n ? k + 1 : n - 1];
    const D3DVECTOR& q3 = p[k + 2 < n ? k + 2 : n - 1];
    const float u = 1 - t;
    const float t2 = t * t, t3 = t2 * t;
    const float b0 = u * u * u * kSixth;
    const float b1 = t3 / 2 - t2 + kTwoThirds;
    const float b2 = -t3 / 2 + t2 / 2 + t / 2 + kSixth;
    const float b3 = t3 * kSixth;
    return {q0.x * b0 + q1.x * b1 + q2.x * b2 + q3.x * b3,
            q0.y * b0 + q1.y * b1 + q2.y * b2 + q3.y * b3,
            q0.z * b0 + q1.z * b1 + q2.z * b2 + q3.z * b3};
}

// The keys supply the timing and the points the values, so both must have the same length. The
// offset is taken off each result, which is how a mesh's pivot is removed. Output starts at record
// 0 whatever the first key's frame is.
std::vector<D3DVECTOR> BakeSpline(const std::vector<D3DVECTOR>& points,
                                  const std::vector<TrackRecord>& keys, uint32_t frameCount,
                                  D3DVECTOR offset) {
    std::vector<D3DVECTOR> out(frameCount);
    if (points.empty() || frameCount == 0) return out;
    // Until a segment produces a value, the last key stands for the curve (a
    // single key, or keys that all run backwards).
    D3DVECTOR last = {points.back().x - offset.x, points.back().y - offset.y,
                      points.back().z - offset.z};
    uint32_t r = 0;
    for (size_t k = 0; k + 1 < points.size() && r < frameCount; ++k) {
        const int32_t m = segmentLength(keys[k], keys[k + 1]);
        if (m <= 0) continue;
        const float step = 1.0f / float(m);
        float t = 0;
        for (int32_t j = 0; j < m && r < frameCount; ++j) {
            // Advancing before sampling puts a segment's first record at 1/m and its last at about
            // 1: with keys at 0 and 4, records 0 to 3 hold t = 0.25, 0.5, 0.75 and 1.
            t += step;
            const D3DVECTOR v = SplinePoint(points, k, t);
            last = {v.x - offset.x, v.y - offset.y, v.z - offset.z};
            out[r++] = last;
        }
    }
    for (; r < frameCount; ++r)
        out[r] = last;
    return out;
}

float EaseFraction(float s, float a, float b) {
    if (a + b == 0) return s;
    // Phases that overlap are scaled to share the whole segment: 0.6 and 0.9 become 0.4 and 0.6.
    if (a + b > 1) {
        const float sum = a + b;
        a /= sum;
        b /= sum;
    }
    const float v = 1 / (2 - a - b);
    // A phase of zero length is skipped rather than divided by: it only
    // matters for fractions outside [0, 1), when keys do not start at 0.
    if (s < a && a > 0) return v * s * s / a;
    if (s < 1 - b || b <= 0) return v * (2 * s - a);
    return 1 - v * (1 - s) * (1 - s) / b;
}

Track BakeRotation(const std::vector<TrackRecord>& keys, uint32_t frameCount) {
    Track track(frameCount);
    if (keys.empty() || frameCount == 0) return track;
    TrackRecord last{};
    last.x = keys.back().x;
    last.y = keys.back().y;
    last.z = keys.back().z;
    last.w = keys.back().w;
    uint32_t i = 0;
    for (size_t k = 0; k + 1 < keys.size() && i < frameCount; ++k) {
        const int32_t m = segmentLength(keys[k], keys[k + 1]);
        if (m <= 0) continue;
        const TrackRecord& q0 = keys[k];
        const TrackRecord& q1 = keys[k + 1];
        float d = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
        float sign = 1;
        // A quaternion and its negative are the same rotation, so flipping the sign of one makes
        // the blend take the shorter arc.
        if (d < 0) {
            d = -d;
            sign = -1;
        }
        // Nearly equal keys are blended linearly, since sin(theta) would be a divisor close to 0.
        // The test also catches a dot product that rounding has pushed just above 1, for which
        // acos has no value.
        const bool nearlySame = 1 - d < 0.000001f;
        const float theta = nearlySame ? 0 : std::acos(d);
        const float sinTheta = nearlySame ? 1 : std::sin(theta);
        for (int32_t j = 0; j < m && i < frameCount; ++j) {
            // The fraction comes from the record number, not a running sum. The 64-bit difference
            // goes negative instead of wrapping when q0 lies after record i.
            const float s = float(int64_t(i) - int64_t(q0.frame)) / float(m);
            const float e = EaseFraction(s, q0.easeFrom, q1.easeTo);
            float w0, w1;
            if (nearlySame) {
                w0 = 1 - e;
                w1 = e;
            } else {
                w0 = std::sin(theta * (1 - e)) / sinTheta;
                w1 = std::sin(theta * e) / sinTheta;
            }
            w1 *= sign;
            last.x = q0.x * w0 + q1.x * w1;
            last.y = q0.y * w0 + q1.y * w1;
            last.z = q0.z * w0 + q1.z * w1;
            last.w = q0.w * w0 + q1.w * w1;
            track[i++] = last;
        }
    }
    for (; i < frameCount; ++i)
        track[i] = last;
    return track;
}

namespace {

// How many tracks the three passes bake, counting a track baked again for a
// second animation of the same name each time.
uint64_t tracksToBake(const Scene& scene) {
    // The conditions below must match those of the passes in BakeAnimations, or the limit would be
    // checked against the wrong total.
    uint64_t tracks = 0;
    for (const Animation& animation : scene.animations) {
        if (!animation.positionKeys.empty()) {
            const uint64_t perCamera =
                1 + (animation.rollKeys.size() > 1) + (animation.fieldOfViewKeys.size() > 1);
            for (const Camera& camera : scene.cameras)
                if (belongsToCamera(animation.name, camera.name)) tracks += perCamera;
        }
        const uint64_t perMesh =
            (animation.positionKeys.size() > 1) + (animation.rotationKeys.size() > 1);
        const uint64_t perLight = animation.positionKeys.size() > 1;
        // A light needs more than one position key, which already makes perMesh non-zero, so this
        // skip loses no light.
        if (perMesh == 0) continue;
        for (const MeshObject& mesh : scene.meshes)
            if (animation.name == mesh.name) tracks += perMesh;
        for (const Light& light : scene.lights)
            if (animation.name == light.name) tracks += perLight;
    }
    return tracks;
}

}  // namespace

void BakeAnimations(Scene& scene, const char* fileName) {
    if (scene.frameCount == 0)
        fatal("Set the number of frames before generating positions for file [%s].", fileName);
    const uint32_t frames = scene.frameCount;
    // Worked out in 64 bits before any track is allocated: 3 tracks of 2000 frames make 6000
    // records.
    const uint64_t records = tracksToBake(scene) * frames;
    if (records > kMaxBakedRecords)
        fatal(
            "File [%s] : its tracks need %llu records of %zu bytes, past the %llu a scene may "
            "hold.",
            fileName, static_cast<unsigned long long>(records), sizeof(TrackRecord),
            static_cast<unsigned long long>(kMaxBakedRecords));

    for (const Animation& animation : scene.animations) {
        if (animation.positionKeys.empty()) continue;
        for (Camera& camera : scene.cameras) {
            if (!belongsToCamera(animation.name, camera.name)) continue;
            // The first matching animation in list order becomes the position and a later one the
            // target, whichever of the two names it carries. The flag lives in the camera and is
            // not cleared here.
            if (!camera.positionAssigned) {
                camera.positionTrack = positionTrack(animation.positionKeys, frames);
                camera.positionAssigned = true;
            } else {
                camera.targetTrack = positionTrack(animation.positionKeys, frames);
            }
            if (animation.rollKeys.size() > 1)
                camera.rollTrack = rollTrack(animation.rollKeys, frames);
            if (animation.fieldOfViewKeys.size() > 1)
                camera.fieldOfViewTrack = fieldOfViewTrack(animation.fieldOfViewKeys, frames);
        }
    }

    for (const Animation& animation : scene.animations)
        for (MeshObject& mesh : scene.meshes) {
            if (animation.name != mesh.name) continue;
            // A single key bakes no track for a mesh or a light, while one position key is enough
            // for a camera.
            if (animation.positionKeys.size() > 1)
                mesh.positionTrack = positionTrack(animation.positionKeys, frames, mesh.pivot);
            if (animation.rotationKeys.size() > 1)
                mesh.rotationTrack = BakeRotation(animation.rotationKeys, frames);
        }

    for (const Animation& animation : scene.animations)
        for (Light& light : scene.lights)
            if (animation.name == light.name && animation.positionKeys.size() > 1)
                light.positionTrack = positionTrack(animation.positionKeys, frames);
}

}  // namespace qm
