#include "render/figure.hpp"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace gy::render {

namespace {

constexpr glm::vec3 kSkin{0.96f, 0.78f, 0.62f};
constexpr glm::vec3 kHardHat{1.0f, 0.8f, 0.12f};
constexpr glm::vec3 kTrousers{0.2f, 0.22f, 0.28f};

constexpr float kHipHeight = 0.9f, kLegLength = 0.88f;
constexpr float kShoulderHeight = 1.47f, kArmLength = 0.66f;

void put(DrawList& list, MeshKind kind, const glm::mat4& model, glm::vec3 colour) {
  list.meshes[std::size_t(kind)].push_back({model, colour, float(Material::Plain)});
}

// A limb hanging from `joint`, turned forward by `swing` radians about the figure's x axis (a
// positive swing takes the hand or foot forward, towards +z).
glm::mat4 limb(const glm::mat4& body, glm::vec3 joint, float swing, float length) {
  return glm::scale(glm::translate(glm::rotate(glm::translate(body, joint), -swing, {1, 0, 0}),
                                   {0, -length * 0.5f, 0}),
                    glm::vec3(length));
}

}  // namespace

void addFigure(DrawList& list, const glm::mat4& world, glm::vec3 colour, const FigurePose& pose) {
  const bool moving = pose.walking || pose.running;
  const float stride = pose.running ? 2.6f : 1.7f;  // steps a second, each leg
  const float reach = glm::radians(pose.running ? 42.0f : 28.0f);
  const float phase = float(std::fmod(pose.time * double(stride), 1.0)) * glm::two_pi<float>();
  const float legSwing = moving ? reach * std::sin(phase) : 0.0f;
  const float bob = moving ? 0.04f * std::abs(std::sin(phase)) : 0.0f;
  const glm::mat4 body = glm::translate(world, {0, bob, 0});

  for (float side : {-1.0f, 1.0f}) {
    put(list, MeshKind::Limb,
        limb(body, {side * 0.11f, kHipHeight, 0}, side * legSwing, kLegLength), kTrousers);
    // Arms swing against the leg on their side; carrying, they reach forward and bob a little.
    const float armSwing =
        pose.carrying ? glm::radians(80.0f) + 0.05f * legSwing : -side * legSwing * 0.8f;
    put(list, MeshKind::Limb, limb(body, {side * 0.27f, kShoulderHeight, 0}, armSwing, kArmLength),
        colour * 0.9f);
  }
  put(list, MeshKind::Capsule,
      glm::scale(glm::translate(body, {0, 1.2f, 0}), {0.84f, 0.66f, 0.56f}), colour);
  put(list, MeshKind::Sphere, glm::scale(glm::translate(body, {0, 1.67f, 0}), glm::vec3(0.3f)),
      kSkin);
  put(list, MeshKind::Sphere,
      glm::scale(glm::translate(body, {0, 1.76f, 0.01f}), {0.34f, 0.16f, 0.36f}), kHardHat);
}

}  // namespace gy::render
