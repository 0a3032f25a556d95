// Trigger overlaps, contacts and their events.

#include <algorithm>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/internal.hpp"
#include "platform/physics/rigid_body.hpp"

namespace gy {

using physics_detail::ColliderSlot;
using physics_detail::Event;
using physics_detail::EventKind;
using physics_detail::Pair;

namespace {

// A function object, not a function's address, so that the sort inlines the comparison.
constexpr auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };

void notify(EventKind kind, Node& node, Collider& other) {
  const NodeRef alive(&node);
  for (std::size_t i = 0; i < node.components().size(); ++i) {
    // A callback may hide the node: the rest of its components hear nothing more.
    if (!alive || !node.activeInHierarchy()) return;
    Component& c = *node.components()[i];
    switch (kind) {
      case EventKind::TriggerEnter:
        c.onTriggerEnter(other);
        break;
      case EventKind::TriggerStay:
        c.onTriggerStay(other);
        break;
      case EventKind::TriggerExit:
        c.onTriggerExit(other);
        break;
      case EventKind::ContactBegin:
        c.onContactBegin(other);
        break;
      case EventKind::ContactEnd:
        c.onContactEnd(other);
        break;
    }
  }
}

// One side of a pair: the collider's node, then its body's node when that is another node.
void notifySide(EventKind kind, Collider& self, const NodeRef& body, Collider& other) {
  Node& own = self.node();
  notify(kind, own, other);
  if (Node* b = body.get(); b && b != &own) notify(kind, *b, other);
}

}  // namespace

// Whether the collider is still switched on under the record the pair was made with.
bool PhysicsWorld::Impl::stillOn(const Collider& c, std::uint64_t seq) {
  return c.slot_ && c.slot_->seq == seq;
}

Pair PhysicsWorld::Impl::makePair(const ColliderSlot& x, const ColliderSlot& y) {
  const ColliderSlot& a = x.order < y.order ? x : y;
  const ColliderSlot& b = x.order < y.order ? y : x;
  Pair p;
  p.key = {a.order, b.order, a.seq, b.seq};
  p.a = a.handle;
  p.b = b.handle;
  if (a.owner) p.bodyA = NodeRef(&a.owner->rigid->node());
  if (b.owner) p.bodyB = NodeRef(&b.owner->rigid->node());
  return p;
}

// [SECTION] Box2D callbacks

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
  ColliderSlot* x = slotOf(contact->GetFixtureA());
  ColliderSlot* y = slotOf(contact->GetFixtureB());
  if (!x || !y || x == y) return;
  Pair pair = makePair(*x, *y);
  Touch& t = touching[pair.key];
  if (t.count++ == 0) {
    t.pair = std::move(pair);
    t.x = x;
    t.y = y;
  }
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  ColliderSlot* x = slotOf(contact->GetFixtureA());
  ColliderSlot* y = slotOf(contact->GetFixtureB());
  if (!x || !y || x == y) return;
  auto it = touching.find(makePair(*x, *y).key);
  if (it != touching.end() && --it->second.count <= 0) touching.erase(it);
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  // Triggers are our own bookkeeping: they take no part in Box2D's contacts.
  if (fa->IsSensor() || fb->IsSensor()) return false;
  const BodySlot* a = slotOf(fa->GetBody());
  const BodySlot* b = slotOf(fb->GetBody());
  if (a && b) {
    // A part stacked on a truck rides along; it does not shove its carrier.
    const Node& na = a->rigid->node();
    const Node& nb = b->rigid->node();
    if (na.isDescendantOf(nb) || nb.isDescendantOf(na)) return false;
  }
  return true;
}

bool PhysicsWorld::Impl::ReportFixture(b2Fixture* fixture) {
  found.push_back(fixture);
  return true;
}

// [SECTION] Events

namespace {
// prev and now sorted by key: the pairs only in prev, only in now, and in both (as in now).
void diff(const std::vector<Pair>& prev, const std::vector<Pair>& now, std::vector<Pair>& gone,
          std::vector<Pair>& added, std::vector<Pair>& kept) {
  std::size_t i = 0, j = 0;
  while (i < prev.size() || j < now.size()) {
    if (j == now.size() || (i < prev.size() && prev[i].key < now[j].key)) {
      gone.push_back(prev[i++]);
    } else if (i == prev.size() || now[j].key < prev[i].key) {
      added.push_back(now[j++]);
    } else {
      kept.push_back(now[j++]);
      ++i;
    }
  }
}
}  // namespace

bool PhysicsWorld::Impl::movedNow(const ColliderSlot& c) const {
  return c.movedStep == steps || (c.owner && c.owner->movedStep == steps);
}

void PhysicsWorld::Impl::testOverlap(const ColliderSlot& o, physics_detail::OverlapTest& test) {
  test.overlap =
      b2TestOverlap(test.mine->GetShape(), 0, test.other->GetShape(), 0,
                    test.mine->GetBody()->GetTransform(), test.other->GetBody()->GetTransform());
  test.otherCollider = o.handle;
  test.otherSeq = o.seq;
  test.otherBuild = o.build;
}

// A trigger that moved (or whose fixtures were rebuilt): what its fixtures reach through the
// broad phase, every pair tested again.
void PhysicsWorld::Impl::testMovedTrigger(ColliderSlot& t) {
  tests.clear();
  for (b2Fixture* f : t.fixtures) {
    found.clear();
    world.QueryAABB(this, f->GetAABB(0));
    for (b2Fixture* g : found) {
      ColliderSlot* o = slotOf(g);
      if (!o || o == &t || g->GetBody() == f->GetBody()) continue;
      if (!t.owner && !o->owner) continue;  // two static colliders never meet
      physics_detail::OverlapTest test{f, g, false, {}, 0, 0};
      testOverlap(*o, test);
      tests.push_back(test);
    }
  }
  std::sort(tests.begin(), tests.end());
}

