// The test build's hook, wrapped as window.gearyard by web/test_hook.js: it reads the game, sets
// fields and saved keys with the scenario runner's checks and refusals, finds where to tap, and
// reports the frame figures. Only the test build of the page links it: the shipped page has no
// way to read or write the game from script.

#include <emscripten.h>

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "app/probe.hpp"
#include "app/selector.hpp"
#include "app/web/game.hpp"
#include "platform/core/node.hpp"
#include "platform/prefs/web/storage.hpp"
#include "platform/ui/graphic.hpp"

namespace {

std::string reply;  // the hook's last answer, read by the page before the next call

const char* answer(const nlohmann::json& j) {
  reply = j.dump();
  return reply.c_str();
}

const char* failure(const std::exception& e) {
  return answer(nlohmann::json{{"error", e.what()}});
}

gy::web::Game* playing() {
  gy::web::Game* g = gy::web::runningGame();
  return g && g->scene ? g : nullptr;
}

}  // namespace

extern "C" {

// A field as the scenario runner reads it ("#player.position", "#managepanel.active"), or
// "prefs.KEY" for a saved key; JSON.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_read(const char* path) {
  gy::web::Game* g = playing();
  if (!g) return "null";
  try {
    return answer(gy::readValue(*g->scene, *g->store, path));
  } catch (const std::exception& e) {
    return failure(e);
  }
}

// Writes a field as a scenario's "set" does, or "prefs.KEY" as its "prefs" does (committed with
// the next frame); "{}" or {"error": ...}.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_write(const char* path, const char* value) {
  gy::web::Game* g = playing();
  if (!g) return "null";
  try {
    gy::writeValue(*g->scene, *g->store, path, nlohmann::json::parse(value));
    return "{}";
  } catch (const std::exception& e) {
    return failure(e);
  }
}

// The centre of an overlay element (the first drawable of the selected node) as [x, y] CSS
// pixels on the canvas, where a finger taps it; null when it shows nothing to tap.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_point(const char* selector) {
  gy::web::Game* g = playing();
  if (!g) return "null";
  try {
    const gy::Node& node = gy::nodeOf(gy::resolveSelector(*g->scene, selector));
    const auto* graphic = node.getComponent<gy::Graphic>();
    if (!graphic || !node.activeInHierarchy()) return answer(nullptr);
    const gy::ScreenRect r = graphic->screenRect();
    const glm::vec2 at = g->page->toCss((r.min + r.max) * 0.5f);
    return answer(nlohmann::json::array({at.x, at.y}));
  } catch (const std::exception& e) {
    return failure(e);
  }
}

// What the engine computes for the probe's fixed scene (app/probe.hpp), for the browser test to
// hold against the desktop build's `gearyard probe`.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_probe() {
  try {
    reply = gy::engineProbe();
    return reply.c_str();
  } catch (const std::exception& e) {
    return failure(e);
  }
}

// {"frames", "firstFrameAt" (ms after the page began loading), "frameMs" (a frame's update and
// drawing, smoothed), "workTotalMs" (all frames' summed), "worstMs" (the longest since the last
// call), "savesSynced"}.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_stats() {
  gy::web::Game* g = gy::web::runningGame();
  if (!g) return "null";
  const double worst = g->worstMs;
  g->worstMs = 0.0;
  return answer(nlohmann::json{{"frames", g->frames},
                               {"firstFrameAt", g->firstFrameAt},
                               {"frameMs", g->workMs},
                               {"workTotalMs", g->workTotalMs},
                               {"worstMs", worst},
                               {"savesSynced", gy::web::savesSynced()}});
}

}  // extern "C"
