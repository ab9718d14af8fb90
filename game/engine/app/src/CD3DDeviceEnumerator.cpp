#include "app/CD3DDeviceEnumerator.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace brisko {

using namespace gfx;

namespace {

struct DepthFormatBits {
  D3DFORMAT format;
  uint32_t depth, stencil;
};
// In the order they are tried.
const DepthFormatBits kDepthFormats[] = {{D3DFMT_D16, 16, 0}, {D3DFMT_D15S1, 15, 1}, {D3DFMT_D24X8, 24, 0},
                                         {D3DFMT_D24S8, 24, 8}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0}};
const D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                        D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
const D3DFORMAT kAllowedAdapterFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
const D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
const uint32_t kPresentIntervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                      D3DPRESENT_INTERVAL_ONE,       D3DPRESENT_INTERVAL_TWO,
                                      D3DPRESENT_INTERVAL_THREE,     D3DPRESENT_INTERVAL_FOUR};

bool ModeLess(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
  if (a.Width != b.Width) return a.Width < b.Width;
  if (a.Height != b.Height) return a.Height < b.Height;
  if (a.Format != b.Format) return a.Format < b.Format;
  return a.RefreshRate < b.RefreshRate;
}

}  // namespace

uint32_t ColorChannelBits(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_R8G8B8: case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return 8;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: return 5;
    case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: return 4;
    case D3DFMT_R3G3B2: case D3DFMT_A8R3G3B2: return 2;
    case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: return 10;
    default: return 0;
  }
}

uint32_t AlphaChannelBits(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_A8R3G3B2: return 8;
    case D3DFMT_A1R5G5B5: return 1;
    case D3DFMT_A4R4G4B4: return 4;
    case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: return 2;
    default: return 0;
  }
}

CDeviceEntry::~CDeviceEntry() {
  for (uint32_t i = 0; i < DeviceFormatCombos.GetCount(); ++i) delete static_cast<CDeviceFormatCombo*>(DeviceFormatCombos.GetAt(i));
}

CAdapterEntry::~CAdapterEntry() {
  for (uint32_t i = 0; i < DeviceEntries.GetCount(); ++i) delete static_cast<CDeviceEntry*>(DeviceEntries.GetAt(i));
}

CD3DDeviceEnumerator::~CD3DDeviceEnumerator() {
  DeleteAdapters();
  delete AdapterEntries;
  delete AllowedAdapterFormats;
}

void CD3DDeviceEnumerator::DeleteAdapters() {
  if (!AdapterEntries) return;
  for (uint32_t i = 0; i < AdapterEntries->GetCount(); ++i) delete static_cast<CAdapterEntry*>(AdapterEntries->GetAt(i));
  AdapterEntries->RemoveAll();
}

HRESULT CD3DDeviceEnumerator::Enumerate() {
  if (!Direct3D) return E_FAIL;
  DeleteAdapters();
  delete AdapterEntries;
  delete AllowedAdapterFormats;
  AdapterEntries = new (std::nothrow) CGrowArray(true, 0);
  AllowedAdapterFormats = new (std::nothrow) CGrowArray(false, sizeof(D3DFORMAT));
  if (!AdapterEntries || !AllowedAdapterFormats) return E_OUTOFMEMORY;
  for (D3DFORMAT f : kAllowedAdapterFormats)
    if (AllowedAdapterFormats->Add(&f) < 0) return E_OUTOFMEMORY;

  for (uint32_t ordinal = 0; ordinal < Direct3D->GetAdapterCount(); ++ordinal) {
    auto* adapter = new (std::nothrow) CAdapterEntry;
    if (!adapter) return E_OUTOFMEMORY;
    adapter->AdapterOrdinal = ordinal;
    Direct3D->GetAdapterIdentifier(ordinal, 0, &adapter->Identifier);
    if (AllowPerfHUD && std::strstr(adapter->Identifier.Description, "PerfHUD")) {
      // Only this adapter and the ones after it stay.
      DeleteAdapters();
      PerfHUDFound = true;
    }
    CGrowArray formatsInUse(false, sizeof(D3DFORMAT));
    std::vector<D3DDISPLAYMODE> kept;
    for (uint32_t fi = 0; fi < AllowedAdapterFormats->GetCount(); ++fi) {
      const D3DFORMAT format = *static_cast<D3DFORMAT*>(AllowedAdapterFormats->GetAt(fi));
      const uint32_t modes = Direct3D->GetAdapterModeCount(ordinal, format);
      for (uint32_t m = 0; m < modes; ++m) {
        D3DDISPLAYMODE mode;
        if (Failed(Direct3D->EnumAdapterModes(ordinal, format, m, &mode))) continue;
        if (mode.Width < MinFullScreenWidth || mode.Height < MinFullScreenHeight ||
            ColorChannelBits(mode.Format) < MinColorChannelBits)
          continue;
        kept.push_back(mode);
        if (!formatsInUse.Contains(&mode.Format) && formatsInUse.Add(&mode.Format) < 0) {
          delete adapter;
          return E_OUTOFMEMORY;
        }
      }
    }
    std::sort(kept.begin(), kept.end(), ModeLess);
    for (const D3DDISPLAYMODE& mode : kept) {
      if (adapter->DisplayModes.Add(&mode) < 0) {
        delete adapter;
        return E_OUTOFMEMORY;
      }
    }
    if (HRESULT hr = EnumerateDevices(adapter, &formatsInUse); Failed(hr)) {
      delete adapter;
      return hr;
    }
    if (adapter->DeviceEntries.GetCount() == 0) {
      delete adapter;
      continue;
    }
    if (AdapterEntries->Add(adapter) < 0) {
      delete adapter;
      return E_OUTOFMEMORY;
    }
  }
  return 0;
}

