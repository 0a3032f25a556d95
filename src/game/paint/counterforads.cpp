/*
 * Polls the channel counter each frame and does the whole finish in the first update that finds
 * the red share below the limit. Each component it touches is optional: a missing one is skipped
 * and the other steps still run.
 */
#include "game/paint/counterforads.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/node.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/paintkit/channel_counter.hpp"
#include "platform/paintkit/spin.hpp"

namespace gy {

void counterforads::describe(TypeBuilder<counterforads>& t) {
  t.field("p3DChannel", &counterforads::p3DChannel)
      .field("main", &counterforads::main)
      .field("main1", &counterforads::main1)
      .field("doorl", &counterforads::doorl)
      .field("doorr", &counterforads::doorr)
      .field("bonnet", &counterforads::bonnet);
}

namespace {
constexpr double kPainted = 0.63;
}

void counterforads::start() {
  if (!p3DChannel) p3DChannel = node().getComponent<ChannelCounter>();
}

void counterforads::update() {
  const ChannelCounter* counter = p3DChannel.get();
  if (!counter || !counter->redBelow(kPainted)) return;
  if (Spin* spin = node().getComponent<Spin>()) spin->setEnabled(false);
  // With `main1` empty the body keeps its material; front() on an empty vector would be undefined
  // behaviour.
  if (Renderer* body = node().getComponent<Renderer>(); body && !main1.empty())
    body->material = main1.front();
  // Makes the finish happen once: left enabled, the watcher would set the trigger again on each
  // later frame below the limit.
  setEnabled(false);
  for (const Ref<Renderer>& part : {doorl, doorr, bonnet})
    if (Renderer* r = part.get()) r->material = main;
  if (Animator* animator = node().getComponent<Animator>()) animator->setTrigger("end");
}

}  // namespace gy
