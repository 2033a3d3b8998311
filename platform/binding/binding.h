// How a driver image read from its .VDI file becomes an operation table. The
// build chooses one way: the native build binds the image as a shared object
// (binding/module.cpp); a build without loadable modules takes the table of
// a driver linked into the program that the image names (binding/linked.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/driver_api.h"

// The table of the image, bound to Host; null when the image cannot be
// bound. Handle receives what UnbindDriverImage needs to release it.
const VdiOps* BindDriverImage(const std::uint8_t* image, std::size_t size, const VdiHost* host, void*& handle);
void UnbindDriverImage(void* handle);
