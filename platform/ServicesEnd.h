// Work a layer does at the end of the services while every part of them still stands: a part that saves or
// reports as it ends (the camera's live profile) registers it here. Each program calls EndServices before its
// services go, with them still installed; a test's services are ended the same way.
#pragma once

#include <functional>

namespace plat {

// Registers Work with the services in force.
void AtServicesEnd(std::function<void()> work);
// Runs the work registered with the services in force, the last registered first, each once; work registered
// meanwhile runs too.
void EndServices();

} // namespace plat
