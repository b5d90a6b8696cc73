// SPDX-License-Identifier: MIT
#include "x11_server.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ts::testing_gfx {
namespace {

// The window's display and X window, once the server has caught up with every request made
// so far; false when the window is not on X.
bool OnX(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  XSync(*display, False);
  return true;
}

}  // namespace

Place OnServer(SDL_Window* window) {
  Place p;
  Display* d = nullptr;
  Window w = 0;
  if (!OnX(window, &d, &w)) return p;
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
  p.w = a.width;
  p.h = a.height;
  return p;
}

std::vector<std::uint32_t> IconOnServer(SDL_Window* window) {
  std::vector<std::uint32_t> icon;
  Display* d = nullptr;
  Window w = 0;
  if (!OnX(window, &d, &w)) return icon;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
      data && format == 32) {
    // Format 32 comes as longs, whatever their width.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    icon.assign(values, values + count);
  }
  if (data) XFree(data);
  return icon;
}

}  // namespace ts::testing_gfx
