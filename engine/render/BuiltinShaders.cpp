// The shaders the engine ships with. Their inputs are listed in Shader.hpp; the water's follow the
// property names the level data sets through its property block.
#include "engine/render/ShaderProgram.hpp"

namespace engine::detail {
namespace {

using P = ShaderProperty;
using T = ShaderProperty::Type;

// The vector is the default value and the last field a default texture name, which only Tex lets
// its caller choose.
P Col(const char* n, Color c) {
    return P{n, T::Color, Vector4(c.r, c.g, c.b, c.a), "white"};
}
P Flt(const char* n, float v) {
    // A float travels in the x component of the shared Vector4 value.
    return P{n, T::Float, Vector4(v, 0, 0, 0), "white"};
}
P Vec(const char* n, Vector4 v) {
    return P{n, T::Vector, v, "white"};
}
P Tex(const char* n, const char* def = "white") {
    return P{n, T::Texture, Vector4(), def};
}

// Blended over what is drawn before it in `queue`, both faces seen, the depth buffer left as it is.
void SeeThrough(ShaderDesc& d, BlendMode blend, int queue) {
    d.blend = blend;
    // Without depth writes, a see-through surface cannot hide another one drawn later behind it.
    // The depth test is left as the caller has it, so a shader that must ignore depth sets zTest
    // itself.
    d.zWrite = false;
    d.cull = CullMode::Off;
    d.renderQueue = queue;
}

// Declares the attributes, uniforms and helpers that the vertex sources below use without
// declaring them. Sources must fetch matrices through ObjectToWorld() and NormalMatrix(), or
// instanced draws would read the wrong ones. CurvedWorld with a bend of 1 lowers a point at view
// depth 100 by 1 * 0.001 * 100 * 100 = 10 units; points behind the camera count as depth 0 and
// stay put. FogFactor with _FogParams.x = 50 and y = 150 gives 0.5 at distance 100, and a z below
// 0.5 turns fog off.
const char* kVertexPrelude = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 _ObjectToWorld;
uniform mat3 _NormalMatrix;
// Instanced draws carry each object's matrices as vertex attributes instead of uniforms.
#ifdef FLUME_INSTANCED
layout(location = 4) in vec4 a_InstanceM0;
layout(location = 5) in vec4 a_InstanceM1;
layout(location = 6) in vec4 a_InstanceM2;
layout(location = 7) in vec4 a_InstanceM3;
layout(location = 8) in vec3 a_InstanceN0;
layout(location = 9) in vec3 a_InstanceN1;
layout(location = 10) in vec3 a_InstanceN2;
mat4 ObjectToWorld() { return mat4(a_InstanceM0, a_InstanceM1, a_InstanceM2, a_InstanceM3); }
mat3 NormalMatrix() { return mat3(a_InstanceN0, a_InstanceN1, a_InstanceN2); }
#else
mat4 ObjectToWorld() { return _ObjectToWorld; }
mat3 NormalMatrix() { return _NormalMatrix; }
#endif
uniform mat4 _MatrixV;
uniform mat4 _MatrixP;
uniform mat4 _MatrixVP;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _Time;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;
uniform float _CurvedWorldBendY;
uniform vec4 _FogParams;
// Lifts (negative bend) or drops the world with the square of the view depth.
vec3 CurvedWorld(vec3 wp) {
    // Only the view depth is needed: the third row of the view matrix.
    float d = max(0.0, -(dot(vec3(_MatrixV[0][2], _MatrixV[1][2], _MatrixV[2][2]), wp) + _MatrixV[3][2]));
    wp.y -= _CurvedWorldBendY * 0.001 * d * d;
    return wp;
}
// 1 = no fog, 0 = all fog colour.
float FogFactor(vec3 wp) {
    if (_FogParams.z < 0.5) return 1.0;
    float d = distance(wp, _WorldSpaceCameraPos.xyz);
    return clamp((_FogParams.y - d) / max(_FogParams.y - _FogParams.x, 0.0001), 0.0, 1.0);
}
)";

// Supplies the output FragColor and the fog mix to the fragment sources. ApplyFog expects the
// factor from the vertex side's FogFactor, where 1 keeps the colour untouched.
const char* kFragmentPrelude = R"(
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _Time;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;
uniform vec4 _FogColor;
out vec4 FragColor;
vec3 ApplyFog(vec3 c, float f) { return mix(_FogColor.rgb, c, f); }
)";