HRESULT CD3DDeviceEnumerator::EnumerateDevices(CAdapterEntry* adapter, CGrowArray* adapterFormats) {
  for (D3DDEVTYPE type : kDeviceTypes) {
    auto* device = new (std::nothrow) CDeviceEntry;
    if (!device) return E_OUTOFMEMORY;
    device->AdapterOrdinal = adapter->AdapterOrdinal;
    device->DevType = type;
    if (Failed(Direct3D->GetDeviceCaps(adapter->AdapterOrdinal, type, &device->Caps))) {
      delete device;
      continue;
    }
    if (HRESULT hr = EnumerateCombos(device, adapterFormats); Failed(hr)) {
      delete device;
      return hr;
    }
    if (device->DeviceFormatCombos.GetCount() == 0) {
      delete device;
      continue;
    }
    if (adapter->DeviceEntries.Add(device) < 0) {
      delete device;
      return E_OUTOFMEMORY;
    }
  }
  return 0;
}

HRESULT CD3DDeviceEnumerator::EnumerateCombos(CDeviceEntry* device, CGrowArray* adapterFormats) {
  for (uint32_t ai = 0; ai < adapterFormats->GetCount(); ++ai) {
    const D3DFORMAT adapterFormat = *static_cast<D3DFORMAT*>(adapterFormats->GetAt(ai));
    for (D3DFORMAT backBuffer : kBackBufferFormats) {
      if (AlphaChannelBits(backBuffer) < MinAlphaChannelBits) continue;
      for (bool windowed : {false, true}) {
        if (!windowed && RequiresWindowed) continue;
        if (windowed && RequiresFullScreen) continue;
        if (Failed(Direct3D->CheckDeviceType(device->AdapterOrdinal, device->DevType, adapterFormat, backBuffer, windowed)))
          continue;
        auto* combo = new (std::nothrow) CDeviceFormatCombo;
        if (!combo) return E_OUTOFMEMORY;
        combo->AdapterOrdinal = device->AdapterOrdinal;
        combo->DevType = device->DevType;
        combo->AdapterFormat = adapterFormat;
        combo->BackBufferFormat = backBuffer;
        combo->IsWindowed = windowed;
        HRESULT hr = 0;
        if (UsesDepthBuffer) hr = BuildDepthStencilFormats(combo);
        if (Succeeded(hr)) hr = BuildMultiSampleTypes(combo);
        if (Succeeded(hr)) hr = BuildConflicts(combo);
        if (Succeeded(hr)) hr = BuildVertexProcessingTypes(device, combo);
        if (Succeeded(hr)) hr = BuildPresentIntervals(device, combo);
        if (Failed(hr)) {
          delete combo;
          return hr;
        }
        const bool usable = (!UsesDepthBuffer || combo->DepthStencilFormats.GetCount() > 0) &&
                            combo->MultiSampleTypes.GetCount() > 0 && combo->VertexProcessingTypes.GetCount() > 0;
        if (!usable) {
          delete combo;
          continue;
        }
        if (device->DeviceFormatCombos.Add(combo) < 0) {
          delete combo;
          return E_OUTOFMEMORY;
        }
      }
    }
  }
  return 0;
}

