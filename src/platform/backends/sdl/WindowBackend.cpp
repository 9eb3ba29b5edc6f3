/*
 * Opens an SDL window with an OpenGL 3.3 core context, then polls events, draws frames, takes
 * screenshots and gathers timings on it. CreateWindowBackend hands the backend out once Open has
 * succeeded, and then installs the web address and clipboard hooks. PollInput gives its events to
 * HandleSdlEvent and keeps the key state behind WindowKeys, which is shared by the whole process.
 * Render must have run once before Screenshot or LastFrameStats has anything to give. The
 * destructor also cleans up after an Open that stopped halfway.
 */
#include "platform/WindowBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Clipboard.h"
#include "platform/backends/sdl/ClipboardSdl.h"
#include "platform/backends/sdl/SdlInput.h"
#include "platform/backends/sdl/WebAddressSdl.h"
#include "platform/input/Input.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiDrawer.h"

namespace kestrin {

namespace {

// Held keys stay until released; pressed ones are those that went down since the last NewFrame. A
// key tapped and released within one poll is in pressed but no longer in held.
struct KeyState {
  std::set<int> held, pressed;
};
KeyState& Keys() {
  static KeyState k;
  return k;
}

// Letters, digits and space keep SDL's own code, so 'a' is 97. Keys without a mapping give -1,
// which PollInput skips.
int KeyOf(SDL_Keycode code) {
  if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') || code == ' ') return static_cast<int>(code);
  switch (code) {
    case SDLK_LEFT:
      return KeyLeft;
    case SDLK_RIGHT:
      return KeyRight;
    case SDLK_UP:
      return KeyUp;
    case SDLK_DOWN:
      return KeyDown;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return KeyShift;
    case SDLK_ESCAPE:
      return KeyEscape;
    case SDLK_PAGEUP:
      return KeyPageUp;
    case SDLK_PAGEDOWN:
      return KeyPageDown;
    case SDLK_TAB:
      return KeyTab;
    default:
      return -1;
  }
}

class SdlWindowBackend : public FrameBackend {
 public:
  ~SdlWindowBackend() override {
    LogFrameTimes();
    if (context) {
      // Deleting GL objects acts on the current context, so this one is made current first.
      SDL_GL_MakeCurrent(window, context);
      if (uiReady) UiDrawer::Shutdown();
      renderer.reset();  // GL objects go while their context still exists
      SDL_GL_DeleteContext(context);
    }
    if (audioOpened) Audio::Shutdown();
    if (window) SDL_DestroyWindow(window);
    // What was copied stays readable in the process once SDL is gone.
    const std::string copied = Clipboard::Text();
    // The callbacks call into SDL, so they are dropped before SDL_Quit, after the text has been
    // read.
    Clipboard::SetBackend({}, {});
    Clipboard::SetText(copied);
    SDL_Quit();
  }

