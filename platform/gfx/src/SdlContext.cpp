// OpenGL context on the game's SDL window.
#include <SDL2/SDL.h>

#include "platform/gfx/GlContext.h"

namespace gfx {
namespace {

// Owns the GL context but not the window: the destructor deletes only the context, so the window
// has to outlive this object.
class SdlContext final : public GlContext {
 public:
  SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~SdlContext() override { SDL_GL_DeleteContext(context_); }
  bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
  void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
  bool HasWindow() const override { return true; }
  void DrawableSize(int* w, int* h) const override { SDL_GL_GetDrawableSize(window_, w, h); }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateWindowContext(void* sdlWindow, std::string* error) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  // SDL applies these attributes when a context is created, so they must be set before
  // SDL_GL_CreateContext.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  // A null window and a failed creation both end here; only the latter has an SDL message to pass
  // on.
  if (!context) {
    if (error) *error = window ? SDL_GetError() : "no window";
    return nullptr;
  }
  return std::make_unique<SdlContext>(window, context);
}

}  // namespace gfx
