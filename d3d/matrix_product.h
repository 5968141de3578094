// The product of two 4 x 4 matrices in the row-vector convention (v' = v M):
// the one the device's transforms, the scene engine and the scenes use.
#pragma once

#include "d3d/d3d.h"

namespace qm {

// a then b: a point goes through a first. Each element sums its four terms
// in order, from 0.
inline D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a(r, k) * b(k, c);
            m(r, c) = sum;
        }
    return m;
}

}  // namespace qm
