/*
 * Builds, combines, inverts and applies 4x4 transforms on column-major storage. Element access
 * goes mostly through a(row, col), which hides the layout; the column and row setters and the
 * equality test index m directly. The determinant and the inverse share one set of 2x2 minors,
 * computed afresh from the matrix on each call. Results are built in a separate matrix, so an
 * operand may also be the target of the assignment.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s) {
    // These products form a pure rotation only when q has unit length; q is not normalised here.
    // Each rotation column is multiplied by one scale component, which is the same as scaling
    // before rotating. The position goes into the last column unscaled.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r(0, 0) = (1.0f - 2.0f * (yy + zz)) * s.x;
    r(1, 0) = 2.0f * (xy + wz) * s.x;
    r(2, 0) = 2.0f * (xz - wy) * s.x;
    r(0, 1) = 2.0f * (xy - wz) * s.y;
    r(1, 1) = (1.0f - 2.0f * (xx + zz)) * s.y;
    r(2, 1) = 2.0f * (yz + wx) * s.y;
    r(0, 2) = 2.0f * (xz + wy) * s.z;
    r(1, 2) = 2.0f * (yz - wx) * s.z;
    r(2, 2) = (1.0f - 2.0f * (xx + yy)) * s.z;
    r(0, 3) = pos.x;
    r(1, 3) = pos.y;
    r(2, 3) = pos.z;
    // The rest of the bottom row keeps its zero initialisation, so w stays 1 for points.
    r(3, 3) = 1.0f;
    return r;
}

void Matrix4x4::SetColumn(int col, Vector4 v) {
    for (int i = 0; i < 4; ++i) m[col * 4 + i] = v[i];
}

void Matrix4x4::SetRow(int row, Vector4 v) {
    // A row is spread over the storage, one element in each group of four, whereas a column is
    // contiguous.
    for (int i = 0; i < 4; ++i) m[i * 4 + row] = v[i];
}

// The 2x2 minors of rows 0-1 (s) and rows 2-3 (c) give the full cofactor
// expansion (Laplace along two rows) in 6 + 6 products.
struct Minors {
    // Indices 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23 in both arrays, so s[i]
    // and c[5 - i] cover complementary columns.
    float s[6], c[6];
    explicit Minors(const Matrix4x4& a) {
        auto e = [&](int r, int col) { return a(r, col); };
        s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
        s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
        s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
        s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
        s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
        s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
        c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
        c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
        c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
        c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
        c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
        c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    }
    // Each product joins complementary column pairs, with the sign of that column permutation. For
    // the identity only s[0] * c[5] is nonzero, giving 1.
    float det() const { return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0]; }
};

float Matrix4x4::determinant() const { return Minors(*this).det(); }

Matrix4x4 Matrix4x4::inverse() const {
    const Minors k(*this);
    const float det = k.det();
    // Only an exactly zero or non-finite determinant is rejected. A nearly singular matrix still
    // goes through the division and can give very large elements.
    if (det == 0.0f || !std::isfinite(det)) return zero();
    const float inv = 1.0f / det;
    const auto& a = *this;
    const float* s = k.s;
    const float* c = k.c;
    Matrix4x4 r;
    // The result is the transposed cofactor matrix divided by the determinant. Columns 0 and 1
    // combine elements of the upper two rows with the lower minors c; columns 2 and 3 combine the
    // lower two rows with the upper minors s. Result row i leaves out source column i, so a
    // changed index or sign breaks the pattern.
    r(0, 0) = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * inv;
    r(0, 1) = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * inv;
    r(0, 2) = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * inv;
    r(0, 3) = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * inv;
    r(1, 0) = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * inv;
    r(1, 1) = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * inv;
    r(1, 2) = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * inv;
    r(1, 3) = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * inv;
    r(2, 0) = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * inv;
    r(2, 1) = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * inv;
    r(2, 2) = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * inv;
    r(2, 3) = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * inv;
    r(3, 0) = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * inv;
    r(3, 1) = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * inv;
    r(3, 2) = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * inv;
    r(3, 3) = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * inv;
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const auto& a = *this;
    const float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    const float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    const float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    const float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // There is no check for w = 0; a point on that plane yields infinities or NaN. When the bottom
    // row is (0, 0, 0, 1), w is 1 and the result matches MultiplyPoint3x4.
    return {x / w, y / w, z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const auto& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    const auto& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    // Each element is a row of a times a column of b, so the product applies b to a vector first
    // and a second.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
    return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    Vector4 r;
    for (int row = 0; row < 4; ++row) r[row] = a(row, 0) * v.x + a(row, 1) * v.y + a(row, 2) * v.z + a(row, 3) * v.w;
    return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    // The comparison is exact: 0 and -0 are equal, and a matrix holding NaN differs even from
    // itself.
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

}  // namespace engine
