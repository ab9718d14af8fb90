#pragma once
// The OpenGL implementation of Device.
#include <memory>
#include <string>

#include "platform/gfx/Device.h"
#include "platform/gfx/GlContext.h"

namespace gfx {

class GlDevice : public Device {
 public:
  // Makes the context current and sets the conventions up; null with a reason on failure.
  static std::unique_ptr<GlDevice> Create(std::unique_ptr<GlContext> context, const D3DPRESENT_PARAMETERS& params,
                                          std::string* error);
  // Marks the device lost as a display change would: default-pool resources drop their GPU objects,
  // presenting fails until Reset.
  virtual void SimulateDeviceLost() = 0;
  // Compiler or linker output of the last CreateShader that failed.
  virtual const std::string& LastShaderLog() const = 0;
};

}  // namespace gfx
