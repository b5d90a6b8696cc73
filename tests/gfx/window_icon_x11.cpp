// SPDX-License-Identifier: MIT
#include "window_icon_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ts::testing_gfx {

// Finds the X display and window behind an SDL window, waits for the server to catch up, then
// copies the icon property into a vector. Failure at any step leaves the vector empty.
std::vector<std::uint32_t> IconOnServer(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version and refuses the query if it is not filled in.
  SDL_VERSION(&info.version);
  std::vector<std::uint32_t> icon;
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return icon;
  Display* d = info.info.x11.display;
  XSync(d, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, info.info.x11.window, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20,
                         False, XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
      data && format == 32) {
    // Format 32 comes as longs, whatever their width.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    icon.assign(values, values + count);
  }
  if (data) XFree(data);
  return icon;
}

}  // namespace ts::testing_gfx