// The pieces below join into whole sources: each starts on a line of its own and all but a source's
// last piece end without a line break.

// The start of a main() that places the vertex in the bent world: its fog is measured before the bend,
// on the distance the camera really sees.
const char* kBentPlace = R"(
void main() {
    vec3 wp = (ObjectToWorld() * vec4(a_Position, 1.0)).xyz;
    v_Fog = FogFactor(wp);
    wp = CurvedWorld(wp);)";

// Declarations only: kBentPlace follows and opens main(), then kStandardVertexEnd closes it. v_Fog
// must be declared here because kBentPlace writes it.
const char* kStandardVertex = R"(
uniform vec4 _MainTex_ST;
#ifdef FLUME_DECALABLE
uniform vec4 _DecalMapST;
out vec2 v_DecalUV;
#endif
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out float v_Fog;)";

// Continues the main() of kBentPlace, so wp is already bent here and the lighting's view direction
// matches the place where the surface appears. In the _ST vectors xy scales and zw shifts: a
// coordinate of 0.5 with scale 2 and offset 0.25 becomes 1.25.
const char* kStandardVertexEnd = R"(
    v_WorldPos = wp;
    v_Normal = NormalMatrix() * a_Normal;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef FLUME_DECALABLE
    v_DecalUV = a_UV * _DecalMapST.xy + _DecalMapST.zw;
#endif
    v_Color = a_Color;
    gl_Position = _MatrixVP * vec4(wp, 1.0);
}
)";

// What the standard vertex shader hands the lit and unlit surfaces, and their texture and colour.
const char* kSurfaceInputs = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in float v_Fog;
uniform sampler2D _MainTex;
uniform vec4 _Color;)";

// With _ToonSteps at 3, a surface side-on to the light has wrap 0.5 and diffuse 0.25, which snaps
// to floor(1.25) / 3, about 0.33. The min matters for fractional steps: 1.5 would turn full light
// into 2 / 1.5. _Glossiness sets both sharpness and strength of the highlight, so 0.5 gives
// exponent 68 at half strength. _RimColor.a is the rim's strength, and the floor of 0.5 on
// _RimPower stops a power of 0 from lighting the whole surface.
const char* kLitFragment = R"(
uniform vec4 _EmissionColor;
uniform vec4 _RimColor;
uniform float _RimPower;
uniform float _Glossiness;
uniform float _ToonSteps;
#ifdef FLUME_DECALABLE
in vec2 v_DecalUV;
uniform sampler2D _DecalColorMap;
#endif
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
#ifdef FLUME_DECALABLE
    // Paint laid over the surface in its own texture space, lit like the surface.
    vec4 paint = texture(_DecalColorMap, v_DecalUV);
    albedo.rgb = mix(albedo.rgb, paint.rgb, paint.a);
#endif
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    // Half-Lambert keeps the shadow side readable; optional bands give a toon look.
    float wrap = dot(n, _LightDir.xyz) * 0.5 + 0.5;
    float diffuse = wrap * wrap;
    if (_ToonSteps >= 1.0) diffuse = min(floor(diffuse * _ToonSteps + 0.5) / _ToonSteps, 1.0);
    vec3 v = normalize(_WorldSpaceCameraPos.xyz - v_WorldPos);
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), max(_RimPower, 0.5)) * _RimColor.a;
    float spec = 0.0;
    if (_Glossiness > 0.0) {
        vec3 h = normalize(_LightDir.xyz + v);
        spec = pow(max(dot(n, h), 0.0), 8.0 + 120.0 * _Glossiness) * _Glossiness;
    }
    vec3 c = albedo.rgb * (_AmbientColor.rgb + _LightColor.rgb * diffuse) + _RimColor.rgb * rim
           + _LightColor.rgb * spec + _EmissionColor.rgb;
    FragColor = vec4(ApplyFog(c, v_Fog), albedo.a);
}
)";

// Needs kSurfaceInputs before it for the inputs and kFoggedEnd after it, which reads `c`, writes
// FragColor and closes main().
const char* kUnlitFragment = R"(
void main() {
    vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;)";

// The end of a main() that has its colour in `c`: through the fog, keeping its alpha.
const char* kFoggedEnd = R"(
    FragColor = vec4(ApplyFog(c.rgb, v_Fog), c.a);
}
)";

