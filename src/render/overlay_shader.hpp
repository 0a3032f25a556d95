#pragma once
// The overlay's one shader: an instanced quad (see OverlayQuad) whose fragment shader draws the
// picture's shape as a signed distance in the element's own units, antialiased over one pixel
// whatever the scale, or a glyph from the font's distance atlas; then the tint, the alpha and the
// fill (horizontal from the left, vertical from the bottom, radial clockwise from the top).

#include <string>
#include <utility>

#include "render/overlay_quads.hpp"

namespace gy::render {

inline constexpr const char* kOverlayVertexShader = R"(
layout(location = 0) in vec2 aCorner;  // -1..1
layout(location = 1) in vec3 iCentre;
layout(location = 2) in vec3 iHalfX;
layout(location = 3) in vec3 iHalfY;
layout(location = 4) in vec2 iSize;
layout(location = 5) in vec4 iColour;
layout(location = 6) in vec4 iUv;
layout(location = 7) in vec4 iShape;
uniform mat4 uViewProjection;
out vec2 vLocal;
out vec2 vUnits;
out vec2 vUv;
flat out vec4 vColour;
flat out vec4 vShape;
flat out vec2 vHalf;
void main() {
  gl_Position = uViewProjection * vec4(iCentre + aCorner.x * iHalfX + aCorner.y * iHalfY, 1.0);
  vLocal = aCorner;
  vHalf = iSize * 0.5;
  vUnits = aCorner * vHalf;
  vUv = mix(iUv.xy, iUv.zw, vec2(aCorner.x * 0.5 + 0.5, 0.5 - aCorner.y * 0.5));
  vColour = iColour;
  vShape = iShape;
}
)";

inline constexpr const char* kOverlayFragmentBody = R"(
in vec2 vLocal;
in vec2 vUnits;
in vec2 vUv;
flat in vec4 vColour;
flat in vec4 vShape;
flat in vec2 vHalf;
uniform sampler2D uAtlas;
uniform float uEdge;
out vec4 fragColour;

float pixel = 1.0;  // one screen pixel in element units (set first in main)

// Signed distances, negative inside, in element units.
float box(vec2 p, vec2 extent, float radius) {
  vec2 q = abs(p) - extent + radius;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
float circle(vec2 p, float r) { return length(p) - r; }
float segment(vec2 p, vec2 a, vec2 b, float thickness) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h) - thickness;
}
// A triangle with its tip at the origin and its base `q.y` above, `q.x` wide each side.
float triangle(vec2 p, vec2 q) {
  p.x = abs(p.x);
  vec2 a = p - q * clamp(dot(p, q) / dot(q, q), 0.0, 1.0);
  vec2 b = p - q * vec2(clamp(p.x / q.x, 0.0, 1.0), 1.0);
  float s = -sign(q.y);
  vec2 d = min(vec2(dot(a, a), s * (p.x * q.y - p.y * q.x)), vec2(dot(b, b), s * (p.y - q.y)));
  return -sqrt(d.x) * sign(d.y);
}

// How much of this pixel a shape covers.
float cover(float d) { return clamp(0.5 - d / pixel, 0.0, 1.0); }
// Paints `colour` over `base` where the shape of distance `d` is.
vec4 paint(vec4 base, vec4 colour, float d) {
  float a = colour.a * cover(d);
  float outA = a + base.a * (1.0 - a);
  vec3 rgb = outA > 0.0 ? (colour.rgb * a + base.rgb * base.a * (1.0 - a)) / outA : vec3(0.0);
  return vec4(rgb, outA);
}

const vec4 CLEAR = vec4(0.0);
const vec4 WHITE = vec4(1.0);
const vec4 RIM = vec4(0.05, 0.06, 0.09, 0.6);

