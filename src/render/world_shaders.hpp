#pragma once
// The world renderer's shaders (see gl.hpp for the dialect: the same text for GL 3.3 core and
// GLES 3.0).
//
// Mesh instances carry their model matrix in locations 3..6 and their colour with the material
// number in location 7; mesh vertices their position, normal and paint in 0..2 (see
// platform/mesh/meshes.hpp). Each shader that draws mesh instances is kInstanceInputs followed by
// its own source (and kLighting before it, for those that light).

namespace gy::render::shaders {

inline constexpr const char* kInstanceInputs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_paint;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_colour;
mat4 instanceModel() { return mat4(a_model0, a_model1, a_model2, a_model3); }
)";

// [SECTION] Lit meshes
// Light is worked out per vertex (the meshes are low-poly and flat-faced, so a face's sunlight and
// sky light are the same all over it); per pixel come only the floor's and the belt's patterns and
// the painted surfaces' textures. That keeps a frame cheap on software renderers.
//
// kLighting is shared by the shaders that light a mesh: a surface of albedo `a` shows
// a * gain + glow, so a texture's colour can be put in per pixel.

inline constexpr const char* kLighting = R"(
uniform vec3 u_sun;  // towards the sun
uniform vec3 u_eye;
const vec3 kSky = vec3(0.64, 0.78, 0.94);
const vec3 kGround = vec3(0.36, 0.33, 0.3);
const vec3 kSunColour = vec3(1.0, 0.96, 0.88);
vec3 scaleOf(mat4 model) {
  mat3 m = mat3(model);
  return vec3(length(m[0]), length(m[1]), length(m[2]));
}
// For a translate-rotate-scale matrix the inverse transpose is the matrix over scale squared.
vec3 worldNormal(mat4 model, vec3 scale, vec3 normal) {
  return normalize(mat3(model) * (normal / max(scale * scale, vec3(1e-8))));
}
void lightOf(int material, vec3 world, vec3 n, out vec3 gain, out vec3 glow) {
  float tint = 1.0;
  float specular = 0.06;
  float shininess = 12.0;
  float reflection = 0.0;
  if (material == 1) {  // metal
    tint = 0.8;
    specular = 0.6;
    shininess = 40.0;
    reflection = 0.12;
  } else if (material == 2) {  // rubber
    tint = 0.55;
    specular = 0.02;
  } else if (material == 3) {  // glass
    specular = 0.9;
    shininess = 90.0;
    reflection = 0.35;
  } else if (material == 5) {  // paint
    specular = 0.4;
    shininess = 48.0;
    reflection = 0.08;
  }
  vec3 view = normalize(u_eye - world);
  float ndl = dot(n, u_sun);
  float mirror = reflection * (0.4 + 0.6 * pow(1.0 - max(dot(n, view), 0.0), 3.0));
  vec3 sky = mix(kGround, kSky, n.y * 0.5 + 0.5);
  float highlight = ndl > 0.0 ? specular * pow(max(dot(n, normalize(view + u_sun)), 0.0), shininess) : 0.0;
  gain = tint * (sky * 0.58 + kSunColour * max(ndl, 0.0) * 0.72) * (1.0 - mirror);
  glow = kSunColour * highlight * (1.0 - mirror) + kSky * mirror;
}
)";

inline constexpr const char* kLitVertex = R"(
uniform mat4 u_viewProjection;
out vec3 v_colour;
out vec3 v_pattern;  // where the floor's and belt's patterns are worked out (world xz, belt x)
flat out int v_material;
void main() {
  mat4 model = instanceModel();
  vec4 world = model * vec4(a_position, 1.0);
  vec3 scale = scaleOf(model);
  vec3 albedo = mix(a_paint.rgb, a_paint.rgb * a_colour.rgb, a_paint.a);
  int material = int(a_colour.a + 0.5);
  vec3 gain, glow;
  lightOf(material, world.xyz, worldNormal(model, scale, a_normal), gain, glow);
  v_colour = albedo * gain + glow;
  v_pattern = vec3(world.xz, a_position.x * scale.x);
  v_material = material;
  gl_Position = u_viewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 v_colour;
in vec3 v_pattern;
flat in int v_material;
out vec4 o_colour;
uniform float u_time;
const float kBeltSpeed = 1.2;  // metres a second the belt's slats move along +x
void main() {
  vec3 colour = v_colour;
  if (v_material == 4) {  // floor: 2 m concrete slabs with thin joints
    vec2 joint = abs(fract(v_pattern.xy * 0.5) - 0.5);
    colour *= 1.0 - 0.12 * smoothstep(0.482, 0.494, max(joint.x, joint.y));
  } else if (v_material == 6) {  // belt: slats moving along the belt
    float s = fract((v_pattern.z - u_time * kBeltSpeed) * 1.25);
    colour *= mix(1.0, 1.9, smoothstep(0.0, 0.04, s) * (1.0 - smoothstep(0.16, 0.2, s)));
  }
  o_colour = vec4(colour, 1.0);
}
)";

