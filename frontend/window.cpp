/*
 * Shows the machine's screen in an SDL window and turns the window's events into PC keys.
 * open_window starts SDL, sizes the window from a first composed picture and hands window and
 * renderer to WindowFrontend. There present, pull_keys and idle drain SDL's event queue through
 * handle, which gathers keys in pending_ until pull_keys takes them. draw composes the machine's
 * display signals, uploads them to a texture and presents it. next_frame_ paces this: draw moves
 * it to the next 1/60 s step, and events that need a repaint set it back to now.
 */
#include "frontend/window.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "frontend/compose.h"
#include "frontend/host_library.h"
#include "frontend/png_file.h"
#include "frontend/window_keys.h"
#include "frontend/window_scale.h"
#include "platform/host_signals.h"

namespace tarvic::frontend {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);
// The start-up window: the picture as large as fits this, with a margin of border around.
constexpr int kFirstAreaW = 1024, kFirstAreaH = 768, kMarginDivisor = 16;

// One deleter serves all the SDL handles; the char overload is for strings SDL allocates, such as
// clipboard text, which must go back through SDL_free.
struct SdlDeleter {
  void operator()(SDL_Window* w) const { sdl().SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { sdl().SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { sdl().SDL_DestroyTexture(t); }
  void operator()(char* s) const { sdl().SDL_free(s); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// The first name tarvic-NNNN.png not yet taken in the current folder.
std::string next_screenshot_name() {
  char name[32];
  for (int n = 1; n <= 9999; ++n) {
    std::snprintf(name, sizeof name, "tarvic-%04d.png", n);
    std::error_code ec;
    // A failed lookup reads as "not there" and the name is used; with all 9999 taken the last one
    // is returned again.
    if (!std::filesystem::exists(name, ec)) return name;
  }
  return "tarvic-9999.png";
}

// Owns the window, renderer and texture but only refers to the machine, which must outlive it.
class WindowFrontend final : public Frontend {
 public:
  WindowFrontend(const platform::Machine& m, SdlPtr<SDL_Window> w, SdlPtr<SDL_Renderer> r,
                 WindowEventHook hook)
      : machine_(m), window_(std::move(w)), renderer_(std::move(r)), hook_(std::move(hook)) {
    // Must be set before draw, which counts frames from it.
    start_ = Clock::now();
    sdl().SDL_StartTextInput();
    draw();
  }
  ~WindowFrontend() override {
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order. Left to the members' own destructors, they would go only after SDL's video had been
    // shut down.
    texture_.reset();
    renderer_.reset();
    window_.reset();
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void present(const platform::Machine&) override {
    pump();
    // However often the interpreter calls, a frame is drawn at most once per 1/60 s step unless an
    // event asks for a redraw.
    if (Clock::now() >= next_frame_) draw();
  }

  void pull_keys(std::vector<platform::HostKey>& keys) override {
    pump();
    keys.insert(keys.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }

  bool has_keyboard() const override { return !closed_; }

  // Waits for events until the tick is due, drawing the frames that fall due meanwhile;
  // returns early once keys have come.
  void idle(Clock::time_point until) override {
    for (;;) {
      pump();
      if (!pending_.empty() || closed_) return;
      const auto now = Clock::now();
      if (now >= next_frame_) draw();
      if (now >= until) return;
      const auto wake = std::min(until, next_frame_);
      // Rounded down to whole milliseconds but never to 0, which would spin: 16.6 ms left waits
      // 16, and 0.4 ms left waits 1.
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
      SDL_Event e;
      // The wait takes the event off the queue, so it has to be handled here; the next pump will
      // not see it.
      if (sdl().SDL_WaitEventTimeout(&e, static_cast<int>(std::max<int64_t>(ms, 1)))) handle(e);
    }
  }

 private:
  void pump() {
    SDL_Event e;
    while (sdl().SDL_PollEvent(&e)) handle(e);
  }

  void handle(const SDL_Event& e) {
    if (hook_) hook_(e);
    switch (e.type) {
      case SDL_QUIT:
        close();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) close();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          next_frame_ = Clock::now();  // redraw at once
        }
        break;
      case SDL_KEYDOWN:
        key(e.key);
        break;
      case SDL_TEXTINPUT:
        // The text event carries no modifiers, so the current state is asked for. Ctrl or Alt
        // combinations are refused here because key_down has already delivered them.
        if (takes_text(sdl().SDL_GetModState())) text_keys(e.text.text, pending_);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_MIDDLE) paste(true);
        break;
      default:
        break;
    }
  }

  // The window's own shortcuts are tested first and return even on auto-repeat, so holding F12
  // takes one screenshot and sends no key. Repeats of other keys pass on as further key presses.
  void key(const SDL_KeyboardEvent& k) {
    const uint16_t mod = k.keysym.mod;
    const SDL_Keycode sym = k.keysym.sym;
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
      if (!k.repeat) toggle_full_screen();
      return;
    }
    if (sym == SDLK_F12) {
      if (!k.repeat) screenshot();
      return;
    }
    if (sym == SDLK_v && (mod & KMOD_CTRL) && (mod & KMOD_SHIFT)) {
      if (!k.repeat) paste(false);
      return;
    }
    if (auto pc = key_down(sym, mod)) pending_.push_back(*pc);
  }

  // SDL sends both a window close and a quit event when the last window is closed; closed_ makes
  // that a single request.
  void close() {
    if (closed_) return;
    closed_ = true;
    platform::request_termination();
  }

  void toggle_full_screen() {
    const bool full = sdl().SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl().SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    next_frame_ = Clock::now();
  }

  // The clipboard (or the primary selection) as typed keys.
  void paste(bool selection) {
    SdlPtr<char> text{selection ? sdl().SDL_GetPrimarySelectionText()
                                : sdl().SDL_GetClipboardText()};
    // With nothing selected, the middle button pastes the clipboard instead.
    if (selection && (!text || !*text)) text.reset(sdl().SDL_GetClipboardText());
    if (text) text_keys(text.get(), pending_);
  }

  // Composes a picture of its own at a fixed blink phase, so the file depends neither on the
  // moment within the blink nor on the window's size.
  void screenshot() {
    Picture p;
    compose(read_display_signals(machine_), kShownPhase, p);
    std::string error;
    const std::string name = next_screenshot_name();
    if (write_png(p, name, error)) {
      sdl().SDL_Log("tarvic: screenshot %s", name.c_str());
    } else {
      sdl().SDL_Log("%s", error.c_str());
    }
  }

  void draw() {
    const auto now = Clock::now();
    // Frames are counted from start_ rather than from the last draw, so delays do not add up and
    // missed frames are skipped: 40 ms after the start this is frame 2, and the next is due at
    // about 50 ms.
    const auto frame = static_cast<uint32_t>((now - start_) / kFrame);
    next_frame_ = start_ + (frame + 1) * kFrame;
    compose(read_display_signals(machine_), BlinkPhase{frame}, picture_);
    // A change of screen mode can change the picture's size, which a texture cannot follow. A
    // creation that failed is tried again on the next draw.
    if (!texture_ || picture_.width != texture_w_ || picture_.height != texture_h_) {
      texture_.reset(sdl().SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STREAMING, picture_.width,
                                             picture_.height));
      texture_w_ = picture_.width;
      texture_h_ = picture_.height;
    }
    int out_w = 0, out_h = 0;
    sdl().SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
    const Rgb b = picture_.border;
    // The whole output is cleared to the border colour first; the picture is then copied over its
    // middle.
    sdl().SDL_SetRenderDrawColor(renderer_.get(), b >> 16 & 0xFF, b >> 8 & 0xFF, b & 0xFF, 0xFF);
    sdl().SDL_RenderClear(renderer_.get());
    if (texture_) {
      sdl().SDL_UpdateTexture(texture_.get(), nullptr, picture_.pixels.data(),
                              picture_.width * static_cast<int>(sizeof(Rgb)));
      const Placement pl = place_picture(picture_.width, picture_.height, picture_.pixel_w,
                                         picture_.pixel_h, out_w, out_h);
      const SDL_Rect dst{pl.x, pl.y, pl.w, pl.h};
      sdl().SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dst);
    }
    sdl().SDL_RenderPresent(renderer_.get());
  }

