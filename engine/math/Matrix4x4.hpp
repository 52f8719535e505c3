/*
 * Declares a 4x4 transform matrix with inline access to elements, rows and columns, along with its
 * builders, products and inverse. Translation sits in the last column.
 */
#pragma once
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

// Column-major 4x4 matrix (m[column * 4 + row]), the layout OpenGL takes as is.
struct Matrix4x4 {
    // Starts as identity, which is why identity() returns a plain default while zero() has to
    // clear every element.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero() {
        Matrix4x4 r;
        for (float& v : r.m)
            v = 0;
        return r;
    }
    // Arguments are row first although storage runs by column: (0, 3) is m[12], the x translation.
    // Both must be 0 to 3.
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
    // OpenGL-style projections: view space looks down -z, clip z in [-1, 1].
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;  // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    // A column is four neighbouring floats; a row takes every fourth one.
    Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
};

}  // namespace engine
