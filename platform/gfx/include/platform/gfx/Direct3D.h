#pragma once
// The object that lists adapters, their display modes and device types, answers format checks and
// creates devices. The adapter list comes from the machine (SDL's displays, or one headless
// adapter) or is handed in by tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Resources.h"

namespace gfx {

struct AdapterInfo {
  D3DADAPTER_IDENTIFIER9 identifier{};
  D3DDISPLAYMODE desktop{};
  std::vector<D3DDISPLAYMODE> modes;
  // Device types that work on the adapter, with their caps; a missing type fails its checks.
  std::vector<std::pair<D3DDEVTYPE, D3DCAPS9>> devices;
  std::vector<D3DFORMAT> depthFormats;       // usable depth-stencil formats
  std::vector<uint32_t> multiSampleTypes;    // besides 0, which always works
};

// Fills an identifier's description (truncated to fit).
void SetAdapterDescription(D3DADAPTER_IDENTIFIER9* id, const char* description);
// Caps of the OpenGL devices: shader model 3.0, hardware transform, immediate and one-frame intervals.
D3DCAPS9 StandardCaps(D3DDEVTYPE type, uint32_t adapter);

class Direct3D : public Unknown {
 public:
  explicit Direct3D(std::vector<AdapterInfo> adapters) : adapters_(std::move(adapters)) {}
  // The machine's adapters: SDL's displays (the video subsystem is started when it is not yet), else
  // one headless adapter.
  static Direct3D* CreateFromSystem();

  uint32_t GetAdapterCount() const { return static_cast<uint32_t>(adapters_.size()); }
  HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9* id);
  uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format);
  HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t index, D3DDISPLAYMODE* mode);
  HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode);
  HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps);
  HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                          bool windowed);
  HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                            D3DRESOURCETYPE resource, D3DFORMAT format);
  HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                 D3DFORMAT depthFormat);
  HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, bool windowed,
                                     uint32_t multiSampleType, uint32_t* qualityLevels);
  // focusWindow (or params->hDeviceWindow) is an SDL_Window*, or null for a headless device.
  HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, uint32_t behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, std::unique_ptr<Device>* out);

  // Replaces how CreateDevice makes a device once the adapter and device type passed their checks
  // (tests: recording devices, failures); an empty function restores the OpenGL devices.
  using DeviceFactory = std::function<HRESULT(uint32_t adapter, D3DDEVTYPE type, uint32_t behaviorFlags,
                                              D3DPRESENT_PARAMETERS* params, std::unique_ptr<Device>* out)>;
  void SetDeviceFactory(DeviceFactory factory) { factory_ = std::move(factory); }

 private:
  const AdapterInfo* Adapter(uint32_t index) const { return index < adapters_.size() ? &adapters_[index] : nullptr; }
  const D3DCAPS9* Caps(uint32_t adapter, D3DDEVTYPE type) const;
  std::vector<AdapterInfo> adapters_;
  DeviceFactory factory_;
};

}  // namespace gfx
