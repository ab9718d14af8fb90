// Headless OpenGL through EGL without any surface: rendering goes to framebuffer objects only.
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <cstdlib>

#include "platform/gfx/GlContext.h"

namespace gfx {
namespace {

class EglContext final : public GlContext {
 public:
  EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~EglContext() override {
    if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display stays initialised: it is shared by every context of the process, and
    // terminating it would unload the driver under the feet of the next one.
  }
  bool MakeCurrent() override { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }
  void SwapBuffers() override { glFlush(); }
  bool HasWindow() const override { return false; }
  void DrawableSize(int* w, int* h) const override { *w = 0; *h = 0; }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateHeadlessContext(std::string* error) {
  auto fail = [&](const char* what) -> std::unique_ptr<GlContext> {
    if (error) *error = std::string(what) + " (EGL error " + std::to_string(eglGetError()) + ")";
    return nullptr;
  };
  // No display server is involved; Mesa picks its software rasteriser.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    return fail("EGL_MESA_platform_surfaceless missing");
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT missing");
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return fail("no surfaceless display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return fail("eglInitialize failed");
  if (!eglBindAPI(EGL_OPENGL_API)) {
    return fail("OpenGL API unavailable");
  }
  const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
  if (context == EGL_NO_CONTEXT) {
    return fail("no OpenGL 4.5 core context");
  }
  auto result = std::make_unique<EglContext>(display, context);
  if (!result->MakeCurrent()) return fail("eglMakeCurrent failed");
  return result;
}

}  // namespace gfx
