// The image names a driver linked into the program: the tag VdiLinkedTag,
// then the driver's name, ended by a zero byte or the end of the image.
#include <cstring>

#include "platform/binding/binding.h"
#include "platform/binding/linked.h"

const VdiOps* BindDriverImage(const std::uint8_t* image, std::size_t size, const VdiHost* host, void*& handle) {
  handle = nullptr;
  const std::size_t tag = std::strlen(VdiLinkedTag);
  if (!image || size <= tag || std::memcmp(image, VdiLinkedTag, tag) != 0) return nullptr;
  const char* name = reinterpret_cast<const char*>(image + tag);
  const std::size_t length = strnlen(name, size - tag);
  for (int i = 0; i < LinkedDriverCount; ++i) {
    const LinkedDriver& driver = LinkedDrivers[i];
    if (std::strlen(driver.Name) != length || std::memcmp(driver.Name, name, length) != 0) continue;
    return driver.Bind ? driver.Bind(host) : nullptr;
  }
  return nullptr;
}

void UnbindDriverImage(void*) {}
