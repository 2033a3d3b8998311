// The image is an ELF shared object: written to an anonymous memory file
// and opened from there.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "platform/binding/binding.h"

const VdiOps* BindDriverImage(const std::uint8_t* image, std::size_t size, const VdiHost* host, void*& handle) {
  handle = nullptr;
  const int fd = memfd_create("vdi", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = write(fd, image + done, size - done);
    if (wrote <= 0) {
      close(fd);
      return nullptr;
    }
    done += static_cast<std::size_t>(wrote);
  }
  // The loader knows loaded objects by their path: each binding opens the
  // image under a descriptor number of its own, so that an image can never
  // be taken for one bound before at the same number.
  static int bindings = 0;
  const int unique = fcntl(fd, F_DUPFD_CLOEXEC, 100 + bindings++ % 800);
  close(fd);
  if (unique < 0) return nullptr;
  const std::string path = "/proc/self/fd/" + std::to_string(unique);
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  close(unique);
  if (!module) return nullptr;
  auto bind = reinterpret_cast<VdiBindFunction>(dlsym(module, VDI_BIND_SYMBOL));
  const VdiOps* ops = bind ? bind(host) : nullptr;
  if (!ops) {
    dlclose(module);
    return nullptr;
  }
  handle = module;
  return ops;
}

void UnbindDriverImage(void* handle) {
  if (handle) dlclose(handle);
}