// A trigger that stayed put: its tests against what stayed put too keep their answers; what
// moved this step is tested where its bounds meet the trigger's. Shapes that overlap have
// overlapping bounds, so no pair that touches is missed.
void PhysicsWorld::Impl::testStillTrigger(ColliderSlot& t) {
  tests.clear();
  for (const physics_detail::OverlapTest& last : t.tests) {
    const auto* other = static_cast<const Collider*>(last.otherCollider.get());
    const ColliderSlot* o = other ? other->slot_.get() : nullptr;
    if (!o || o->seq != last.otherSeq || o->build != last.otherBuild || !o->built || movedNow(*o))
      continue;
    tests.push_back(last);
  }
  for (b2Fixture* f : t.fixtures) {
    const b2AABB& bounds = f->GetAABB(0);
    for (const MovedFixture& m : movedFixtures) {
      if (!b2TestOverlap(bounds, m.bounds) || m.fixture->GetBody() == f->GetBody()) continue;
      if (!t.owner && !m.slot->owner) continue;
      physics_detail::OverlapTest test{f, m.fixture, false, {}, 0, 0};
      testOverlap(*m.slot, test);
      tests.push_back(test);
    }
  }
  std::sort(tests.begin(), tests.end());
}

std::vector<Event> PhysicsWorld::Impl::collectEvents() {
  // Overlaps of every trigger, tested shape against shape. A trigger that moved asks the broad
  // phase what it reaches; one that stayed put only looks at what moved.
  movedFixtures.clear();
  for (auto& slot : colliders)
    if (slot && slot->built && movedNow(*slot))
      for (const b2Fixture* g : slot->fixtures)
        movedFixtures.push_back({slot.get(), g, g->GetAABB(0)});
  std::vector<Pair> overlaps;
  for (auto& slot : colliders) {
    if (!slot) continue;
    ColliderSlot& t = *slot;
    if (!t.built || !t.trigger) {
      t.tests.clear();
      continue;
    }
    if (movedNow(t))
      testMovedTrigger(t);
    else
      testStillTrigger(t);
    for (const physics_detail::OverlapTest& test : tests) {
      if (!test.overlap) continue;
      ColliderSlot& o = *slotOf(test.other);
      overlaps.push_back(makePair(t, o));
      t.collider->pairedStep_.value = o.collider->pairedStep_.value = steps;
    }
    t.tests.swap(tests);
  }
  std::sort(overlaps.begin(), overlaps.end(), byKey);
  overlaps.erase(std::unique(overlaps.begin(), overlaps.end(),
                             [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                 overlaps.end());

  std::vector<Pair> contacts;
  contacts.reserve(touching.size());
  for (const auto& [key, t] : touching) {
    contacts.push_back(t.pair);
    t.x->collider->pairedStep_.value = t.y->collider->pairedStep_.value = steps;
  }

  std::vector<Pair> exits, enters, stays, ends, begins, keptContacts;
  diff(triggerPairs, overlaps, exits, enters, stays);
  diff(contactPairs, contacts, ends, begins, keptContacts);
  triggerPairs = std::move(overlaps);
  contactPairs = std::move(contacts);

  std::vector<Event> events;
  events.reserve(exits.size() + ends.size() + enters.size() + begins.size() + stays.size());
  for (const Pair& p : exits)
    events.push_back({EventKind::TriggerExit, p});
  for (const Pair& p : ends)
    events.push_back({EventKind::ContactEnd, p});
  for (const Pair& p : enters)
    events.push_back({EventKind::TriggerEnter, p});
  for (const Pair& p : begins)
    events.push_back({EventKind::ContactBegin, p});
  for (const Pair& p : stays)
    events.push_back({EventKind::TriggerStay, p});
  return events;
}

void PhysicsWorld::Impl::deliver(const std::vector<Event>& events) {
  // The list is a snapshot: callbacks may switch colliders off or hide nodes as it runs.
  for (const Event& e : events) {
    auto* a = static_cast<Collider*>(e.pair.a.get());
    auto* b = static_cast<Collider*>(e.pair.b.get());
    if (!a || !b) continue;  // destroyed since
    if (e.kind == EventKind::TriggerStay &&
        (!stillOn(*a, e.pair.key.seqA) || !stillOn(*b, e.pair.key.seqB)))
      continue;
    notifySide(e.kind, *a, e.pair.bodyA, *b);
    notifySide(e.kind, *b, e.pair.bodyB, *a);
  }
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
  Impl& w = *impl_;
  removeCollider(c);
  // A closing scene tells no one; a collider in no pair of the last step has nothing to end.
  if (c.scene().isClosing() || c.pairedStep_.value != w.steps) return;
  std::vector<Event> events;
  auto extract = [&](std::vector<Pair>& pairs, EventKind kind) {
    std::erase_if(pairs, [&](const Pair& p) {
      if (p.a.get() != &c && p.b.get() != &c) return false;
      events.push_back({kind, p});
      return true;
    });
  };
  extract(w.triggerPairs, EventKind::TriggerExit);
  extract(w.contactPairs, EventKind::ContactEnd);
  w.deliver(events);
}

}  // namespace gy
