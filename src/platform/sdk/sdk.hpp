#pragma once
// The ads-and-analytics SDK seam. The game only ever sets the SDK up, once, at start-up; the
// shipped seam is a null SDK that talks to no network and records nothing beyond its own call
// count, so there is no key, account or identifier anywhere in the game.

#include "platform/core/component.hpp"
#include "platform/core/service.hpp"

namespace gy {

class AdsSdk : public Service {
 public:
  // Set-up; an SDK ignores every call after the first.
  virtual void setUp() = 0;
  virtual int setUpCalls() const = 0;
};

class NullAdsSdk final : public AdsSdk {
 public:
  void setUp() override { ++calls_; }
  int setUpCalls() const override { return calls_; }

 private:
  int calls_ = 0;
};

// The start-up component: sets the SDK up when it is made live, before any component starts.
class zembainit : public Component {
  GY_COMPONENT(zembainit, Component)

 public:
  void live() override;
};

void registerSdkTypes(TypeRegistry& types);

}  // namespace gy
