/*
 * Holds the GLSL ES 3.0 text of vertex and fragment shaders as constant strings. The vertex
 * shaders place flat vertices with uMvp and pass texture coordinates and a faded colour on; each
 * fragment shader samples uTexture and combines it with that colour, keeping the result
 * premultiplied. What a fragment shader reads must be written by the vertex shader it is linked
 * with: vWorld and vNormal come only from LIGHT_VERTEX, so LIGHT_FRAGMENT does not link with
 * STANDARD_VERTEX. Each string starts with #version directly after the opening parenthesis,
 * because GLSL ES 3.0 allows nothing before it, not even an empty line.
 */
#include "platform/display/gl/GlShaders.h"

namespace display::gl::GlShaders {

const char* const STANDARD_VERTEX = R"(#version 300 es
uniform mat4 uMvp;
uniform float uAlpha;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoords;
layout(location = 2) in vec4 aColor;
out vec2 vTexCoords;
out vec4 vColor;
void main() {
    gl_Position = uMvp * vec4(aPosition, 0.0, 1.0);
    vTexCoords = aTexCoords;
    vColor = aColor * uAlpha;
}
)";

// The product of two premultiplied colours is premultiplied again; an opaque white texture leaves
// the vertex colour as it is. Fragment shaders have no default float precision, so the precision
// line is required.
const char* const STANDARD_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vTexCoords;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vTexCoords) * vColor;
}
)";

// Pairs of neighbours sampled between texels, symmetric about the pixel.
const char* const BLUR_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform vec4 uTexel;
uniform float uSamples;
uniform float uOffsets[9];
uniform float uWeights[9];
in vec2 vTexCoords;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 sum = texture(uTexture, vTexCoords) * uWeights[0];
    for (int i = 1; i < 9; ++i) {
        if (float(i) >= uSamples)
            break;
        vec2 offset = uTexel.xy * uOffsets[i];
        sum += (texture(uTexture, vTexCoords + offset) + texture(uTexture, vTexCoords - offset)) * uWeights[i];
    }
    fragColor = sum * vColor;
}
)";

// Only the texture's alpha counts, so the picture becomes a silhouette in vColor: alpha 0.5 under
// (0, 0, 0, 0.5) gives (0, 0, 0, 0.25).
const char* const SHADOW_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vTexCoords;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vTexCoords).a;
}
)";

// The texture's alpha is the distance to the edge (0.5). The edge fades over half a
// pixel of the screen (fwidth) plus softness pixels, so the shape is as sharp at every
// size and does not shimmer when small.
const char* const DISTANCE_FIELD_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform float uSoftness;
uniform float uThreshold;
uniform float uOutlineWidth;
uniform vec4 uOutlineColor;
in vec2 vTexCoords;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = texture(uTexture, vTexCoords).a;
    float e = max(fwidth(d) * (0.5 + uSoftness), 1e-4);
    float fill = smoothstep(uThreshold - e, uThreshold + e, d);
    if (uOutlineWidth > 0.0) {
        float edge = uThreshold - uOutlineWidth;
        float outer = smoothstep(edge - e, edge + e, d);
        fragColor = mix(uOutlineColor * vColor.a, vColor, fill) * outer;
    } else {
        fragColor = vColor * fill;
    }
}
)";

// A discarded fragment changes neither colour nor stencil, so the stencil takes the shape of the
// texture instead of its rectangle. The test uses the texture's alpha alone, before vColor fades
// it; alpha equal to uThreshold is kept.
const char* const MASK_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform float uThreshold;
in vec2 vTexCoords;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vTexCoords);
    if (texel.a < uThreshold)
        discard;
    fragColor = texel * vColor;
}
)";

// Lighting needs the position and normal in the space of uModel, apart from the projected
// position. mat3 drops the translation, which must not turn a direction; the length may change
// with scale, so the fragment shader normalizes it.
const char* const LIGHT_VERTEX = R"(#version 300 es
uniform mat4 uMvp;
uniform mat4 uModel;
uniform float uAlpha;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoords;
layout(location = 2) in vec4 aColor;
out vec2 vTexCoords;
out vec4 vColor;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    gl_Position = uMvp * vec4(aPosition, 0.0, 1.0);
    vTexCoords = aTexCoords;
    vColor = aColor * uAlpha;
    vWorld = (uModel * vec4(aPosition, 0.0, 1.0)).xyz;
    vNormal = mat3(uModel) * vec3(0.0, 0.0, -1.0);
}
)";

// Phong lighting of a flat surface; the side the viewer sees is the lit one.
const char* const LIGHT_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform vec4 uRatios;
uniform float uLit;
uniform vec3 uAmbient;
uniform float uLightCount;
uniform vec3 uLightDirections[4];
uniform vec3 uLightColors[4];
uniform vec3 uCamera;
in vec2 vTexCoords;
in vec4 vColor;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vTexCoords) * vColor;
    if (uLit < 0.5) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamera - vWorld);
    if (dot(n, v) < 0.0)
        n = -n;
    vec3 light = uAmbient * uRatios.x;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (float(i) >= uLightCount)
            break;
        vec3 l = -uLightDirections[i];
        light += uLightColors[i] * max(dot(n, l), 0.0) * uRatios.y;
        vec3 r = reflect(-l, n);
        specular += uLightColors[i] * pow(max(dot(r, v), 0.0), max(uRatios.w, 1.0)) * uRatios.z;
    }
    fragColor = vec4(base.rgb * light + specular * base.a, base.a);
}
)";

} // namespace display::gl::GlShaders
