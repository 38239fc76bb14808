#pragma once
// GLSL 3.30 sources of the renderer's programs.
namespace yr::glsl {

// Shading shared by meshes and CPU-made geometry: texture times colour,
// optionally lit by the sun and a sky/ground ambient, then distance fog.
inline constexpr const char* kSurfaceFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFog;  // start, end, on
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * vColor;
    if (albedo.a < 0.004) discard;
    vec3 color = albedo.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float sun = max(dot(n, -uLightDir), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color *= ambient + uLightColor * sun;
    }
    if (uFog.z > 0.5) {
        float f = clamp((distance(vWorld, uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    oColor = vec4(color, albedo.a);
}
)";

// Meshes, one instance per object: model matrix, normal matrix, colour,
// texture placement and morph weight come per instance.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aMorph;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iUv;  // offset xy, scale zw
layout(location = 13) in float iMorph;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition + aMorph * iMorph, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv * iUv.zw + iUv.xy;
    vColor = iColor;
    gl_Position = uViewProj * world;
}
)";

// Lines, text, sprites and particles: already in world space.
inline constexpr const char* kStreamVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vNormal = aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// One triangle that covers the screen, at the far plane.
inline constexpr const char* kFullscreenVertex = R"(#version 330 core
out vec2 vNdc;
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns each pixel's point on the far plane back into a world position and takes the direction
// from the camera. The exponent 0.55 brings the top colour in early: at dir.y = 0.25 the mix is
// already about 0.47. Below the horizon the darkening is complete at dir.y = -1/3. uLightDir
// points away from the sun and must have unit length, or the two powers, a narrow disc and a wide
// glow, change size. Fog covers 80 percent at the horizon and fades out at 0.25 above or below it.
// kFullscreenVertex gives depth 1, so a depth test against a buffer cleared to 1 must accept equal
// values.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 color = mix(uSkyHorizon, uSkyTop, pow(up, 0.55));
    // Below the horizon the sky darkens a little towards the ground.
    color = mix(color, uSkyHorizon * 0.85, clamp(-dir.y * 3.0, 0.0, 1.0));
    float sun = max(dot(dir, -uLightDir), 0.0);
    color += uLightColor * (pow(sun, 600.0) * 0.9 + pow(sun, 12.0) * 0.12);
    if (uFog.z > 0.5) color = mix(color, uFogColor, (1.0 - smoothstep(0.0, 0.25, abs(dir.y))) * 0.8);
    oColor = vec4(color, 1.0);
}
)";

// Pairs with kFullscreenVertex. Alpha is forced to 1 so that whatever blending left in the
// source's alpha does not reach the target. When source and target differ in size, the texture's
// own filter does the scaling.
inline constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vec4(texture(uTexture, vUv).rgb, 1.0); }
)";

// Pen hatching: the darker a spot, the more layers of diagonal strokes cross
// it. The material's colour tints the paper.
inline constexpr const char* kCrossHatchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform float uSpacing;
out vec4 oColor;
float strokes(float v) {
    float d = abs(mod(v, uSpacing) - uSpacing * 0.5);
    return 1.0 - smoothstep(0.35, 0.95, d);
}
void main() {
    vec3 c = texture(uTexture, vUv).rgb;
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    vec2 p = gl_FragCoord.xy;
    float ink = 0.0;
    if (l < 0.85) ink = max(ink, strokes(p.x + p.y));
    if (l < 0.6) ink = max(ink, strokes(p.x - p.y));
    if (l < 0.4) ink = max(ink, strokes(p.x + p.y + uSpacing * 0.5));
    if (l < 0.2) ink = max(ink, strokes(p.x - p.y + uSpacing * 0.5));
    vec3 paper = mix(vec3(1.0), c, 0.35) * uTint.rgb;
    vec3 pen = c * 0.25;
    oColor = vec4(mix(paper, pen, ink), 1.0);
}
)";

// The view's veil (a comfort vignette and a fade to black), made from the
// vertex number alone: circles about the view's axis, in tangents of the
// angle off it, projected with the view's own extents, nearest of all.
// First the centre's fan (drawn only for a fade), then the soft edge of the
// clear middle, then the dark beyond it out past the view's corners.
inline constexpr const char* kVeilVertex = R"(#version 330 core
uniform vec4 uTan;     // left, right, down, up
uniform vec4 uRadius;  // of the centre and the three circles
uniform vec4 uAlpha;   // darkness on each
uniform int uSegments;
out float vAlpha;
const int kFanCircle[3] = int[3](0, 1, 1);
const int kRingOuter[6] = int[6](0, 1, 1, 0, 1, 0);
const int kStep[6] = int[6](0, 0, 1, 0, 1, 1);
void main() {
    int fan = 3 * uSegments, ring = 6 * uSegments;
    int segment, circle, step;
    if (gl_VertexID < fan) {
        segment = gl_VertexID / 3;
        circle = kFanCircle[gl_VertexID % 3];
        step = kStep[gl_VertexID % 3];
    } else {
        int i = gl_VertexID - fan;
        int inner = i < ring ? 1 : 2;
        i = i % ring;
        segment = i / 6;
        circle = inner + kRingOuter[i % 6];
        step = kStep[i % 6];
    }
    float a = float(segment + step) * 6.28318530718 / float(uSegments);
    vec2 t = uRadius[circle] * vec2(cos(a), sin(a));
    vAlpha = uAlpha[circle];
    gl_Position = vec4((2.0 * t.x - (uTan.y + uTan.x)) / (uTan.y - uTan.x),
                       (2.0 * t.y - (uTan.w + uTan.z)) / (uTan.w - uTan.z), -1.0, 1.0);
}
)";

inline constexpr const char* kVeilFragment = R"(#version 330 core
in float vAlpha;
out vec4 oColor;
void main() { oColor = vec4(0.0, 0.0, 0.0, vAlpha); }
)";

// Screen overlay: positions in pixels from the top-left.
inline constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Keeps the product's alpha, so glyph edges and see-through colours depend on blending being on.
// kOverlayVertex flips y for it: on a 1280 x 720 screen pixel (0, 0) lands at (-1, 1) and (640,
// 360) at (0, 0). That shader skips location 1, the normal in kStreamVertex, and shares the other
// locations with it.
inline constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace yr::glsl
