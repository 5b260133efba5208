#pragma once
// The bodies of the renderer's shaders (gl_program.h adds their version line), shared by the passes that
// use them and by any other program that must draw exactly as the game does.

namespace volley::gl::shaders {

inline constexpr const char MeshVertex[] = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aWorld0;
layout(location = 3) in vec4 aWorld1;
layout(location = 4) in vec4 aWorld2;
layout(location = 5) in vec4 aWorld3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
    // Scales in the game are positive and nearly uniform per axis: the inverse-transpose is not needed
    // for the light to read well, the normalised world direction is enough.
    vNormal = normalize(mat3(world) * aNormal);
    vColor = aColor;
    gl_Position = uViewProjection * world * vec4(aPosition, 1.0);
}
)";

inline constexpr const char MeshFragment[] = R"(
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform float uAmbient;
uniform float uDiffuse;
out vec4 fragColor;
void main() {
    float light = min(1.0, uAmbient + uDiffuse * max(0.0, dot(normalize(vNormal), uLightDirection)));
    fragColor = vec4(vColor.rgb * light, vColor.a);
}
)";

// Spheres are drawn as camera-facing quads shaded as a sphere: two triangles a ball instead of a
// tessellated mesh, which is what keeps a volley of thousands of balls cheap on a software rasteriser,
// and rounder than any mesh at the same cost. Scales are taken as uniform (the sphere's diameter is
// the length of the world matrix's first column).
inline constexpr const char SphereVertex[] = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 2) in vec4 aWorld0;
layout(location = 3) in vec4 aWorld1;
layout(location = 4) in vec4 aWorld2;
layout(location = 5) in vec4 aWorld3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
out vec2 vCorner;
out vec4 vColor;
out vec3 vCentre;
void main() {
    float radius = 0.5 * length(aWorld0.xyz);
    vec3 centre = aWorld3.xyz;
    // Pulled towards the eye by the radius, so the quad's depth is the sphere's front.
    vec3 toEye = normalize(uEye - centre);
    vec3 world = centre + toEye * radius + (uRight * aCorner.x + uUp * aCorner.y) * radius;
    vCorner = aCorner;
    vColor = aColor;
    vCentre = centre;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char SphereFragment[] = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vCentre;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
uniform vec3 uLightDirection;
uniform float uAmbient;
uniform float uDiffuse;
out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 > 1.0) {
        discard;
    }
    vec3 normal = uRight * vCorner.x + uUp * vCorner.y + normalize(uEye - vCentre) * sqrt(1.0 - r2);
    float light = min(1.0, uAmbient + uDiffuse * max(0.0, dot(normalize(normal), uLightDirection)));
    fragColor = vec4(vColor.rgb * light, vColor.a);
}
)";

inline constexpr const char OverlayVertex[] = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;   // position within the rectangle from its centre, half size
layout(location = 4) in vec2 aRadiusMode;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vRadiusMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vRadiusMode = aRadiusMode;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char OverlayFragment[] = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vRadiusMode;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float alpha = 1.0;
    float radius = vRadiusMode.x;
    if (vRadiusMode.y > 0.5) {
        alpha = texture(uAtlas, vUv).r;
    } else if (radius > 0.0) {
        vec2 q = abs(vShape.xy) - vShape.zw + radius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        alpha = clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

}  // namespace volley::gl::shaders
