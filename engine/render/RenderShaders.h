#pragma once
// Internal to engine/render: the GLSL bodies (GLSL 3.30 core and GLSL ES 3.00 alike; Shader
// prepends the version line).
namespace engine::shaders {

inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform float u_normalOffset; // world units along the normal, against shadow acne
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_shadowPos;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    // Inverse-transpose without inverse(): fine for the rotations and mostly uniform scales
    // of the scene; non-uniform scales only bend the normal slightly.
    vec3 n = normalize(mat3(u_model) * a_normal);
    v_worldPos = world.xyz;
    v_normal = n;
    v_uv = a_uv;
    v_colour = a_colour;
    v_shadowPos = u_lightViewProj * vec4(world.xyz + n * u_normalOffset, 1.0);
    gl_Position = u_viewProj * world;
}
)";

// Features are compiled in (the defines below) rather than chosen by uniforms: a software
// renderer runs both sides of every branch under a mask, so an unused feature would still
// cost every pixel its shadow taps, texture fetch and highlight.
//   CUTOUT: discard below u_cutoff   TEXTURED: multiply by u_mainTex   LIT: ambient + sun
//   SPECULAR: the highlight (LIT)    SHADOW_HARD / SHADOW_SOFT (LIT)   FOG
inline constexpr const char* kSceneFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_shadowPos;
uniform vec4 u_color;
uniform vec4 u_emission;
uniform sampler2D u_mainTex;
uniform float u_cutoff;
uniform float u_smoothness;
uniform vec3 u_lightDir;    // direction the light travels
uniform vec3 u_lightColor;  // colour * intensity
uniform vec3 u_ambientSky;
uniform vec3 u_ambientEquator;
uniform vec3 u_ambientGround;
uniform vec3 u_cameraPos;
uniform highp sampler2DShadow u_shadowMap;
uniform float u_shadowStrength;
uniform vec2 u_shadowTexel;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;    // start, end (distance from the camera)
out vec4 o_colour;

#if defined(SHADOW_HARD) || defined(SHADOW_SOFT)
float ShadowFactor() {
    vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef SHADOW_SOFT
    // Four hardware-filtered compares a texel apart: a smooth 4x4-texel penumbra for the
    // price of four taps (software renderers pay for every tap).
    float lit = texture(u_shadowMap, vec3(p.xy + vec2(-1.0, -1.0) * u_shadowTexel, p.z));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(1.0, -1.0) * u_shadowTexel, p.z));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(-1.0, 1.0) * u_shadowTexel, p.z));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(1.0, 1.0) * u_shadowTexel, p.z));
    lit *= 0.25;
#else
    float lit = texture(u_shadowMap, p);
#endif
    return mix(1.0, lit, u_shadowStrength);
}
#endif

void main() {
    vec4 albedo = u_color * v_colour;
#ifdef TEXTURED
    albedo *= texture(u_mainTex, v_uv);
#endif
#ifdef CUTOUT
    // Only in its own variant: a shader that may discard loses early depth rejection.
    if (albedo.a < u_cutoff) discard;
#endif
    vec3 colour = albedo.rgb;
#ifdef LIT
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n; // double-sided materials light their back faces too
    // Three-colour ambient: sky above, equator at the horizon, ground below.
    float up = n.y;
    vec3 ambient = up >= 0.0 ? mix(u_ambientEquator, u_ambientSky, up)
                             : mix(u_ambientEquator, u_ambientGround, -up);
    vec3 l = -u_lightDir;
    float ndl = max(dot(n, l), 0.0);
#if defined(SHADOW_HARD) || defined(SHADOW_SOFT)
    float shadow = ndl > 0.0 ? ShadowFactor() : 1.0;
#else
    float shadow = 1.0;
#endif
    colour = albedo.rgb * (ambient + u_lightColor * ndl * shadow);
#ifdef SPECULAR
    vec3 v = normalize(u_cameraPos - v_worldPos);
    vec3 h = normalize(l + v);
    float shininess = mix(8.0, 160.0, u_smoothness);
    float highlight = pow(max(dot(n, h), 0.0), shininess) * u_smoothness * 0.6 * step(0.0001, ndl);
    colour += u_lightColor * highlight * shadow;
#endif
#endif
    colour += u_emission.rgb;
#ifdef FOG
    float d = length(u_cameraPos - v_worldPos);
    float f = clamp((d - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
    colour = mix(colour, u_fogColor, f);
#endif
    o_colour = vec4(colour, albedo.a);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_lightViewProj;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = u_lightViewProj * u_model * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(
in vec2 v_uv;
uniform sampler2D u_mainTex;
uniform vec4 u_color;
uniform float u_cutoff;
void main() {
#ifdef CUTOUT
    if (texture(u_mainTex, v_uv).a * u_color.a < u_cutoff) discard;
#endif
}
)";

// Prepended to a fragment body for its alpha-cut variant.
inline constexpr const char* kCutoutDefine = "#define CUTOUT\n";
// Prepended to the post filter for its first pass.
inline constexpr const char* kFlatPassDefine = "#define FLAT_PASS\n";

// A full-screen triangle with uvs over the target (the post filter).
inline constexpr const char* kBlitVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The scaled scene onto the output: a drawn triangle, since a software renderer's
// scaling blit costs several times a sampled draw. Also the final target onto the window,
// texel for texel: one plain sample of a varying, which the software renderer takes as a copy.
inline constexpr const char* kUpscaleFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
out vec4 o_colour;
void main() {
    o_colour = texture(u_source, v_uv);
}
)";

// Post-filter anti-aliasing in the manner of FXAA: where the luma contrast around a pixel says
// "edge", blend along the edge's direction. Runs on the scene alone, before the UI, so text and
// icons stay crisp. Two passes, since a software renderer runs both sides of a branch: with
// FLAT_PASS every pixel takes five fetches, flat ones (most of the picture) are copied and
// marked in the stencil, edges discard; the full filter then runs under a stencil test, which
// rejects whole blocks of flat pixels before shading.
inline constexpr const char* kPostAntialiasFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec2 u_texel; // 1 / source size
out vec4 o_colour;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    // The neighbourhood lies on texel centres: plain fetches, far cheaper than filtered taps
    // on a software renderer, read the same values.
    ivec2 last = textureSize(u_source, 0) - 1;
    ivec2 at = min(ivec2(v_uv * vec2(last + 1)), last);
    vec3 m = texelFetch(u_source, at, 0).rgb;
    float lumaNW = Luma(texelFetch(u_source, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb);
    float lumaNE = Luma(texelFetch(u_source, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb);
    float lumaSW = Luma(texelFetch(u_source, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb);
    float lumaSE = Luma(texelFetch(u_source, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb);
    float lumaM = Luma(m);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
#ifdef FLAT_PASS
    if (lumaMax - lumaMin >= max(0.0312, lumaMax * 0.125))
        discard;
    o_colour = vec4(m, 1.0);
#else
    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * u_texel;
    vec3 a = 0.5 * (texture(u_source, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(u_source, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_source, v_uv - dir * 0.5).rgb + texture(u_source, v_uv + dir * 0.5).rgb);
    float lumaB = Luma(b);
    o_colour = vec4((lumaB < lumaMin || lumaB > lumaMax) ? a : b, 1.0);
#endif
}
)";

} // namespace engine::shaders
