// SPDX-License-Identifier: MIT
// Compiled into every executable of a sanitizer build (-DTS_SANITIZE=ON) and nowhere else:
// the options the sanitizers start with, so the test suite and a game started by hand behave
// alike, and the one interposed call that lets the leak checker tell the GL driver's memory
// from ours.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <initializer_list>

namespace {

// The GL libraries SDL opens and the driver they open in turn (Mesa's DRI or Gallium module);
// the driver's compiler and helpers are loaded beneath it and unloaded with it.
bool IsGlLibrary(const char* path) {
  if (!path) return false;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  for (const char* prefix : {"libGL.", "libGLX", "libEGL", "libOpenGL", "libGLES", "libgallium"})
    if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
  return std::strstr(name, "_dri.so") != nullptr;
}

}  // namespace

extern "C" {

// This runtime follows dynamic TLS by intercepting __tls_get_addr and misreads the blocks
// glibc 2.35 and later hand out; the leak checker then scans a bogus range and dies. Static
// TLS (ours) is still scanned; only the driver's dynamically loaded TLS is left out.
const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

// Whatever the driver still leaks while it is loaded is named in the suppression file; our
// own code has no entry there.
const char* __lsan_default_options() {
  return "suppressions=" TS_LSAN_SUPPRESSIONS;
}

// SDL unloads the GL library when video shuts down, and the driver goes with it. The leak
// checker runs at exit, when the driver's globals that still point at its allocations are no
// longer mapped and its code cannot be named, so every driver allocation would be reported as
// a leak of unknown origin. The GL libraries therefore stay loaded until the process ends;
// everything else is unloaded as asked.
int dlclose(void* handle) {
  using Close = int (*)(void*);
  static const Close real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && IsGlLibrary(map->l_name)) return 0;
  return real(handle);
}

}  // extern "C"
