#include "probes.hpp"

namespace gy::test {

const TypeInfo& Gauge::staticType() {
  static const TypeInfo info = TypeBuilder<Gauge>("Gauge")
                                   .base<Component>()
                                   .field("on", &Gauge::on)
                                   .field("count", &Gauge::count)
                                   .field("level", &Gauge::level)
                                   .field("label", &Gauge::label)
                                   .field("offset", &Gauge::offset)
                                   .field("turn", &Gauge::turn)
                                   .field("steps", &Gauge::steps)
                                   .field("points", &Gauge::points);
  return info;
}

const TypeInfo& Marker::staticType() {
  static const TypeInfo info =
      TypeBuilder<Marker>("Marker").base<Component>().field("id", &Marker::id);
  return info;
}

const TypeInfo& Lamp::staticType() {
  static const TypeInfo info = TypeBuilder<Lamp>("Lamp").base<Marker>().field("glow", &Lamp::glow);
  return info;
}

const TypeInfo& Linker::staticType() {
  static const TypeInfo info = TypeBuilder<Linker>("Linker")
                                   .base<Component>()
                                   .field("target", &Linker::target)
                                   .field("model", &Linker::model)
                                   .field("gauge", &Linker::gauge)
                                   .field("marker", &Linker::marker)
                                   .field("route", &Linker::route)
                                   .field("gauges", &Linker::gauges);
  return info;
}

TypeRegistry probeTypes() {
  TypeRegistry types;
  types.add<Gauge>();
  types.add<Marker>();
  types.add<Lamp>();
  types.add<Linker>();
  return types;
}

}  // namespace gy::test