// The last line ends inside a // comment, so the piece joined after it must begin with a line
// break, as kBentPlace does; otherwise its first line would be swallowed. The corners are offsets
// from a_Position, so the vertices of one quad share that position.
const char* kParticleVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_UV;
out vec4 v_Color;
out float v_Fog;
// a_Normal carries the quad corner (x, y, in world units) and the rotation (z, radians): corners open
// in camera space so the quad faces the camera.)";

// The centre is bent first and moved to camera space, then the corner is turned and added there:
// corner (1, 0) with a rotation of pi/2 lands at (0, 1). The view matrix is already applied by
// then, so only _MatrixP is left for gl_Position.
const char* kParticleVertexEnd = R"(
    vec4 vp = _MatrixV * vec4(wp, 1.0);
    float s = sin(a_Normal.z), c = cos(a_Normal.z);
    vp.xy += vec2(a_Normal.x * c - a_Normal.y * s, a_Normal.x * s + a_Normal.y * c);
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    gl_Position = _MatrixP * vp;
}
)";

// A particle's tinted texel; the blends differ in how the fog takes it (alpha: kFoggedEnd).
const char* kParticleFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
in float v_Fog;
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
void main() {
    vec4 c = texture(_MainTex, v_UV) * _TintColor * v_Color;)";

// Added light fades to nothing in the fog.
const char* kParticleAdditiveEnd = R"(
    FragColor = vec4(c.rgb * v_Fog, c.a);
}
)";

// Has a main() of its own because the ripple must be added before fog and bend are worked out.
// Each sine is halved, so wave stays within -1..1 and no vertex moves further than _WaterHeight.
// v_WorldPos is kept unbent, so the fragment's distance fade does not change with the bend; the
// normal ignores the ripple.
const char* kWaterVertex = R"(
uniform float _WaterHeight;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out float v_Fog;
void main() {
    vec3 wp = (ObjectToWorld() * vec4(a_Position, 1.0)).xyz;
    vec3 n = normalize(NormalMatrix() * a_Normal);
    // A gentle ripple along the surface normal, _WaterHeight world units high.
    float wave = sin(wp.x * 1.7 + wp.z * 0.9 + _Time.y * 2.3) * 0.5 + sin(wp.z * 2.3 - _Time.y * 3.1) * 0.5;
    wp += n * wave * _WaterHeight;
    v_WorldPos = wp;
    v_Normal = n;
    v_UV = a_UV;
    v_Fog = FogFactor(wp);
    gl_Position = _MatrixVP * vec4(CurvedWorld(wp), 1.0);
}
)";

// uv.x runs across the water (0 and 1 at its borders): depth grows towards the middle and foam
// gathers at the borders. The flowing textures are mapped on the horizontal plane.
const char* kWaterFragment = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in float v_Fog;
uniform vec4 _WaterColor;
uniform sampler2D _WaterTex;
uniform vec4 _Tiling;
uniform vec4 _IntersectionsColor;
uniform vec4 _farColor;
uniform float _farColorDistance;
uniform sampler2D _DistTex;
uniform vec4 _DistTiling;
uniform float _WaterDeep;
uniform float _WaterDepth;
uniform float _WaterMinAlpha;
uniform vec4 _BorderColor;
uniform float _BorderWidth;
uniform vec4 _MoveDirection;
void main() {
    vec2 flow = _MoveDirection.xz * _Time.y;
    vec2 p = v_WorldPos.xz;
    vec2 d = (texture(_DistTex, p * _DistTiling.xy + flow * 0.35).rg - 0.5) * 0.2;
    float streak = texture(_WaterTex, p * _Tiling.xy + flow + d).r;
    float side = min(v_UV.x, 1.0 - v_UV.x);
    float depth = clamp(side * 2.0 * _WaterDepth, 0.0, 1.0);
    vec3 col = mix(_WaterColor.rgb, _WaterColor.rgb * (1.0 - _WaterDeep), depth);
    col = mix(col, _IntersectionsColor.rgb, streak * _IntersectionsColor.a);
    float far = clamp(distance(_WorldSpaceCameraPos.xyz, v_WorldPos) / max(_farColorDistance, 0.001), 0.0, 1.0);
    col = mix(col, _farColor.rgb, far * _farColor.a);
    float b = side - streak * _BorderWidth * 0.4 + d.x * _BorderWidth;
    float foam = 1.0 - smoothstep(_BorderWidth * 0.45, _BorderWidth, b);
    col = mix(col, _BorderColor.rgb, foam * _BorderColor.a);
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(_WorldSpaceCameraPos.xyz - v_WorldPos);
    vec3 h = normalize(_LightDir.xyz + v);
    col += _LightColor.rgb * pow(max(dot(n, h), 0.0), 60.0) * 0.35;
    float alpha = max(mix(_WaterMinAlpha, _WaterColor.a, depth), foam * _BorderColor.a);
    FragColor = vec4(ApplyFog(col, v_Fog), alpha);
}
)";

