// Rotations, scaling and products of 4x4 matrices in the row-vector
// convention (v' = v M), for the scenes that build their world transforms
// by hand.
#pragma once

#include <cmath>

#include "d3d/d3d.h"
#include "d3d/matrix_product.h"

namespace qm {

// First row (cos, sin, 0, 0), second row (-sin, cos, 0, 0).
inline D3DMATRIX rotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DMATRIX m = D3DMATRIX::identity();
    m._11 = c;
    m._12 = s;
    m._21 = -s;
    m._22 = c;
    return m;
}

inline D3DMATRIX rotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DMATRIX m = D3DMATRIX::identity();
    m._22 = c;
    m._23 = s;
    m._32 = -s;
    m._33 = c;
    return m;
}

inline D3DMATRIX rotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DMATRIX m = D3DMATRIX::identity();
    m._11 = c;
    m._13 = -s;
    m._31 = s;
    m._33 = c;
    return m;
}

inline D3DMATRIX scaling(float x, float y, float z) {
    D3DMATRIX m = D3DMATRIX::identity();
    m._11 = x;
    m._22 = y;
    m._33 = z;
    return m;
}

// a then b: a point goes through a first.
inline D3DMATRIX operator*(const D3DMATRIX& a, const D3DMATRIX& b) {
    return multiply(a, b);
}

}  // namespace qm