// [SECTION] Painted surfaces
// A surface's unwrapped mesh (one instance, inputs as above) with its texture coordinates in
// location 8. The texture takes the place of the renderer's colour: its rgb where the vertex
// paint's weight is 1, the vertex's own rgb where it is 0 (fixed parts: glass, lamps, trims).

inline constexpr const char* kSurfaceVertex = R"(
layout(location = 8) in vec2 a_uv;
uniform mat4 u_viewProjection;
out vec3 v_gain;
out vec3 v_glow;
out vec4 v_paint;
out vec2 v_uv;
void main() {
  mat4 model = instanceModel();
  vec4 world = model * vec4(a_position, 1.0);
  lightOf(int(a_colour.a + 0.5), world.xyz, worldNormal(model, scaleOf(model), a_normal), v_gain,
          v_glow);
  v_paint = a_paint;
  v_uv = a_uv;
  gl_Position = u_viewProjection * world;
}
)";

inline constexpr const char* kSurfaceFragment = R"(
in vec3 v_gain;
in vec3 v_glow;
in vec4 v_paint;
in vec2 v_uv;
uniform sampler2D u_skin;
out vec4 o_colour;
void main() {
  vec3 albedo = mix(v_paint.rgb, v_paint.rgb * texture(u_skin, v_uv).rgb, v_paint.a);
  o_colour = vec4(albedo * v_gain + v_glow, 1.0);
}
)";

// [SECTION] Shadows on the ground
// Each caster is flattened onto a plane just above the floor along the sun's direction and
// multiplies the ground's colour by what of the light is left in shadow; the stencil lets each
// ground pixel darken once however many casters overlap there.

inline constexpr const char* kShadowVertex = R"(
uniform mat4 u_viewProjection;
uniform vec3 u_sun;
uniform float u_height;  // the plane the shadows lie in
void main() {
  vec4 world = instanceModel() * vec4(a_position, 1.0);
  vec3 p = world.xyz - u_sun * (max(world.y - u_height, 0.0) / u_sun.y);
  gl_Position = u_viewProjection * vec4(p.x, u_height, p.z, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(
out vec4 o_colour;
void main() { o_colour = vec4(0.55, 0.57, 0.66, 1.0); }  // what of the light is left in shadow
)";

// [SECTION] Particles, camera-facing

inline constexpr const char* kBillboardVertex = R"(
layout(location = 0) in vec2 a_corner;  // 0..1
layout(location = 1) in vec4 a_centreSize;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in float a_shape;
uniform mat4 u_viewProjection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_colour;
out float v_shape;
void main() {
  vec2 corner = a_corner - 0.5;
  vec3 world = a_centreSize.xyz + (u_right * corner.x + u_up * corner.y) * a_centreSize.w;
  v_corner = corner * 2.0;
  v_colour = a_colour;
  v_shape = a_shape;
  gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kBillboardFragment = R"(
in vec2 v_corner;
in vec4 v_colour;
in float v_shape;
out vec4 o_colour;
void main() {
  float d = length(v_corner);
  float puff = 1.0 - smoothstep(0.2, 1.0, d);
  float disc = 1.0 - smoothstep(0.82, 1.0, d);
  vec3 rgb = v_colour.rgb * mix(1.0, mix(1.15, 0.75, smoothstep(0.55, 0.75, d)), v_shape);
  float a = v_colour.a * mix(puff, disc, v_shape);
  if (a < 0.01) discard;
  o_colour = vec4(rgb, a);
}
)";

// [SECTION] Trails

inline constexpr const char* kTrailVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
uniform mat4 u_viewProjection;
out vec4 v_colour;
void main() {
  v_colour = a_colour;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kTrailFragment = R"(
in vec4 v_colour;
out vec4 o_colour;
void main() { o_colour = v_colour; }
)";

}  // namespace gy::render::shaders