  const platform::Machine& machine_;
  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> texture_;
  int texture_w_ = 0, texture_h_ = 0;
  WindowEventHook hook_;
  Picture picture_;
  std::vector<platform::HostKey> pending_;
  Clock::time_point start_, next_frame_;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<Frontend> open_window(const platform::Machine& m, const WindowEventHook& hook,
                                      std::string& error) {
  if (!display_in_environment()) {
    error = "tarvic: --display window needs a display (DISPLAY or WAYLAND_DISPLAY is not set)";
    return nullptr;
  }
  std::string why;
  if (!sdl_library(&why)) {
    error = "tarvic: cannot open a window: " + why;
    return nullptr;
  }
  // SIGTERM and SIGINT stay tarvic's own (platform/host_signals.h); nearest-pixel scaling.
  sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The hints are set before this call because SDL decides on its signal handlers while it starts.
  if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("tarvic: cannot open a window: ") + sdl().SDL_GetError();
    return nullptr;
  }
  Picture first;
  compose(read_display_signals(m), kShownPhase, first);
  const Placement pl = place_picture(first.width, first.height, first.pixel_w, first.pixel_h,
                                     kFirstAreaW, kFirstAreaH);
  // The margin goes on both sides: a picture 960 wide gets 60 on each, making the window 1080
  // wide.
  const int w = pl.w + 2 * (pl.w / kMarginDivisor), h = pl.h + 2 * (pl.h / kMarginDivisor);
  SdlPtr<SDL_Window> window{sdl().SDL_CreateWindow(
      "tarvic", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE)};
  SdlPtr<SDL_Renderer> renderer;
  if (window) renderer.reset(sdl().SDL_CreateRenderer(window.get(), -1, 0));
  // Catches both failures, as the renderer stays null when there is no window. The error text is
  // read before the clean-up, and both handles are released before the video subsystem ends.
  if (!renderer) {
    error = std::string("tarvic: cannot open a window: ") + sdl().SDL_GetError();
    renderer.reset();
    window.reset();
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  sdl().SDL_SetWindowMinimumSize(window.get(), 320, 200);
  return std::make_unique<WindowFrontend>(m, std::move(window), std::move(renderer), hook);
}

}  // namespace tarvic::frontend
