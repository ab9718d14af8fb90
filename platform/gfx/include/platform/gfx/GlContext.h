#pragma once
// An OpenGL 4.5 core context the device renders with: headless (EGL surfaceless, Mesa's software
// rasteriser) for tests and tools, or the game window's.
#include <memory>
#include <string>

namespace gfx {

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool MakeCurrent() = 0;
  // Shows the default framebuffer; headless contexts have none and only flush.
  virtual void SwapBuffers() = 0;
  virtual bool HasWindow() const = 0;
  // Size of the window's drawable (0, 0 when headless).
  virtual void DrawableSize(int* width, int* height) const = 0;
};

// Headless context; null with a reason in *error when EGL or the driver cannot give one.
std::unique_ptr<GlContext> CreateHeadlessContext(std::string* error);

// Context on an SDL window created with SDL_WINDOW_OPENGL (pointer to SDL_Window).
std::unique_ptr<GlContext> CreateWindowContext(void* sdlWindow, std::string* error);

}  // namespace gfx