HRESULT CD3DDeviceEnumerator::BuildDepthStencilFormats(CDeviceFormatCombo* combo) {
  for (const DepthFormatBits& d : kDepthFormats) {
    if (d.depth < MinDepthBits || d.stencil < MinStencilBits) continue;
    if (Failed(Direct3D->CheckDeviceFormat(combo->AdapterOrdinal, combo->DevType, combo->AdapterFormat,
                                           D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, d.format)))
      continue;
    if (Failed(Direct3D->CheckDepthStencilMatch(combo->AdapterOrdinal, combo->DevType, combo->AdapterFormat,
                                                combo->BackBufferFormat, d.format)))
      continue;
    if (combo->DepthStencilFormats.Add(&d.format) < 0) return E_OUTOFMEMORY;
  }
  return 0;
}

HRESULT CD3DDeviceEnumerator::BuildMultiSampleTypes(CDeviceFormatCombo* combo) {
  for (uint32_t type = 0; type <= 16; ++type) {
    uint32_t quality = 0;
    if (Failed(Direct3D->CheckDeviceMultiSampleType(combo->AdapterOrdinal, combo->DevType, combo->BackBufferFormat,
                                                    combo->IsWindowed, type, &quality)))
      continue;
    if (combo->MultiSampleTypes.Add(&type) < 0 || combo->MultiSampleQualities.Add(&quality) < 0) return E_OUTOFMEMORY;
  }
  return 0;
}

HRESULT CD3DDeviceEnumerator::BuildConflicts(CDeviceFormatCombo* combo) {
  for (uint32_t d = 0; d < combo->DepthStencilFormats.GetCount(); ++d) {
    const D3DFORMAT depth = *static_cast<D3DFORMAT*>(combo->DepthStencilFormats.GetAt(d));
    for (uint32_t m = 0; m < combo->MultiSampleTypes.GetCount(); ++m) {
      const uint32_t type = *static_cast<uint32_t*>(combo->MultiSampleTypes.GetAt(m));
      if (Succeeded(Direct3D->CheckDeviceMultiSampleType(combo->AdapterOrdinal, combo->DevType, depth, combo->IsWindowed,
                                                         type, nullptr)))
        continue;
      const CDepthStencilMultiSampleConflict conflict{depth, type};
      if (combo->Conflicts.Add(&conflict) < 0) return E_OUTOFMEMORY;
    }
  }
  return 0;
}

HRESULT CD3DDeviceEnumerator::BuildVertexProcessingTypes(const CDeviceEntry* device, CDeviceFormatCombo* combo) {
  auto accept = [&](EVertexProcessingType t) {
    return !ConfirmDevice || ConfirmDevice(device->Caps, t, combo->BackBufferFormat);
  };
  std::vector<EVertexProcessingType> types;
  if (device->Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
    if (accept(VERTEX_PROCESSING_Hardware)) types.push_back(VERTEX_PROCESSING_Hardware);
    if (UsesMixedVertexProcessing && accept(VERTEX_PROCESSING_Mixed)) types.push_back(VERTEX_PROCESSING_Mixed);
  }
  if (accept(VERTEX_PROCESSING_Software)) types.push_back(VERTEX_PROCESSING_Software);
  for (EVertexProcessingType t : types)
    if (combo->VertexProcessingTypes.Add(&t) < 0) return E_OUTOFMEMORY;
  return 0;
}

HRESULT CD3DDeviceEnumerator::BuildPresentIntervals(const CDeviceEntry* device, CDeviceFormatCombo* combo) {
  for (uint32_t interval : kPresentIntervals) {
    if (combo->IsWindowed && (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
                              interval == D3DPRESENT_INTERVAL_FOUR))
      continue;
    if (interval != D3DPRESENT_INTERVAL_DEFAULT && !(device->Caps.PresentationIntervals & interval)) continue;
    if (combo->PresentIntervals.Add(&interval) < 0) return E_OUTOFMEMORY;
  }
  return 0;
}

}  // namespace brisko
