// SPDX-License-Identifier: MIT
#include "window_placement_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace ts::testing_gfx {

Place OnServer(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  Place p;
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return p;
  Display* d = info.info.x11.display;
  XSync(d, False);
  XWindowAttributes a{};
  XGetWindowAttributes(d, info.info.x11.window, &a);
  Window child = 0;
  XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
  p.w = a.width;
  p.h = a.height;
  return p;
}

}  // namespace ts::testing_gfx
