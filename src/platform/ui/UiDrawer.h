#pragma once
// Draws the widget tree with Dear ImGui draw lists and DejaVu Sans. The window backend calls
// Init() once its OpenGL context exists, Draw() at the end of every frame (after the 3D scene)
// and Shutdown() before the context goes.
namespace kestrin {

struct ImDrawDataStats {
  int commandLists = 0;
  int vertices = 0;
  int drawCommands = 0;
  // Box around every vertex, screen pixels (all zero when nothing is drawn).
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class UiDrawer {
 public:
  // Creates the ImGui context, loads the font and the OpenGL 3.3 renderer. False (with a
  // warning in the engine log) when the renderer cannot start; Draw then does nothing.
  static bool Init();
  // Builds the font atlas on the CPU only: what tests and headless runs use to check layout
  // and draw lists without a GL context.
  static bool InitHeadless();
  // width/height: window size in screen points; framebufferScale: drawable pixels per point
  // (above 1 on high-DPI displays). The widgets are laid out on the drawable pixels, the same
  // the input adapter measures pointers in.
  static void Draw(int width, int height, float framebufferScale = 1.0f);
  static void Shutdown();
  static bool Initialized();

  // Builds this frame's draw lists without rendering them (headless), and what they hold.
  static ImDrawDataStats BuildFrame(int width, int height);
  // Path of the font in use, empty when ImGui's built-in font stands in.
  static const char* FontPath();
};

}  // namespace kestrin
