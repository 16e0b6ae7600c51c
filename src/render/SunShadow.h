#pragma once
// Where the sun's shadow map looks from: one directional light, no cascades. The map covers the
// part of the view nearest the eye (the board, the wall and the near field), where shadows read;
// farther out the shadows fade away into the fog.
#include "platform/Math.h"

namespace bc {

/// The light's view-projection for a camera's `viewProjection`: an orthographic box along the
/// sun's rays holding what the camera sees from its near plane out to `reach` metres (never below
/// the ground at y = 0), with room toward the sun for whatever stands above it. The box's sides are
/// whole metres and its corner moves in whole texels of a map `mapSide` texels square, so that
/// shadows do not crawl while the camera moves or shakes.
Mat4 SunViewProjection(const Mat4& viewProjection, Vec3 towardSun, float reach, int mapSide);

/// The same with clip space taken to 0 … 1 in every axis: what a shadow map is looked up with.
Mat4 ShadowLookup(const Mat4& sunViewProjection);

}  // namespace bc
