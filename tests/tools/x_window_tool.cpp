// A small X client for the window check (window_check.sh), doing what a person's desktop
// would: look at a window's content and close it.
//   x_window_tool close WINDOW           asks the window to close (WM_DELETE_WINDOW), as a
//                                        window manager's close button does
//   x_window_tool compare WINDOW PICTURE [GOT.png]
//                                        takes the window's content from the X server and
//                                        checks it is PICTURE (a composed picture at 1x) as
//                                        the window must show it: each pixel a block of whole
//                                        numbers, centred, on the border colour of the
//                                        picture's first corner outside. Exit 0 when every
//                                        pixel matches; 1 with the first difference, and
//                                        the window's content written to GOT.png.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/png_file.h"
#include "frontend/window_scale.h"

namespace {

using tarvic::frontend::Picture;
using tarvic::frontend::Rgb;

int close_window(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
  return 0;
}

bool grab(Display* d, Window w, Picture& out) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return false;
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return false;
  out.resize(a.width, a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      out.row(y)[x] = static_cast<Rgb>(p & 0xFFFFFF);
    }
  }
  XDestroyImage(img);
  return true;
}

// The picture as the window must show it in an area of the window's size.
Picture expected_window(const Picture& pic, int w, int h, Rgb border) {
  const auto pl =
      tarvic::frontend::place_picture(pic.width, pic.height, pic.pixel_w, pic.pixel_h, w, h);
  Picture out;
  out.resize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int px = x - pl.x, py = y - pl.y;
      const bool inside = px >= 0 && py >= 0 && px < pl.w && py < pl.h;
      out.row(y)[x] = inside ? pic.at(px / pl.scale_x, py / pl.scale_y) : border;
    }
  }
  return out;
}

int compare(Display* d, Window w, const std::string& picture_file, const std::string& got_file) {
  auto pic = tarvic::frontend::read_png(picture_file);
  if (!pic) {
    std::fprintf(stderr, "x_window_tool: cannot read %s\n", picture_file.c_str());
    return 2;
  }
  Picture got;
  if (!grab(d, w, got)) {
    std::fprintf(stderr, "x_window_tool: cannot read window 0x%lx\n", w);
    return 2;
  }
  // The border is what the window shows at its corner (the picture never reaches it).
  const Picture want = expected_window(*pic, got.width, got.height, got.at(0, 0));
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      if (got.at(x, y) != want.at(x, y)) {
        std::string error;
        if (!got_file.empty()) tarvic::frontend::write_png(got, got_file, error);
        std::fprintf(stderr,
                     "x_window_tool: the window (%dx%d) differs at (%d, %d): %06X, want %06X%s%s\n",
                     got.width, got.height, x, y, got.at(x, y), want.at(x, y),
                     got_file.empty() ? "" : "; written to ", got_file.c_str());
        return 1;
      }
    }
  }
  std::printf("x_window_tool: %dx%d window matches the %dx%d picture\n", got.width, got.height,
              pic->width, pic->height);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x_window_tool close|compare WINDOW [PICTURE [GOT.png]]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "x_window_tool: no display\n");
    return 2;
  }
  const Window w = std::strtoul(argv[2], nullptr, 0);
  const std::string cmd = argv[1];
  int rc = 2;
  if (cmd == "close") rc = close_window(d, w);
  if (cmd == "compare" && argc >= 4) rc = compare(d, w, argv[3], argc >= 5 ? argv[4] : "");
  XCloseDisplay(d);
  return rc;
}