// Uses no vertex attributes: vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one
// triangle that covers the whole screen. Each corner is taken back from the far plane to world
// space, and the camera position is subtracted to get a view direction. That direction stays
// unnormalised so it interpolates correctly; the fragment normalises it.
const char* kSkyVertex = R"(
uniform mat4 _MatrixInvVP;
out vec3 v_Dir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = _MatrixInvVP * vec4(p, 1.0, 1.0);
    v_Dir = far.xyz / far.w - _WorldSpaceCameraPos.xyz;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Both branches give the horizon colour at e = 0, so no seam shows there. Exponents below 1 make
// the colour change fastest near the horizon: at e = 0.1 the mix is already about 28% top colour,
// and at -0.1 about 40% bottom colour.
const char* kSkyFragment = R"(
in vec3 v_Dir;
uniform vec4 _SkyTopColor;
uniform vec4 _SkyHorizonColor;
uniform vec4 _SkyBottomColor;
void main() {
    float e = normalize(v_Dir).y;
    vec3 c = e >= 0.0 ? mix(_SkyHorizonColor.rgb, _SkyTopColor.rgb, pow(clamp(e, 0.0, 1.0), 0.55))
                      : mix(_SkyHorizonColor.rgb, _SkyBottomColor.rgb, pow(clamp(-e, 0.0, 1.0), 0.4));
    FragColor = vec4(c, 1.0);
}
)";

// Skips CurvedWorld and FogFactor, so interface quads stay flat and keep their colours whatever
// the scene's bend and fog are. The tint is folded into the vertex colour, which leaves the
// fragment a single multiplication.
const char* kUIVertex = R"(
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color * _Color;
    gl_Position = _MatrixVP * (ObjectToWorld() * vec4(a_Position, 1.0));
}
)";

const char* kUIFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
void main() { FragColor = texture(_MainTex, v_UV) * v_Color; }
)";

}  // namespace

// Must stand ahead of a vertex source when the two are compiled together, since the sources rely
// on its names; a FLUME_INSTANCED define has to come before it, as the prelude itself tests for
// it. The pointer is to a string literal and stays valid for the whole run.
const char* VertexPrelude() {
    return kVertexPrelude;
}
const char* FragmentPrelude() {
    return kFragmentPrelude;
}

// Decal projectors: every triangle of the painted mesh is drawn at its place in the paint texture (its
// texture coordinates mapped to the whole target by _DecalMapST), and coloured by the decal image where
// the triangle's world position falls inside the projector's box (the view and projection of the draw).
const char* kDecalProjectorVertex = R"(
uniform vec4 _DecalMapST;
out vec4 v_Clip;
out vec3 v_Normal;
void main() {
    vec3 wp = (ObjectToWorld() * vec4(a_Position, 1.0)).xyz;
    v_Clip = _MatrixVP * vec4(wp, 1.0);
    v_Normal = NormalMatrix() * a_Normal;
    vec2 uv = a_UV * _DecalMapST.xy + _DecalMapST.zw;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// After the division by w the projector's box spans -1..1 on each axis, and whatever lies outside
// is discarded. The same range maps to the image, so ndc 0 reads its centre at 0.5. With
// _BACKFACECULLING, surfaces whose normal points along _DecalForward are left unpainted. The
// subtracting variant writes 1 - alpha to every channel: a decal alpha of 0.25 keeps 0.75 of the
// paint.
const char* kDecalProjectorFragment = R"(
in vec4 v_Clip;
in vec3 v_Normal;
uniform sampler2D _Decal;
uniform vec4 _BaseColor;
uniform vec4 _DecalForward;
void main() {
    vec3 ndc = v_Clip.xyz / v_Clip.w;
    if (any(greaterThan(abs(ndc), vec3(1.0)))) discard;
#ifdef _BACKFACECULLING
    if (dot(normalize(v_Normal), _DecalForward.xyz) > 0.0) discard;
#endif
    vec4 c = texture(_Decal, ndc.xy * 0.5 + 0.5) * _BaseColor;
#ifdef FLUME_DECAL_SUBTRACT
    // Multiplied onto the paint: clears it where the decal is opaque.
    FragColor = vec4(1.0 - c.a);
#else
    FragColor = c;
#endif
}
)";