  // Stops at the first failure with the reason in error and leaves what was already created to the
  // destructor. A UI or audio that fails to start does not stop the window from opening.
  bool Open(const WindowOptions& options, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("no display (") + SDL_GetError() + ")";
      return false;
    }
    // Without a display SDL may fall back to a driver that shows nothing (offscreen, dummy);
    // a player would face a game running where nobody can see it. Only a driver asked for by
    // name (SDL_VIDEODRIVER) may be one of those.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
      error = "no display (only SDL's " + driver + " video driver is available)";
      return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Stops SDL from turning mouse events into touches and touches into mouse events, so one
    // gesture is not reported twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      error = std::string("cannot create a window (") + SDL_GetError() + ")";
      return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
      error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
      return false;
    }
    SDL_GL_MakeCurrent(window, context);
    // The version is ten times the major number plus the minor: 3.3 is 33, and 21 is reported as
    // 2.1.
    if (epoxy_gl_version() < 33) {
      error = "the display offers OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10) + ", the game needs 3.3";
      return false;
    }
    // Pace by the display where it can; otherwise the frame loop sleeps to 60 frames a second.
    vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    renderer = std::make_unique<GlRenderer>();
    std::string glError;
    if (!renderer->Init(glError)) {
      error = "the renderer cannot start: " + glError;
      return false;
    }
    Log::Message(std::string("Window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)) + (vsync ? ", vsync." : ", no vsync."));
    uiReady = UiDrawer::Init();
    audioOpened = Audio::UseSdlMixer();
    // Input needs a screen size before the first events are converted, without waiting for a
    // resize.
    UpdateScreen();
    return true;
  }

  // Drains the whole queue even after a quit request, and returns false when the window should
  // close.
  bool PollInput() override {
    SDL_Event e;
    bool open = true;
    WindowKeys::NewFrame();
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) open = false;
      // Repeats are left out of WindowKeys but still reach HandleSdlEvent below.
      if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.repeat) {
        int key = KeyOf(e.key.keysym.sym);
        if (key >= 0) WindowKeys::Set(key, e.type == SDL_KEYDOWN);
      }
      // The key-up may go to another window, which would leave the key held here.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) WindowKeys::Reset();
      // The new size is set before later events in the queue are handled, so their positions are
      // converted with it.
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
        UpdateScreen();
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
      HandleSdlEvent(e);
    }
    return open;
  }

  void Render(World& world) override {
    auto start = Clock::now();
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    SDL_GetWindowSize(window, &ww, &wh);
    renderer->Render(world, dw, dh);
    if (uiReady) {
      renderer->BindSceneTarget();
      // The UI is laid out in window points and told the pixels per point: 1600 pixels over 800
      // points gives 2.
      UiDrawer::Draw(ww, wh, ww > 0 ? static_cast<float>(dw) / ww : 1.0f);
    }
    renderer->Present(dw, dh);
    SDL_GL_SwapWindow(window);
    rendered = true;
    auto end = Clock::now();
    renderTimes.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    // The first frame has no earlier end to measure from, so frameTimes is one shorter than
    // renderTimes.
    if (lastFrameEnd) frameTimes.push_back(std::chrono::duration<double, std::milli>(end - *lastFrameEnd).count());
    lastFrameEnd = end;
    lastSize = {dw, dh};
  }

  bool Screenshot(const std::string& path, std::string& error) override {
    if (!rendered) {
      error = "no frame has been drawn yet to write to " + path;
      return false;
    }
    int w = 0, h = 0;
    auto pixels = renderer->ReadPixels(w, h);
    if (pixels.empty()) {
      error = "the frame could not be read back to write to " + path;
      return false;
    }
    if (!WritePngRgba(path, w, h, pixels, error)) return false;
    Log::Message("Window: screenshot " + std::to_string(w) + " x " + std::to_string(h) + " written to " + path + ".");
    return true;
  }

  // True when SDL accepted either adaptive sync (-1), tried first, or plain sync (1).
  bool PacesItself() const override { return vsync; }
  // Returns false and leaves out untouched until a frame has been rendered.
  bool LastFrameStats(GlFrameStats& out) const override {
    if (!rendered) return false;
    out = renderer->Stats();
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;

  // Takes a copy because nth_element reorders it. An even count gives the upper middle value: 4,
  // 1, 3, 2 gives 3.
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  }
  // The figures a person tuning the renderer wants: whole frames and the drawing alone.
  void LogFrameTimes() {
    // This return also covers a failed Open, where renderer may still be null.
    if (frameTimes.empty()) return;
    char text[480];
    const GlFrameStats& s = renderer->Stats();
    std::snprintf(text, sizeof text,
                  "Window: %zu frames at %d x %d (%s quality, the scene at %d x %d), median frame %.1f ms, median "
                  "drawing %.1f ms (last frame: %d draw calls, %lld triangles, %d trees, %d of them plain, %d grass "
                  "tufts, %d meshes).",
                  frameTimes.size() + 1, lastSize.first, lastSize.second, QualityName(RenderSettings::Quality()),
                  s.width, s.height, Median(frameTimes), Median(renderTimes), s.drawCalls, s.triangles, s.trees,
                  s.plainTrees, s.grass, s.meshes);
    Log::Message(text);
  }

  void UpdateScreen() {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    float dpi = 0;
    // This is the diagonal DPI; 0 stands for a display that does not report one.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) != 0) dpi = 0;
    Input::SetScreen(dw, dh, dpi);
  }

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlRenderer> renderer;
  bool vsync = false;
  bool uiReady = false;
  bool audioOpened = false;
  bool rendered = false;
  std::vector<double> frameTimes, renderTimes;
  std::optional<Clock::time_point> lastFrameEnd;
  std::pair<int, int> lastSize{0, 0};
};

}  // namespace

bool WindowKeys::Held(int key) { return Keys().held.count(key) > 0; }
bool WindowKeys::Pressed(int key) { return Keys().pressed.count(key) > 0; }
void WindowKeys::Set(int key, bool down) {
  if (down) {
    // insert reports whether the key was new, so a second down without a release does not count as
    // another press.
    if (Keys().held.insert(key).second) Keys().pressed.insert(key);
  } else {
    Keys().held.erase(key);
  }
}
void WindowKeys::NewFrame() { Keys().pressed.clear(); }
void WindowKeys::Reset() { Keys() = KeyState{}; }

std::unique_ptr<FrameBackend> CreateWindowBackend(const WindowOptions& options, std::string& error) {
  auto backend = std::make_unique<SdlWindowBackend>();
  // Returning here destroys the backend, and its destructor releases whatever Open had created.
  if (!backend->Open(options, error)) return nullptr;
  UseSdlWebAddresses();
  UseSdlClipboard();
  return backend;
}

}  // namespace kestrin
