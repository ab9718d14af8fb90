#pragma once
// Lists, once at window creation, every adapter with its usable display modes, the device types
// that work on it and, per device, every usable combination of adapter format, back-buffer format
// and windowed or full-screen use, with the depth-stencil formats, multisample types,
// vertex-processing types and present intervals that work for it.
#include <cstdint>

#include "app/CGrowArray.h"
#include "platform/gfx/Direct3D.h"

namespace brisko {

enum EVertexProcessingType : int32_t {
  VERTEX_PROCESSING_Software = 0,
  VERTEX_PROCESSING_Mixed = 1,
  VERTEX_PROCESSING_Hardware = 2,
  VERTEX_PROCESSING_PureHardware = 3,
};

// (caps, vertex-processing type, back-buffer format) -> accepted.
using ConfirmDeviceCallback = bool (*)(const gfx::D3DCAPS9& caps, EVertexProcessingType type, gfx::D3DFORMAT backBuffer);

struct CDepthStencilMultiSampleConflict {
  gfx::D3DFORMAT DepthStencilFormat;
  uint32_t MultiSampleType;
};

struct CDeviceFormatCombo {
  uint32_t AdapterOrdinal = 0;
  gfx::D3DDEVTYPE DevType = gfx::D3DDEVTYPE_HAL;
  gfx::D3DFORMAT AdapterFormat = gfx::D3DFMT_UNKNOWN;
  gfx::D3DFORMAT BackBufferFormat = gfx::D3DFMT_UNKNOWN;
  bool IsWindowed = false;
  CGrowArray DepthStencilFormats{false, sizeof(gfx::D3DFORMAT)};
  CGrowArray MultiSampleTypes{false, sizeof(uint32_t)};
  CGrowArray MultiSampleQualities{false, sizeof(uint32_t)};
  CGrowArray Conflicts{false, sizeof(CDepthStencilMultiSampleConflict)};
  CGrowArray VertexProcessingTypes{false, sizeof(EVertexProcessingType)};
  CGrowArray PresentIntervals{false, sizeof(uint32_t)};
};

struct CDeviceEntry {
  ~CDeviceEntry();
  uint32_t AdapterOrdinal = 0;
  gfx::D3DDEVTYPE DevType = gfx::D3DDEVTYPE_HAL;
  gfx::D3DCAPS9 Caps{};
  CGrowArray DeviceFormatCombos{true, 0};  // CDeviceFormatCombo*
};

struct CAdapterEntry {
  ~CAdapterEntry();
  uint32_t AdapterOrdinal = 0;
  gfx::D3DADAPTER_IDENTIFIER9 Identifier{};
  CGrowArray DisplayModes{false, sizeof(gfx::D3DDISPLAYMODE)};
  CGrowArray DeviceEntries{true, 0};  // CDeviceEntry*
};

// Colour and alpha bits of a display or back-buffer format; 0, 0 for any other.
uint32_t ColorChannelBits(gfx::D3DFORMAT format);
uint32_t AlphaChannelBits(gfx::D3DFORMAT format);

class CD3DDeviceEnumerator {
 public:
  CD3DDeviceEnumerator() = default;
  ~CD3DDeviceEnumerator();
  CD3DDeviceEnumerator(const CD3DDeviceEnumerator&) = delete;
  CD3DDeviceEnumerator& operator=(const CD3DDeviceEnumerator&) = delete;

  // E_FAIL without a Direct3D object, E_OUTOFMEMORY when an allocation fails, otherwise 0
  // (also when no adapter qualifies).
  gfx::HRESULT Enumerate();

  gfx::Direct3D* Direct3D = nullptr;  // set by the window, not owned
  bool AllowPerfHUD = false;
  bool PerfHUDFound = false;
  CGrowArray* AdapterEntries = nullptr;  // CAdapterEntry*, null until enumerated
  ConfirmDeviceCallback ConfirmDevice = nullptr;  // null accepts everything
  uint32_t MinFullScreenWidth = 640;
  uint32_t MinFullScreenHeight = 480;
  uint32_t MinColorChannelBits = 5;
  uint32_t MinAlphaChannelBits = 0;
  uint32_t MinDepthBits = 15;
  uint32_t MinStencilBits = 8;
  bool UsesDepthBuffer = true;
  bool UsesMixedVertexProcessing = false;
  bool RequiresWindowed = false;
  bool RequiresFullScreen = false;
  CGrowArray* AllowedAdapterFormats = nullptr;  // D3DFORMAT, null until enumerated

 private:
  gfx::HRESULT EnumerateDevices(CAdapterEntry* adapter, CGrowArray* adapterFormats);
  gfx::HRESULT EnumerateCombos(CDeviceEntry* device, CGrowArray* adapterFormats);
  gfx::HRESULT BuildDepthStencilFormats(CDeviceFormatCombo* combo);
  gfx::HRESULT BuildMultiSampleTypes(CDeviceFormatCombo* combo);
  gfx::HRESULT BuildConflicts(CDeviceFormatCombo* combo);
  gfx::HRESULT BuildVertexProcessingTypes(const CDeviceEntry* device, CDeviceFormatCombo* combo);
  gfx::HRESULT BuildPresentIntervals(const CDeviceEntry* device, CDeviceFormatCombo* combo);
  void DeleteAdapters();
};

}  // namespace brisko