// Variants are made by copying a description and then changing a few fields, so the order of
// statements matters: a copy carries only what was set before it was taken. A property added to
// lit above the copy also reaches decalable, but not unlit, which replaces the list with its own.
std::vector<ShaderDesc> BuiltinShaders() {
    std::vector<ShaderDesc> out;
    const P mainTex = Tex("_MainTex");
    // Scale 1 and offset 0, which leaves texture coordinates as the mesh has them.
    const P mainST = Vec("_MainTex_ST", Vector4(1, 1, 0, 0));

    ShaderDesc lit;
    lit.name = "Flume/Lit";
    lit.vertexSource = std::string(kStandardVertex) + kBentPlace + kStandardVertexEnd;
    lit.fragmentSource = std::string(kSurfaceInputs) + kLitFragment;
    // The defaults switch off emission, highlight and toon bands; the rim stays on at strength
    // 0.3.
    lit.properties = {Col("_Color", Color::white()),
                      mainTex,
                      mainST,
                      Col("_EmissionColor", Color(0, 0, 0, 0)),
                      Col("_RimColor", Color(1, 1, 1, 0.3f)),
                      Flt("_RimPower", 3.0f),
                      Flt("_Glossiness", 0.0f),
                      Flt("_ToonSteps", 0.0f)};
    out.push_back(lit);

    ShaderDesc decalable = lit;
    decalable.name = "Flume/LitDecalable";
    // The define must go into both stages: the vertex shader writes v_DecalUV and the fragment
    // shader reads it, so setting it in the fragment alone would leave that input without a
    // source.
    decalable.vertexSource = "#define FLUME_DECALABLE\n" + lit.vertexSource;
    decalable.fragmentSource = "#define FLUME_DECALABLE\n" + lit.fragmentSource;
    // The paint covers the surface by its alpha, so the default has to be transparent; an opaque
    // one would hide the albedo of every unpainted object.
    decalable.properties.push_back(Tex("_DecalColorMap", "clear"));
    decalable.properties.push_back(Vec("_DecalMapST", Vector4(1, 1, 0, 0)));
    out.push_back(decalable);

    ShaderDesc projector;
    projector.name = "Flume/DecalProjector";
    projector.vertexSource = kDecalProjectorVertex;
    projector.fragmentSource = kDecalProjectorFragment;
    projector.properties = {Tex("_Decal"), Col("_BaseColor", Color::white()),
                            Vec("_DecalMapST", Vector4(1, 1, 0, 0)),
                            Vec("_DecalForward", Vector4(0, 0, 1, 0))};
    projector.keywords = {"_BACKFACECULLING"};
    projector.blend = BlendMode::Alpha;
    projector.zWrite = false;
    // The triangles are laid out flat in texture space at one constant depth, so a depth test
    // would say nothing about the scene. Culling is off because mirrored texture coordinates
    // reverse a triangle's winding there.
    projector.zTest = CompareFunction::Always;
    projector.cull = CullMode::Off;
    out.push_back(projector);

    // Keeps the projector's keyword, properties and depth settings; only the fragment's output and
    // the blend that applies it differ.
    ShaderDesc subtractive = projector;
    subtractive.name = "Flume/DecalProjectorSubtract";
    subtractive.fragmentSource = std::string("#define FLUME_DECAL_SUBTRACT\n") + kDecalProjectorFragment;
    subtractive.blend = BlendMode::Multiply;
    out.push_back(subtractive);

    ShaderDesc unlit;
    unlit.name = "Flume/Unlit";
    // Sharing the lit vertex source keeps unlit objects on the same bend and fog as lit ones.
    unlit.vertexSource = lit.vertexSource;
    unlit.fragmentSource = std::string(kSurfaceInputs) + kUnlitFragment + kFoggedEnd;
    unlit.properties = {Col("_Color", Color::white()), mainTex, mainST};
    out.push_back(unlit);

    ShaderDesc transparent = unlit;
    transparent.name = "Flume/Transparent";
    SeeThrough(transparent, BlendMode::Alpha, RenderQueue::Transparent);
    out.push_back(transparent);

    ShaderDesc additive;
    additive.name = "Flume/ParticlesAdditive";
    additive.vertexSource = std::string(kParticleVertex) + kBentPlace + kParticleVertexEnd;
    additive.fragmentSource = std::string(kParticleFragment) + kParticleAdditiveEnd;
    additive.properties = {Col("_TintColor", Color::white()), Tex("_MainTex", "particle"), mainST};
    SeeThrough(additive, BlendMode::Additive, RenderQueue::Transparent);
    out.push_back(additive);

    // Copied after SeeThrough has run, so the queue, culling and depth settings come along and
    // only the blend and the handling of fog change. Added light is dimmed by fog, while blended
    // particles are mixed towards the fog colour.
    ShaderDesc alpha = additive;
    alpha.name = "Flume/ParticlesAlpha";
    alpha.fragmentSource = std::string(kParticleFragment) + kFoggedEnd;
    alpha.blend = BlendMode::Alpha;
    out.push_back(alpha);

    ShaderDesc water;
    water.name = "Flume/Water";
    water.vertexSource = kWaterVertex;
    water.fragmentSource = kWaterFragment;
    // With these defaults, a point a quarter of the way across (uv.x = 0.25) has depth 0.25 * 2 *
    // 1.5 = 0.75 and, away from the foam, alpha 0.55 + 0.75 * 0.30 = 0.775; full depth is reached
    // a third of the way in. Foam is solid up to 0.45 * 0.09, about 0.04 from the border before
    // streaks shift it, and gone at 0.09. A _Tiling of 0.3 repeats the streaks about every 3.3
    // world units along x.
    water.properties = {
        Col("_WaterColor", Color(0.098f, 0.765f, 0.851f, 0.85f)),  // #19C3D9
        Tex("_WaterTex", "waterNoise"),
        Vec("_Tiling", Vector4(0.3f, 0.07f, 0, 0)),
        Col("_IntersectionsColor", Color(0.85f, 0.98f, 1.0f, 0.45f)),
        Col("_farColor", Color(0.11f, 0.45f, 0.85f, 0.55f)),
        Flt("_farColorDistance", 140.0f),
        Tex("_DistTex", "distortion"),
        Vec("_DistTiling", Vector4(0.1f, 0.05f, 0, 0)),
        Flt("_WaterHeight", 0.03f),
        Flt("_WaterDeep", 0.25f),
        Flt("_WaterDepth", 1.5f),
        Flt("_WaterMinAlpha", 0.55f),
        Col("_BorderColor", Color(1, 1, 1, 0.95f)),
        Flt("_BorderWidth", 0.09f),
        Vec("_MoveDirection", Vector4(0, 0, 1.2f, 0)),
    };
    // Placed ahead of the ordinary transparent queue so that particles and other see-through
    // surfaces blend over the water.
    SeeThrough(water, BlendMode::Alpha, RenderQueue::Transparent - 100);
    out.push_back(water);

    ShaderDesc sky;
    sky.name = "Flume/Sky";
    sky.vertexSource = kSkyVertex;
    sky.fragmentSource = kSkyFragment;
    sky.zWrite = false;
    // The triangle lies exactly on the far plane, where a strict depth test against a cleared
    // buffer would reject it. Drawn in the background queue without writing depth, it leaves later
    // objects free to cover it.
    sky.zTest = CompareFunction::Always;
    sky.cull = CullMode::Off;
    sky.renderQueue = RenderQueue::Background;
    out.push_back(sky);

    ShaderDesc ui;
    ui.name = "UI/Default";
    ui.vertexSource = kUIVertex;
    ui.fragmentSource = kUIFragment;
    ui.properties = {Col("_Color", Color::white()), mainTex, mainST};
    SeeThrough(ui, BlendMode::Alpha, RenderQueue::Transparent);
    // Set after SeeThrough, which leaves the depth test alone: interface quads show over the scene
    // whatever its depth, and overlap one another by drawing order alone.
    ui.zTest = CompareFunction::Always;
    out.push_back(ui);
    return out;
}

}  // namespace engine::detail
