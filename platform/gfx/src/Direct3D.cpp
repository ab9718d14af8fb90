/*
 * Reports adapters, display modes and supported formats, and creates devices. CreateFromSystem
 * gathers one AdapterInfo per display through SDL, or a single fixed one without a display, and
 * the queries answer from that list. The support checks tell two refusals apart: an unknown
 * adapter gives D3DERR_INVALIDCALL, while a known one lacking the device type or format gives
 * D3DERR_NOTAVAILABLE. CreateDevice repeats the adapter and type tests, then either hands over to
 * the factory or builds a GL context and a GlDevice on it.
 */
#include "platform/gfx/Direct3D.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "GlFormats.h"
#include "platform/gfx/GlDevice.h"

namespace gfx {
namespace {

// Maps by SDL's pixel type first. Packed 16-bit formats other than RGB565 become D3DFMT_X1R5G5B5,
// and whatever is not recognised becomes D3DFMT_X8R8G8B8, so the result is one of the formats
// IsDisplayFormat accepts.
D3DFORMAT FromSdl(uint32_t sdl) {
  switch (SDL_PIXELTYPE(sdl)) {
    case SDL_PIXELTYPE_PACKED16: return sdl == SDL_PIXELFORMAT_RGB565 ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5;
    case SDL_PIXELTYPE_PACKED32: return sdl == SDL_PIXELFORMAT_ARGB2101010 ? D3DFMT_A2R10G10B10 : D3DFMT_X8R8G8B8;
    default: return D3DFMT_X8R8G8B8;
  }
}

// A back buffer works on a display format of the same layout, with or without alpha.
bool BackBufferFits(D3DFORMAT adapter, D3DFORMAT back) {
  if (adapter == back) return true;
  return (adapter == D3DFMT_X8R8G8B8 && back == D3DFMT_A8R8G8B8) || (adapter == D3DFMT_X1R5G5B5 && back == D3DFMT_A1R5G5B5);
}

bool IsDisplayFormat(D3DFORMAT f) {
  return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A2R10G10B10;
}

// Serves both as the fallback adapter and as the starting point for a real display, where
// CreateFromSystem replaces the modes and, if SDL reports it, the desktop mode; the devices and
// depth formats stay as set here.
AdapterInfo HeadlessAdapter(const char* description) {
  AdapterInfo a;
  SetAdapterDescription(&a.identifier, description);
  a.desktop = D3DDISPLAYMODE{1280, 720, 60, D3DFMT_X8R8G8B8};
  const uint32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
  for (const auto& s : sizes) a.modes.push_back(D3DDISPLAYMODE{s[0], s[1], 60, D3DFMT_X8R8G8B8});
  a.devices = {{D3DDEVTYPE_HAL, StandardCaps(D3DDEVTYPE_HAL, 0)}, {D3DDEVTYPE_REF, StandardCaps(D3DDEVTYPE_REF, 0)}};
  a.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8};
  return a;
}

}  // namespace

// The memset together with copying one byte less than each field keeps both strings terminated,
// even when a long description is cut.
void SetAdapterDescription(D3DADAPTER_IDENTIFIER9* id, const char* description) {
  std::memset(id, 0, sizeof *id);
  std::strncpy(id->Description, description, sizeof id->Description - 1);
  std::strncpy(id->Driver, "OpenGL 4.5", sizeof id->Driver - 1);
}

// The texture size, shader versions and constant counts are fixed here and not asked of the GL
// driver.
D3DCAPS9 StandardCaps(D3DDEVTYPE type, uint32_t adapter) {
  D3DCAPS9 c;
  c.DeviceType = type;
  c.AdapterOrdinal = adapter;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  c.MaxTextureWidth = c.MaxTextureHeight = 8192;
  c.MaxSimultaneousTextures = 8;
  c.MaxStreams = kMaxStreams;
  c.NumSimultaneousRTs = kMaxRenderTargets;
  c.VertexShaderVersion = D3DVS_VERSION(3, 0);
  c.PixelShaderVersion = D3DPS_VERSION(3, 0);
  c.MaxVertexShaderConst = 256;
  c.MaxPointSize = 64.f;
  return c;
}

Direct3D* Direct3D::CreateFromSystem() {
  std::vector<AdapterInfo> adapters;
  // The program asks for its adapters before it opens a window: start the video subsystem here
  // (it stays up for the window). Without a display server this fails and the adapter is headless.
  if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      const char* name = SDL_GetDisplayName(d);
      AdapterInfo a = HeadlessAdapter(name ? name : "display");
      SDL_DisplayMode dm;
      // If this query fails, the 1280x720 desktop from HeadlessAdapter stays.
      if (SDL_GetDesktopDisplayMode(d, &dm) == 0)
        a.desktop = D3DDISPLAYMODE{uint32_t(dm.w), uint32_t(dm.h), uint32_t(dm.refresh_rate), FromSdl(dm.format)};
      a.modes.clear();
      for (int m = 0; m < SDL_GetNumDisplayModes(d); ++m)
        if (SDL_GetDisplayMode(d, m, &dm) == 0)
          a.modes.push_back(D3DDISPLAYMODE{uint32_t(dm.w), uint32_t(dm.h), uint32_t(dm.refresh_rate), FromSdl(dm.format)});
      // Keeps at least one mode per adapter, so a full-screen check in the desktop's format finds
      // a match.
      if (a.modes.empty()) a.modes.push_back(a.desktop);
      adapters.push_back(std::move(a));
    }
  }
  // Ensures that adapter 0 exists.
  if (adapters.empty()) adapters.push_back(HeadlessAdapter("Headless OpenGL adapter"));
  return new Direct3D(std::move(adapters));
}