vec4 picture(int shape, vec2 p, vec2 h) {
  float r = min(h.x, h.y);
  if (shape == PLAIN) return WHITE;
  if (shape == PANEL) {  // a dark rounded card with a light border and a title band
    float corner = 0.07 * r, border = max(0.012 * r, 1.5 * pixel);
    float d = box(p, h, corner);
    vec4 c = paint(CLEAR, vec4(0.86, 0.89, 0.95, 1.0), d);
    c = paint(c, vec4(0.13, 0.16, 0.22, 0.96), d + border);
    float header = 0.66 * h.y;  // the title's band: the top sixth
    return paint(c, vec4(0.19, 0.23, 0.32, 1.0), max(d + border, header - p.y));
  }
  if (shape == RING) {  // a white ring with a dark rim (progress, with a radial fill)
    float d = abs(circle(p, 0.8 * r)) - 0.14 * r;
    return paint(paint(CLEAR, RIM, d - 0.05 * r), WHITE, d);
  }
  if (shape == JOYSTICK_BASE) {  // a see-through disc inside a light ring
    vec4 c = paint(CLEAR, vec4(0.0, 0.0, 0.0, 0.28), circle(p, r));
    return paint(c, vec4(1.0, 1.0, 1.0, 0.7), abs(circle(p, 0.94 * r)) - 0.045 * r);
  }
  if (shape == JOYSTICK_KNOB) {  // a solid light disc, shaded to its rim
    vec4 c = paint(CLEAR, RIM, circle(p, r));
    c = paint(c, vec4(0.85, 0.87, 0.9, 1.0), circle(p, 0.93 * r));
    return paint(c, WHITE, circle(p - vec2(0.0, 0.1 * r), 0.72 * r));
  }
  if (shape == CLOSE) {  // a red round button with a white X
    vec4 c = paint(CLEAR, WHITE, circle(p, r));
    c = paint(c, vec4(0.86, 0.22, 0.2, 1.0), circle(p, 0.86 * r));
    float k = 0.36 * r, t = 0.09 * r;
    float x = min(segment(p, vec2(-k), vec2(k), t), segment(p, vec2(-k, k), vec2(k, -k), t));
    return paint(c, WHITE, x);
  }
  if (shape == BAR) {  // a green bar with round ends and a dark rim
    float d = box(p, h, h.y);
    vec4 c = paint(CLEAR, RIM, d);
    return paint(c, vec4(0.36, 0.86, 0.42, 1.0), d + max(0.15 * h.y, pixel));
  }
  if (shape == ARROW) {  // a yellow arrow pointing down
    vec2 tip = vec2(0.0, -0.95 * h.y);
    float head = triangle(p - tip, vec2(0.85 * h.x, 1.05 * h.y));
    float shaft = box(p - vec2(0.0, 0.45 * h.y), vec2(0.32 * h.x, 0.5 * h.y), 0.08 * r);
    float d = min(head, shaft);
    return paint(paint(CLEAR, RIM, d - 0.07 * r), vec4(1.0, 0.84, 0.22, 1.0), d);
  }
  if (shape == BANNER || shape == BANNER_SELL) {  // a red (or green) banner edged in yellow
    float d = box(p, h, 0.35 * h.y);
    vec4 c = paint(CLEAR, vec4(1.0, 0.82, 0.3, 1.0), d);
    vec4 face = shape == BANNER ? vec4(0.84, 0.24, 0.16, 0.97) : vec4(0.14, 0.62, 0.32, 0.97);
    return paint(c, face, d + max(0.07 * h.y, 1.5 * pixel));
  }
  if (shape == MONEY_PILL) {  // a dark pill with a gold coin at its left end
    vec4 c = paint(CLEAR, vec4(0.07, 0.09, 0.13, 0.78), box(p, h, h.y));
    vec2 coin = p - vec2(-h.x + h.y, 0.0);
    c = paint(c, vec4(0.8, 0.52, 0.08, 1.0), circle(coin, 0.66 * h.y));
    c = paint(c, vec4(1.0, 0.8, 0.22, 1.0), circle(coin, 0.54 * h.y));
    return paint(c, vec4(0.8, 0.52, 0.08, 1.0), abs(circle(coin, 0.3 * h.y)) - 0.06 * h.y);
  }
  if (shape == PAINT_WAIT || shape == PAINT_READY) {  // a round button with a paint drop
    vec4 c = paint(CLEAR, WHITE, circle(p, r));
    vec4 face = shape == PAINT_READY ? vec4(0.2, 0.52, 0.95, 1.0) : vec4(0.42, 0.47, 0.56, 0.95);
    c = paint(c, face, circle(p, 0.88 * r));
    // A round bottom and a point on top, its sides tangent to the round.
    float drop = min(circle(p + vec2(0.0, 0.12 * r), 0.3 * r),
                     triangle(vec2(p.x, -p.y) + vec2(0.0, 0.5 * r), vec2(0.26 * r, 0.47 * r)));
    return paint(c, WHITE, drop);
  }
  // ROUNDED, and any picture this renderer does not know.
  return paint(CLEAR, WHITE, box(p, h, 0.2 * r));
}

