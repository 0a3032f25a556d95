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

bool byKey(const Pair& x, const Pair& y) {
  return x.key < y.key;
}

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

std::vector<Event> PhysicsWorld::Impl::collectEvents() {
  // Overlaps of every trigger, found through the broad phase and tested shape against shape.
  // A test between two fixtures of which neither has moved since the last step keeps its answer.
  auto movedNow = [this](const ColliderSlot& c) {
    return c.movedStep == steps || (c.owner && c.owner->movedStep == steps);
  };
  std::vector<Pair> overlaps;
  std::vector<physics_detail::OverlapTest> tests;
  for (auto& slot : colliders) {
    if (!slot) continue;
    ColliderSlot& t = *slot;
    if (!t.built || !t.trigger) {
      t.tests.clear();
      continue;
    }
    const bool triggerMoved = movedNow(t);
    tests.clear();
    for (b2Fixture* f : t.fixtures) {
      found.clear();
      world.QueryAABB(this, f->GetAABB(0));
      for (b2Fixture* g : found) {
        ColliderSlot* o = slotOf(g);
        if (!o || o == &t || g->GetBody() == f->GetBody()) continue;
        if (!t.owner && !o->owner) continue;  // two static colliders never meet
        physics_detail::OverlapTest test{f, g, false};
        const auto last = std::lower_bound(t.tests.begin(), t.tests.end(), test);
        if (!triggerMoved && !movedNow(*o) && last != t.tests.end() && *last == test)
          test.overlap = last->overlap;
        else
          test.overlap = b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0,
                                       f->GetBody()->GetTransform(), g->GetBody()->GetTransform());
        tests.push_back(test);
        if (!test.overlap) continue;
        overlaps.push_back(makePair(t, *o));
        t.collider->pairedStep_.value = o->collider->pairedStep_.value = steps;
      }
    }
    std::sort(tests.begin(), tests.end());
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
