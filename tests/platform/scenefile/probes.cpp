/*
 * Binds the strings the scene file tests use as field names to members of the probe components,
 * and enters the four types in a registry. The strings are looked up at run time, so a changed
 * name still compiles and then fails in the tests.
 */
#include "probes.hpp"

namespace gy::test {

void Gauge::describe(TypeBuilder<Gauge>& t) {
  t.field("on", &Gauge::on)
      .field("count", &Gauge::count)
      .field("level", &Gauge::level)
      .field("label", &Gauge::label)
      .field("offset", &Gauge::offset)
      .field("turn", &Gauge::turn)
      .field("steps", &Gauge::steps)
      .field("points", &Gauge::points);
}

void Marker::describe(TypeBuilder<Marker>& t) {
  t.field("id", &Marker::id);
}

void Lamp::describe(TypeBuilder<Lamp>& t) {
  t.field("glow", &Lamp::glow);
}

void Linker::describe(TypeBuilder<Linker>& t) {
  t.field("target", &Linker::target)
      .field("model", &Linker::model)
      .field("gauge", &Linker::gauge)
      .field("marker", &Linker::marker)
      .field("route", &Linker::route)
      .field("gauges", &Linker::gauges);
}

// The value tests call this on a new scene's registry before adding any probe component.
void registerProbeTypes(TypeRegistry& types) {
  types.add<Gauge>();
  types.add<Marker>();
  types.add<Lamp>();
  types.add<Linker>();
}

}  // namespace gy::test