vec4 glyph(float outline) {
  float value = texture(uAtlas, vUv).r;
  float soft = max(fwidth(value) * 0.7, 1e-3);
  float ink = smoothstep(uEdge - soft, uEdge + soft, value);
  if (outline <= 0.0) return vec4(1.0, 1.0, 1.0, ink);
  float rim = smoothstep(uEdge - outline - soft, uEdge - outline + soft, value);
  return vec4(mix(RIM.rgb, vec3(1.0), ink), max(ink, RIM.a * rim));
}

float fillMask(int method, float amount) {
  if (amount >= 1.0) return 1.0;
  vec2 u = vLocal * 0.5 + 0.5;
  if (method == VERTICAL) return clamp((amount - u.y) / max(fwidth(u.y), 1e-5) + 0.5, 0.0, 1.0);
  if (method == RADIAL) {
    // The share of a turn from the top, and the pixels to the fill's edges along the arc.
    float turn = fract(atan(vLocal.x, vLocal.y) / 6.28318531 + 1.0);
    float pixelsPerTurn = 6.28318531 * length(vUnits) / pixel;
    return clamp(min(amount - turn, turn) * pixelsPerTurn + 0.5, 0.0, 1.0);
  }
  return clamp((amount - u.x) / max(fwidth(u.x), 1e-5) + 0.5, 0.0, 1.0);
}

void main() {
  pixel = max(max(fwidth(vUnits.x), fwidth(vUnits.y)), 1e-4);
  int shape = int(vShape.x + 0.5);
  vec4 c = shape == GLYPH ? glyph(vShape.w) : picture(shape, vUnits, vHalf);
  c *= vColour;
  c.a *= fillMask(int(vShape.y + 0.5), vShape.z);
  if (c.a <= 0.002) discard;
  fragColour = c;
}
)";

// The fragment shader with the numbers of the shapes and fills as OverlayQuad carries them.
inline std::string overlayFragmentShader() {
  const std::pair<const char*, int> constants[] = {
      {"PLAIN", int(Shape::Plain)},
      {"ROUNDED", int(Shape::Rounded)},
      {"PANEL", int(Shape::Panel)},
      {"RING", int(Shape::Ring)},
      {"JOYSTICK_BASE", int(Shape::JoystickBase)},
      {"JOYSTICK_KNOB", int(Shape::JoystickKnob)},
      {"CLOSE", int(Shape::Close)},
      {"BAR", int(Shape::Bar)},
      {"ARROW", int(Shape::Arrow)},
      {"BANNER", int(Shape::Banner)},
      {"BANNER_SELL", int(Shape::BannerSell)},
      {"MONEY_PILL", int(Shape::MoneyPill)},
      {"PAINT_WAIT", int(Shape::PaintWait)},
      {"PAINT_READY", int(Shape::PaintReady)},
      {"GLYPH", int(Shape::Glyph)},
      {"VERTICAL", int(Fill::Vertical)},
      {"RADIAL", int(Fill::Radial)},
  };
  std::string out;
  for (const auto& [name, value] : constants)
    out += "const int " + std::string(name) + " = " + std::to_string(value) + ";\n";
  return out + kOverlayFragmentBody;
}

}  // namespace gy::render