// Returns a pointer into the adapter's own list, or null both for an unknown adapter and for a
// type it lacks. Callers that must tell these apart test Adapter first.
const D3DCAPS9* Direct3D::Caps(uint32_t adapter, D3DDEVTYPE type) const {
  const AdapterInfo* a = Adapter(adapter);
  if (!a) return nullptr;
  for (const auto& [t, caps] : a->devices)
    if (t == type) return &caps;
  return nullptr;
}

HRESULT Direct3D::GetAdapterIdentifier(uint32_t adapter, uint32_t, D3DADAPTER_IDENTIFIER9* id) {
  const AdapterInfo* a = Adapter(adapter);
  if (!a || !id) return D3DERR_INVALIDCALL;
  *id = a->identifier;
  return D3D_OK;
}

// Uses the same exact format match as EnumAdapterModes, so indices from 0 up to this count are the
// valid ones there.
uint32_t Direct3D::GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) {
  const AdapterInfo* a = Adapter(adapter);
  if (!a) return 0;
  return uint32_t(std::count_if(a->modes.begin(), a->modes.end(), [&](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

HRESULT Direct3D::EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t index, D3DDISPLAYMODE* mode) {
  const AdapterInfo* a = Adapter(adapter);
  if (!a || !mode) return D3DERR_INVALIDCALL;
  for (const D3DDISPLAYMODE& m : a->modes) {
    if (m.Format != format) continue;
    // The index counts matching modes alone. With modes X8R8G8B8, R5G6B5, X8R8G8B8 and index 1 for
    // X8R8G8B8, the first match lowers it to 0, the second entry is skipped and the third is
    // returned.
    if (index-- == 0) {
      *mode = m;
      return D3D_OK;
    }
  }
  return D3DERR_INVALIDCALL;
}

HRESULT Direct3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
  const AdapterInfo* a = Adapter(adapter);
  if (!a || !mode) return D3DERR_INVALIDCALL;
  *mode = a->desktop;
  return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (!caps || !Adapter(adapter)) return D3DERR_INVALIDCALL;
  const D3DCAPS9* c = Caps(adapter, type);
  if (!c) return D3DERR_NOTAVAILABLE;
  *caps = *c;
  return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                  bool windowed) {
  const AdapterInfo* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Caps(adapter, type) || !IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
  // A window shares the desktop, so its format must equal the desktop's; full screen needs at
  // least one mode in the requested format.
  if (windowed ? adapterFormat != a->desktop.Format : GetAdapterModeCount(adapter, adapterFormat) == 0)
    return D3DERR_NOTAVAILABLE;
  return BackBufferFits(adapterFormat, backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, uint32_t usage, D3DRESOURCETYPE,
                                    D3DFORMAT format) {
  const AdapterInfo* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Caps(adapter, type)) return D3DERR_NOTAVAILABLE;
  if (usage & D3DUSAGE_DEPTHSTENCIL)
    return std::find(a->depthFormats.begin(), a->depthFormats.end(), format) != a->depthFormats.end() ? D3D_OK
                                                                                                       : D3DERR_NOTAVAILABLE;
  // An internal format of 0 marks a format with no GL counterpart. Depth formats are refused here
  // because they are accepted solely with the depth-stencil usage above.
  if (GlFormatOf(format).internal == 0 || IsDepthFormat(format)) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_RENDERTARGET) && IsCompressedFormat(format)) return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

HRESULT Direct3D::CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, D3DFORMAT depthFormat) {
  const AdapterInfo* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Caps(adapter, type)) return D3DERR_NOTAVAILABLE;
  return std::find(a->depthFormats.begin(), a->depthFormats.end(), depthFormat) != a->depthFormats.end()
             ? D3D_OK
             : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, bool, uint32_t multiSampleType,
                                             uint32_t* qualityLevels) {
  const AdapterInfo* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Caps(adapter, type)) return D3DERR_NOTAVAILABLE;
  // Type 0 means no multisampling and passes without being in the adapter's list.
  const bool ok = multiSampleType == 0 ||
                  std::find(a->multiSampleTypes.begin(), a->multiSampleTypes.end(), multiSampleType) != a->multiSampleTypes.end();
  // Written on refusal too, so the caller reads 0 levels then.
  if (qualityLevels) *qualityLevels = ok ? 1 : 0;
  return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// On success through the GL path, params is overwritten with the values the device settled on, so
// the caller should read them back. On failure in that path neither params nor out is written.
HRESULT Direct3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, uint32_t behaviorFlags,
                               D3DPRESENT_PARAMETERS* params, std::unique_ptr<Device>* out) {
  if (!out || !params || !Adapter(adapter)) return D3DERR_INVALIDCALL;
  if (!Caps(adapter, type)) return D3DERR_NOTAVAILABLE;
  // A factory takes over completely: no window or GL context is made here, and its result is
  // passed on.
  if (factory_) return factory_(adapter, type, behaviorFlags, params, out);
  // The window in params wins over the focus window; with neither, the device renders headless.
  void* window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
  std::string error;
  std::unique_ptr<GlContext> context = window ? CreateWindowContext(window, &error) : CreateHeadlessContext(&error);
  if (!context) return D3DERR_NOTAVAILABLE;
  std::unique_ptr<GlDevice> device = GlDevice::Create(std::move(context), *params, &error);
  if (!device) return D3DERR_NOTAVAILABLE;
  *params = device->PresentParameters();
  *out = std::move(device);
  return D3D_OK;
}

}  // namespace gfx
