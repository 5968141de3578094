// The city's vehicles and its statue, modelled from boxes and spikes about
// their own origin. Vehicles face +x, wheels on y = 0.
#pragma once

#include "tools/assetgen/models/geometry.h"

namespace models {

enum class Body { Saloon, Taxi, Bus, Convertible, Police };
MeshBuilder vehicle(const std::string& name, const std::string& material, Body body);

// A crouching winged gargoyle on a pedestal, standing on y = 0 at base.
MeshBuilder gargoyle(const std::string& name, const std::string& material, Vec3 base);

}  // namespace models
