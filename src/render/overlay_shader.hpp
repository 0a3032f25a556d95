#pragma once
// The overlay's one shader: an instanced quad (see OverlayQuad) whose fragment shader draws the
// picture's shape as a signed distance in the element's own units, antialiased over one pixel
// whatever the scale, or a glyph from the font's distance atlas; then the tint, the alpha and the
// fill (horizontal from the left, vertical from the bottom, radial clockwise from the top).

#include <string>
#include <utility>

#include "render/overlay_quads.hpp"

namespace gy::render {

// halfX and halfY set where the quad lies, while size is kept for drawing the shape. An element of
// size (200, 50) at 2 pixels a unit has its top-right corner 200 and 50 pixels from the centre,
// yet vUnits there is (100, 25), so corner radii and borders scale with the element. The vertical
// texture coordinate is flipped: aCorner.y = 1 picks iUv.y, so the atlas rectangle's min belongs
// to the top-left corner. The flat outputs are equal at all four corners; leaving them
// uninterpolated keeps the shape number exact.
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

// main must set pixel before anything is painted, because cover divides by it. At 2 screen pixels
// a unit, pixel is 0.5: a distance of -0.25 covers fully, 0 covers half and 0.25 not at all.
// Shapes are joined with min and cut with max of a negated distance. Later paint calls lie over
// earlier ones, so rims come before faces. Icons are computed in -1..1 and their distances
// multiplied by r before painting; without that their edges would have the wrong softness. Borders
// of at least 1.5 * pixel stay visible on small elements.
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

// A quadrilateral through a, b, c and d, in either winding.
float quad(vec2 p, vec2 a, vec2 b, vec2 c, vec2 d) {
  vec2 v[4] = vec2[4](a, b, c, d);
  float nearest = dot(p - a, p - a);
  bool inside = false;
  int j = 3;
  for (int i = 0; i < 4; ++i) {
    vec2 e = v[j] - v[i], w = p - v[i];
    vec2 off = w - e * clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    nearest = min(nearest, dot(off, off));
    // Crossings of a ray to +x tell inside from outside.
    if ((v[i].y <= p.y) != (v[j].y <= p.y) && p.x < v[i].x + (p.y - v[i].y) * e.x / e.y)
      inside = !inside;
    j = i;
  }
  return (inside ? -1.0 : 1.0) * sqrt(nearest);
}

// How much of this pixel a shape covers.
float cover(float d) { return clamp(0.5 - d / pixel, 0.0, 1.0); }
// Lays `top` over `base`, both with straight (not premultiplied) alpha.
vec4 over(vec4 base, vec4 top) {
  float outA = top.a + base.a * (1.0 - top.a);
  vec3 rgb = outA > 0.0 ? (top.rgb * top.a + base.rgb * base.a * (1.0 - top.a)) / outA : vec3(0.0);
  return vec4(rgb, outA);
}
// Paints `colour` over `base` where the shape of distance `d` is.
vec4 paint(vec4 base, vec4 colour, float d) {
  return over(base, vec4(colour.rgb, colour.a * cover(d)));
}

const vec4 CLEAR = vec4(0.0);
const vec4 WHITE = vec4(1.0);
const vec4 RIM = vec4(0.05, 0.06, 0.09, 0.6);

// [SECTION] The parts' icons
// Each is drawn in units of its half size (-1..1) as three distances: its silhouette, its lit
// edges and its darker details; partIcon paints them in the level's tint.

vec3 chassisIcon(vec2 q) {  // a ladder frame from above, front to the right, on four stubs
  vec2 m = abs(q);
  float rails = box(vec2(q.x, m.y - 0.24), vec2(0.9, 0.075), 0.03);
  float rungs = box(vec2(m.x - 0.84, q.y), vec2(0.055, 0.24), 0.02);
  rungs = min(rungs, box(vec2(m.x - 0.28, q.y), vec2(0.055, 0.24), 0.02));
  float axles = box(vec2(m.x - 0.56, q.y), vec2(0.04, 0.5), 0.0);
  float stubs = box(vec2(m.x - 0.56, m.y - 0.58), vec2(0.22, 0.13), 0.06);
  float body = min(min(rails, rungs), min(axles, stubs));
  float shine = min(box(vec2(q.x, m.y - 0.26), vec2(0.84, 0.02), 0.02),
                    box(vec2(m.x - 0.56, m.y - 0.64), vec2(0.16, 0.02), 0.02));
  float tread = box(vec2(mod(m.x - 0.56 + 0.05, 0.1) - 0.05, m.y - 0.58), vec2(0.014, 0.1), 0.0);
  float detail = min(max(tread, stubs + 0.03), box(vec2(m.x - 0.56, q.y), vec2(0.04, 0.14), 0.0));
  return vec3(body, shine, detail);
}

vec3 tireIcon(vec2 q) {  // a tire on its hub, with notches in its tread
  float rho = length(q);
  // The notches repeat round the tread: each pixel looks at the nearest one.
  const float sector = 6.28318531 / 12.0;
  float a = mod(atan(q.y, q.x) + 0.5 * sector, sector) - 0.5 * sector;
  float notch = box(rho * vec2(cos(a), sin(a)) - vec2(0.93, 0.0), vec2(0.1, 0.06), 0.015);
  float body = max(circle(q, 0.93), -notch);
  // The sidewall's lit arc, up and to the left.
  float lit = max(abs(rho - 0.72) - 0.035, 0.55 * rho - dot(q, vec2(-0.7071, 0.7071)));
  float shine = min(circle(q, 0.42), lit);
  float lugs = 1e3;
  for (int i = 0; i < 5; ++i) {
    float t = 6.28318531 * float(i) / 5.0 + 1.5708;
    lugs = min(lugs, circle(q - 0.26 * vec2(cos(t), sin(t)), 0.055));
  }
  float detail = min(min(abs(rho - 0.47) - 0.035, lugs), circle(q, 0.11));
  return vec3(body, shine, detail);
}

vec3 engineIcon(vec2 q) {  // an engine block under its valve cover, a pulley in front
  float block = box(q - vec2(-0.14, -0.12), vec2(0.56, 0.3), 0.05);
  float cover = box(q - vec2(-0.14, 0.27), vec2(0.62, 0.1), 0.06);
  float plugs = box(vec2(mod(q.x + 0.14 + 0.18, 0.36) - 0.18, q.y - 0.44), vec2(0.06, 0.1), 0.03);
  plugs = max(plugs, abs(q.x + 0.14) - 0.5);
  float sump = quad(q, vec2(-0.6, -0.4), vec2(0.3, -0.4), vec2(0.18, -0.64), vec2(-0.48, -0.64));
  vec2 pulleyAt = q - vec2(0.6, -0.24);
  float pulley = circle(pulleyAt, 0.28);
  float body = min(min(block, cover), min(min(plugs, sump), pulley));
  float shine = min(box(q - vec2(-0.14, 0.33), vec2(0.54, 0.025), 0.02), circle(pulleyAt, 0.07));
  float fins = box(vec2(q.x + 0.2, mod(q.y + 0.32, 0.13) - 0.065), vec2(0.4, 0.018), 0.0);
  fins = max(fins, abs(q.y + 0.12) - 0.22);
  float detail = min(max(fins, -(pulley - 0.06)), abs(circle(pulleyAt, 0.18)) - 0.035);
  detail = min(detail, box(q - vec2(-0.14, 0.17), vec2(0.56, 0.025), 0.0));
  return vec3(body, shine, detail);
}

vec3 carBodyIcon(vec2 q) {  // a car body from the side, front to the right
  q.y += 0.04;
  float lower = box(q - vec2(0.0, -0.14), vec2(0.92, 0.24), 0.14);
  float cabin = quad(q, vec2(-0.56, 0.0), vec2(0.4, 0.0), vec2(0.14, 0.46), vec2(-0.38, 0.46));
  float body = min(lower, cabin - 0.04);
  float front = quad(q, vec2(0.0, 0.1), vec2(0.28, 0.1), vec2(0.1, 0.38), vec2(0.0, 0.38));
  float back = quad(q, vec2(-0.44, 0.1), vec2(-0.1, 0.1), vec2(-0.1, 0.38), vec2(-0.32, 0.38));
  float windows = min(front, back);
  vec2 arch = vec2(abs(q.x) - 0.54, q.y + 0.4);
  body = max(body, -min(windows - 0.02, circle(arch, 0.27)));
  float shine = min(box(q - vec2(0.0, -0.02), vec2(0.8, 0.025), 0.02),
                    box(q - vec2(0.86, -0.12), vec2(0.05, 0.05), 0.02));
  float detail = min(segment(q, vec2(-0.05, 0.06), vec2(-0.05, -0.32), 0.02),
                     box(q - vec2(-0.14, -0.1), vec2(0.05, 0.015), 0.01));
  detail = min(detail, max(abs(circle(arch, 0.27)) - 0.03, -q.y - 0.4));
  return vec3(body, shine, detail);
}

vec3 formulaIcon(vec2 q) {  // a low single-seat race car from the side, front to the right
  q.y += 0.06;
  float tail = box(q - vec2(-0.32, -0.15), vec2(0.46, 0.15), 0.05);
  float nose = quad(q, vec2(0.05, -0.3), vec2(0.94, -0.3), vec2(0.94, -0.2), vec2(0.05, 0.0));
  float airbox = quad(q, vec2(-0.72, -0.02), vec2(0.0, -0.02), vec2(-0.14, 0.2), vec2(-0.4, 0.26));
  float helmet = circle(q - vec2(0.08, 0.06), 0.11);
  float rearWing = min(box(q - vec2(-0.82, 0.02), vec2(0.1, 0.26), 0.03),
                       box(q - vec2(-0.78, 0.26), vec2(0.18, 0.06), 0.03));
  float frontWing = min(box(q - vec2(0.8, -0.42), vec2(0.18, 0.04), 0.02),
                        box(q - vec2(0.95, -0.37), vec2(0.035, 0.09), 0.02));
  vec2 rear = q - vec2(-0.46, -0.3), front = q - vec2(0.54, -0.33);
  float wheels = min(circle(rear, 0.3), circle(front, 0.25));
  float body = min(min(tail, nose), min(airbox, helmet));
  body = min(body, min(min(rearWing, frontWing), wheels));
  float shine = min(segment(q, vec2(0.24, -0.08), vec2(0.86, -0.22), 0.022),
                    min(circle(rear, 0.09), circle(front, 0.08)));
  shine = min(shine, min(box(q - vec2(-0.78, 0.29), vec2(0.15, 0.018), 0.01),
                         segment(q, vec2(-0.6, 0.04), vec2(-0.38, 0.2), 0.022)));
  shine = min(shine, box(q - vec2(0.11, 0.07), vec2(0.06, 0.025), 0.02));  // the visor
  float detail = max(wheels, -min(circle(rear, 0.13), circle(front, 0.12)));
  detail = min(detail, max(box(q - vec2(-0.82, 0.02), vec2(0.05, 0.2), 0.02), -rearWing - 0.05));
  return vec3(body, shine, detail);
}

vec3 heavyIcon(vec2 q) {  // a truck cab from the side, front to the right
  // The cab, tall and boxy, its top front corner slanted back.
  float cab = box(q - vec2(0.18, 0.16), vec2(0.54, 0.66), 0.08);
  cab = max(cab, dot(q - vec2(0.72, 0.52), normalize(vec2(1.0, 0.7))));
  float bumper = box(q - vec2(0.2, -0.5), vec2(0.58, 0.1), 0.04);
  float frame = box(q - vec2(-0.62, -0.46), vec2(0.32, 0.07), 0.02);
  float stack = box(q - vec2(-0.56, 0.14), vec2(0.05, 0.52), 0.05);
  float body = min(min(cab, bumper), min(frame, stack));
  float window = box(q - vec2(0.42, 0.44), vec2(0.24, 0.24), 0.05);
  window = max(window, dot(q - vec2(0.62, 0.5), normalize(vec2(1.0, 0.7))));
  vec2 arch = vec2(q.x - 0.36, q.y + 0.62);
  body = max(body, -min(window, circle(arch, 0.28)));
  float shine = min(box(q - vec2(0.66, -0.02), vec2(0.025, 0.26), 0.02),
                    box(q - vec2(0.06, 0.76), vec2(0.48, 0.025), 0.02));
  shine = min(shine, box(q - vec2(0.7, -0.38), vec2(0.04, 0.06), 0.02));  // the headlight
  float detail = min(segment(q, vec2(0.08, 0.66), vec2(0.08, -0.36), 0.02),
                     box(q - vec2(-0.04, 0.1), vec2(0.06, 0.015), 0.01));
  detail = min(detail, box(q - vec2(0.2, -0.5), vec2(0.54, 0.02), 0.0));
  detail = min(detail, box(q - vec2(-0.22, -0.3), vec2(0.1, 0.03), 0.01));  // the step
  return vec3(body, shine, detail);
}

// A silhouette in `tint`: a rim `rimWidth` wide, the face shaded from a lit top, lit edges and
// darker details. A tint too dark for dark details and a dark rim (black) gets light ones instead,
// so it reads on a dark row as on a light one.
vec4 shadedIcon(vec3 d, vec3 tint, vec2 q, float r, float rimWidth) {
  d *= r;
  vec3 face = tint * mix(0.8, 1.12, clamp(q.y * 0.5 + 0.5, 0.0, 1.0));
  float dark = 1.0 - smoothstep(0.15, 0.3, max(tint.r, max(tint.g, tint.b)));
  vec4 rim = mix(RIM, vec4(0.62, 0.66, 0.74, 0.9), dark);
  vec4 c = paint(CLEAR, rim, d.x - max(rimWidth, 1.5 * pixel));
  c = paint(c, vec4(min(face, 1.0), 1.0), d.x);
  c = paint(c, vec4(mix(tint, vec3(1.0), 0.5), 1.0), max(d.y, d.x));
  return paint(c, vec4(mix(tint * 0.55, vec3(0.34), dark), 1.0), max(d.z, d.x));
}

// The icon of a part in the tint of the quad's level.
vec4 partIcon(int shape, vec2 q, float r) {
  vec3 d = shape == ICON_CHASSIS  ? chassisIcon(q)
         : shape == ICON_TIRE     ? tireIcon(q)
         : shape == ICON_ENGINE   ? engineIcon(q)
         : shape == ICON_CAR_BODY ? carBodyIcon(q)
         : shape == ICON_FORMULA  ? formulaIcon(q)
                                  : heavyIcon(q);
  return shadedIcon(d, LEVEL_TINTS[clamp(int(vShape.w + 0.5), 0, LEVELS - 1)], q, r, 0.07 * r);
}

// [SECTION] The repair requests
// What a wrecked car asks for, over it in the repair shop: a white speech bubble with a dark
// outline, its tail pointing down at the car, holding the item in its own colours. Drawn in units
// of the half size (-1..1) like the parts' icons; the item fits in a circle of about 0.62.

const vec4 INK = vec4(0.1, 0.11, 0.14, 1.0);  // the outlines, opaque to read over the floor

// The bubble's outline (x) and its white inside (y).
vec2 bubble(vec2 q) {
  float disc = circle(q - vec2(0.0, 0.05), 0.88);
  float tail = triangle(q - vec2(0.0, -0.99), vec2(0.24, 0.4));
  float d = min(disc, tail - 0.02);
  return vec2(d, d + 0.075);
}

// Paints a part of the item: its outline, then its face.
vec4 inked(vec4 c, vec3 face, float d, float r) {
  c = paint(c, INK, d * r - max(0.045 * r, 1.5 * pixel));
  return paint(c, vec4(face, 1.0), d * r);
}

vec4 wrenchItem(vec4 c, vec2 q, float r) {  // lying from bottom-left to its open jaw top-right
  vec2 u = vec2(q.x + q.y, q.y - q.x) * 0.70710678;  // along the wrench, and across it
  float handle = box(u - vec2(-0.08, 0.0), vec2(0.42, 0.11), 0.09);
  vec2 head = u - vec2(0.42, 0.0);
  // The jaw opens along the wrench, turned a little as a real one's is.
  vec2 j = mat2(0.966, 0.259, -0.259, 0.966) * head;
  float jaw = box(j - vec2(0.22, 0.0), vec2(0.2, 0.095), 0.025);
  float top = max(circle(head, 0.26), -jaw);
  vec2 tail = u - vec2(-0.52, 0.0);
  float ring = circle(tail, 0.18);
  float body = max(min(min(handle, top), ring), -circle(tail, 0.065));
  c = inked(c, vec3(0.6, 0.63, 0.68), body, r);
  // A recessed channel down the handle and a lit edge along its upper side.
  float channel = box(u - vec2(-0.08, 0.0), vec2(0.26, 0.036), 0.034);
  c = paint(c, vec4(0.45, 0.48, 0.53, 1.0), channel * r);
  float lit = box(u - vec2(-0.08, 0.074), vec2(0.3, 0.016), 0.016);
  lit = min(lit, max(abs(circle(head, 0.195)) - 0.02, -u.y + 0.1));
  return paint(c, vec4(0.86, 0.88, 0.92, 1.0), max(lit, body) * r);
}

vec4 batteryItem(vec4 c, vec2 q, float r) {  // a dark box, red + and black - terminals, a bolt
  vec2 post = vec2(abs(q.x) - 0.32, q.y - 0.34);
  float terminals = box(post, vec2(0.1, 0.09), 0.025);
  float red = max(terminals, q.x), black = max(terminals, -q.x);
  c = inked(c, vec3(0.86, 0.16, 0.14), red, r);
  c = inked(c, vec3(0.16, 0.16, 0.18), black, r);
  float body = box(q - vec2(0.0, -0.1), vec2(0.56, 0.36), 0.06);
  c = inked(c, vec3(0.24, 0.26, 0.3), body, r);
  c = paint(c, vec4(0.34, 0.37, 0.42, 1.0), box(q - vec2(0.0, 0.2), vec2(0.5, 0.03), 0.02) * r);
  // The signs under the terminals: + by the red one, - by the black.
  float minus = box(q - vec2(0.32, 0.11), vec2(0.07, 0.022), 0.01);
  float plus = min(box(q - vec2(-0.32, 0.11), vec2(0.07, 0.022), 0.01),
                   box(q - vec2(-0.32, 0.11), vec2(0.022, 0.07), 0.01));
  c = paint(c, vec4(0.92, 0.93, 0.95, 1.0), min(plus, minus) * r);
  // A lightning bolt zigzagging down to the left, drawn as its upper and lower halves.
  vec2 knee = vec2(0.0, -0.16), notch = vec2(0.04, -0.06);  // where the halves meet
  float bolt = min(quad(q, vec2(0.14, 0.12), vec2(-0.16, -0.16), knee, notch),
                   quad(q, knee, vec2(-0.1, -0.44), vec2(0.2, -0.06), notch));
  return inked(c, vec3(1.0, 0.84, 0.1), bolt + 0.01, r);
}

vec4 nitroItem(vec4 c, vec2 q, float r) {  // a blue bottle, its valve on top, an orange band
  float bottle = box(q - vec2(0.0, -0.14), vec2(0.27, 0.44), 0.21);
  float neck = box(q - vec2(0.0, 0.36), vec2(0.085, 0.1), 0.02);
  float valve = box(q - vec2(0.0, 0.47), vec2(0.14, 0.05), 0.02);
  float wheel = min(box(q - vec2(0.0, 0.58), vec2(0.035, 0.08), 0.015),
                    box(q - vec2(0.0, 0.64), vec2(0.15, 0.035), 0.03));
  float outlet = box(q - vec2(0.17, 0.4), vec2(0.1, 0.035), 0.015);
  c = inked(c, vec3(0.55, 0.58, 0.64), min(min(neck, valve), min(wheel, outlet)), r);
  c = inked(c, vec3(0.14, 0.4, 0.9), bottle, r);
  float band = max(bottle, abs(q.y + 0.16) - 0.1);
  c = paint(c, vec4(1.0, 0.52, 0.1, 1.0), band * r);
  c = paint(c, INK, max(bottle, abs(abs(q.y + 0.16) - 0.1) - 0.012) * r);
  // Light down the bottle's left side.
  float lit = box(q - vec2(-0.13, 0.06), vec2(0.035, 0.12), 0.035);
  lit = min(lit, box(q - vec2(-0.13, -0.42), vec2(0.035, 0.08), 0.035));
  return paint(c, vec4(0.62, 0.78, 1.0, 1.0), lit * r);
}

vec4 requestIcon(int shape, vec2 q, float r) {
  vec2 b = bubble(q) * r;
  vec4 c = paint(paint(CLEAR, INK, b.x), WHITE, b.y);
  if (shape == ICON_WRENCH) return wrenchItem(c, q, r);
  if (shape == ICON_BATTERY) return batteryItem(c, q, r);
  if (shape == ICON_NITRO) return nitroItem(c, q, r);
  // The part's engine, smaller to sit inside the bubble, outlined as the other items are.
  const float scale = 0.68;
  vec3 engine = engineIcon(q / scale) * scale;
  c = paint(c, INK, engine.x * r - max(0.045 * r, 1.5 * pixel));
  return over(c, shadedIcon(engine, vec3(0.92, 0.36, 0.14), q / scale, r, 0.045 * r));
}

// [SECTION] The pictures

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
  if (shape == GEAR) {  // a white cog of eight teeth with a hole, on a dark round button
    vec4 c = paint(CLEAR, vec4(0.86, 0.89, 0.95, 1.0), circle(p, r));
    c = paint(c, vec4(0.19, 0.23, 0.32, 0.96), circle(p, 0.9 * r));
    float teeth = smoothstep(-0.25, 0.25, cos(8.0 * atan(p.y, p.x)));
    float cog = length(p) - (0.5 + 0.14 * teeth) * r;
    return paint(c, WHITE, max(cog, -circle(p, 0.2 * r)));
  }
  if (shape >= ICON_CHASSIS && shape <= ICON_HEAVY) return partIcon(shape, p / r, r);
  if (shape >= ICON_WRENCH && shape <= ICON_NITRO) return requestIcon(shape, p / r, r);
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
      {"GEAR", int(Shape::Gear)},
      {"ICON_CHASSIS", int(Shape::IconChassis)},
      {"ICON_TIRE", int(Shape::IconTire)},
      {"ICON_ENGINE", int(Shape::IconEngine)},
      {"ICON_CAR_BODY", int(Shape::IconCarBody)},
      {"ICON_FORMULA", int(Shape::IconFormula)},
      {"ICON_HEAVY", int(Shape::IconHeavy)},
      {"ICON_WRENCH", int(Shape::IconWrench)},
      {"ICON_BATTERY", int(Shape::IconBattery)},
      {"ICON_REPAIR_ENGINE", int(Shape::IconRepairEngine)},
      {"ICON_NITRO", int(Shape::IconNitro)},
      {"GLYPH", int(Shape::Glyph)},
      {"VERTICAL", int(Fill::Vertical)},
      {"RADIAL", int(Fill::Radial)},
      {"LEVELS", kPartLevels},
  };
  std::string out;
  for (const auto& [name, value] : constants)
    out += "const int " + std::string(name) + " = " + std::to_string(value) + ";\n";
  out += "const vec3 LEVEL_TINTS[LEVELS] = vec3[LEVELS](";
  for (int level = 0; level < kPartLevels; ++level) {
    const glm::vec3 t = levelTint(level);
    out += (level ? ", vec3(" : "vec3(") + std::to_string(t.r) + ", " + std::to_string(t.g) + ", " +
           std::to_string(t.b) + ")";
  }
  return out + ");\n" + kOverlayFragmentBody;
}

}  // namespace gy::render
