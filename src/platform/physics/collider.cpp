#include "platform/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace gy {

// [SECTION] Tables

void Collider::describe(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

// [SECTION] Lifecycle

void Collider::onEnable() {
  scene().layoutChanged();
  scene().service<PhysicsWorld>().addCollider(*this);
}
void Collider::onDisable() {
  scene().layoutChanged();
  if (auto* world = scene().findService<PhysicsWorld>()) world->removeCollider(*this);
}
void Collider::onDestroy() {
  if (auto* world = scene().findService<PhysicsWorld>()) world->colliderDestroyed(*this);
}

RigidBody* Collider::attachedRigidBody() const {
  // A disabled body does not end the walk: the search goes on to the ancestors, and the collider
  // is static only if none has an enabled one.
  for (const Node* n = &node(); n; n = n->parent())
    if (auto* rb = n->getComponent<RigidBody>(); rb && rb->enabled()) return rb;
  return nullptr;
}

Node& Collider::bodyNode() const {
  RigidBody* body = attachedRigidBody();
  return body ? body->node() : node();
}

// [SECTION] Outlines seen from above

namespace {
struct WorldPose {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
  // Scale comes first, then rotation, then the offset, so `center` is stretched along the node's
  // own axes.
  glm::vec3 point(glm::vec3 local) const { return position + rotation * (scale * local); }
};

WorldPose worldPose(const Node& n) {
  return {n.position(), n.rotation(), n.lossyScale()};
}
glm::vec2 flat(glm::vec3 v) {
  return {v.x, v.z};
}

FootprintPiece circle(glm::vec2 c, float radius) {
  FootprintPiece p;
  p.kind = FootprintPiece::Kind::Circle;
  p.points[0] = c;
  p.count = 1;
  p.radius = radius;
  return p;
}
}  // namespace

ShapeKey BoxCollider::shapeKey() const {
  // The entries not listed are zero, so equal fields always give equal keys.
  return {center.x, center.y, center.z, size.x, size.y, size.z};
}

ShapeKey SphereCollider::shapeKey() const {
  return {center.x, center.y, center.z, radius};
}

ShapeKey CapsuleCollider::shapeKey() const {
  return {center.x, center.y, center.z, radius, height, static_cast<float>(direction)};
}

void BoxCollider::footprint(Footprint& out) const {
  const WorldPose w = worldPose(node());
  FootprintPiece p;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs of x, y and z: i = 5 gives (+0.5, -0.5, +0.5).
    const glm::vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    p.points[p.count++] = flat(w.point(center + corner * size));
  }
  out.push_back(p);
}

void SphereCollider::footprint(Footprint& out) const {
  const WorldPose w = worldPose(node());
  // A mirrored node has a negative scale; the absolute value keeps the radius positive.
  const glm::vec3 s = glm::abs(w.scale);
  out.push_back(circle(flat(w.point(center)), radius * std::max({s.x, s.y, s.z})));
}

void CapsuleCollider::footprint(Footprint& out) const {
  const WorldPose w = worldPose(node());
  const int axis = std::clamp(direction, 0, 2);
  const glm::vec3 s = glm::abs(w.scale);
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float r = radius * across;
  // `half` runs from the centre to the middle of a cap: height 2 and radius 0.5 at scale 1 give
  // 0.5. A height below two radii clamps to 0, leaving a circle.
  const float half = std::max(height * s[axis] * 0.5f - r, 0.0f);
  glm::vec3 along(0.0f);
  along[axis] = 1.0f;
  const glm::vec3 c = w.point(center);
  const glm::vec3 a = w.rotation * along;
  const glm::vec2 p0 = flat(c - a * half);
  const glm::vec2 p1 = flat(c + a * half);
  const float length = glm::length(p1 - p0);
  // The ends of an upright capsule fall on one spot, which leaves no direction to divide out
  // below.
  if (length < 1e-4f) {
    out.push_back(circle(flat(c), r));
    return;
  }
  // Box2D 2.4 has no capsule: a box between two circles gives the exact stadium.
  const glm::vec2 u = (p1 - p0) / length;
  const glm::vec2 n(-u.y, u.x);
  FootprintPiece box;
  box.points = {p0 + n * r, p1 + n * r, p1 - n * r, p0 - n * r};
  box.count = 4;
  out.push_back(box);
  out.push_back(circle(p0, r));
  out.push_back(circle(p1, r));
}

// [SECTION] Outlines

namespace {
// Twice the signed area of triangle o, a, b: positive when the turn is counter-clockwise, zero
// when the points are in line.
float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
// Less than this (square units) is no area.
constexpr float kMinHullArea = 1e-5f;
}  // namespace

// Andrew's monotone chain.
std::vector<glm::vec2> convexHull(std::vector<glm::vec2> pts) {
  std::sort(pts.begin(), pts.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Unique only drops neighbours, so it relies on the sort having put equal points side by side.
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return {};
  std::vector<glm::vec2> hull(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // Testing <= 0 rather than < 0 also drops points in the middle of a straight edge.
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f)
      --k;
    hull[k++] = pts[i];
  }
  // The way back starts at the second last point, since the last already ends the lower chain;
  // `lower` stops the popping from eating into that chain. For a unit square, k is 3 here and 5
  // after the loop, leaving four corners.
  for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f)
      --k;
    hull[k++] = pts[i];
  }
  hull.resize(k - 1);  // the last point is the first again
  float area = 0.0f;
  for (std::size_t i = 1; i + 1 < hull.size(); ++i)
    area += 0.5f * cross(hull[0], hull[i], hull[i + 1]);
  // Points in a line leave two entries and fail the size test; slivers and NaN areas fail the
  // other.
  if (hull.size() < 3 || !(area >= kMinHullArea)) return {};
  return hull;
}

}  // namespace gy
