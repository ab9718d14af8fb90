/*
 * Checks how CD3DDeviceEnumerator turns a list of described adapters into its tree of adapters,
 * devices and format combinations, without real hardware. A test describes adapters with Adapter,
 * sets options on the enumerator, and then runs it through Enumerate. The results sit in untyped
 * grow arrays, so AdapterAt, DeviceAt and ComboAt walk down one level each and Values copies the
 * leaf lists out for comparison. Options must be set before Enumerate runs, since the tree is
 * built during that call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CD3DDeviceEnumerator.h"

namespace brisko {
namespace {

using namespace gfx;

// Describes an adapter with a single HAL device. Only the device caps and the present intervals
// vary between tests; the other caps come from StandardCaps.
AdapterInfo Adapter(const char* description, std::vector<D3DDISPLAYMODE> modes, uint32_t devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT,
                    uint32_t intervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE) {
  AdapterInfo a;
  SetAdapterDescription(&a.identifier, description);
  // The desktop format is X8R8G8B8, the one adapter format for which the first test expects
  // windowed combinations.
  a.desktop = {1280, 1024, 60, D3DFMT_X8R8G8B8};
  a.modes = std::move(modes);
  D3DCAPS9 caps = StandardCaps(D3DDEVTYPE_HAL, 0);
  caps.DevCaps = devCaps;
  caps.PresentationIntervals = intervals;
  a.devices = {{D3DDEVTYPE_HAL, caps}};
  a.depthFormats = {D3DFMT_D16, D3DFMT_D24S8};
  return a;
}

// Unsorted on purpose of the sorting check: 1280 x 720 comes at 75 Hz before 60 Hz, one mode is
// too small, and one uses a 16-bit format.
const std::vector<D3DDISPLAYMODE> kModes = {{1280, 720, 75, D3DFMT_X8R8G8B8}, {640, 400, 60, D3DFMT_X8R8G8B8},
                                            {1280, 720, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_R5G6B5},
                                            {640, 480, 60, D3DFMT_X8R8G8B8}};

// Members are destroyed in reverse order, so the enumerator goes before d3d gives up its
// reference.
struct Enumerated {
  Ref<Direct3D> d3d;
  CD3DDeviceEnumerator e;
};

// Fills a caller's object instead of returning one because ASSERT_EQ needs a void function. A
// failed assertion leaves only this helper, not the test that called it.
void Enumerate(Enumerated& r, std::vector<AdapterInfo> adapters, bool perfHud = false) {
  r.d3d = Ref<Direct3D>(new Direct3D(std::move(adapters)));
  r.e.Direct3D = r.d3d.get();
  r.e.AllowPerfHUD = perfHud;
  ASSERT_EQ(r.e.Enumerate(), 0);
}

// GetAt yields an untyped pointer, so these casts are unchecked: each helper must be given the
// array that really holds its type, and an index below the count.
CAdapterEntry* AdapterAt(CD3DDeviceEnumerator& e, uint32_t i) { return static_cast<CAdapterEntry*>(e.AdapterEntries->GetAt(i)); }
CDeviceEntry* DeviceAt(CAdapterEntry* a, uint32_t i) { return static_cast<CDeviceEntry*>(a->DeviceEntries.GetAt(i)); }
CDeviceFormatCombo* ComboAt(CDeviceEntry* d, uint32_t i) { return static_cast<CDeviceFormatCombo*>(d->DeviceFormatCombos.GetAt(i)); }
// T must be the element type stored in the array; a wrong T compiles and reads the wrong bytes.
template <class T>
std::vector<T> Values(const CGrowArray& a) {
  std::vector<T> v;
  for (uint32_t i = 0; i < a.GetCount(); ++i) v.push_back(*static_cast<T*>(a.GetAt(i)));
  return v;
}

TEST(CD3DDeviceEnumeratorTest, ModesAreFilteredAndSortedAndCombosFollowTheFormats) {
  Enumerated r;
  Enumerate(r, {Adapter("Main", kModes)});
  ASSERT_EQ(r.e.AdapterEntries->GetCount(), 1u);
  CAdapterEntry* a = AdapterAt(r.e, 0);
  // Width decides before format here: the R5G6B5 mode of 800 x 600 lands between the X8R8G8B8
  // ones. The two 1280 x 720 modes tie on size and are ordered by refresh rate.
  const auto modes = Values<D3DDISPLAYMODE>(a->DisplayModes);
  ASSERT_EQ(modes.size(), 4u);  // 640 x 400 is below the minimum
  EXPECT_EQ(modes[0].Width, 640u);
  EXPECT_EQ(modes[1].Width, 800u);
  EXPECT_EQ(modes[2].RefreshRate, 60u);
  EXPECT_EQ(modes[3].RefreshRate, 75u);
  ASSERT_EQ(a->DeviceEntries.GetCount(), 1u);
  CDeviceEntry* hal = DeviceAt(a, 0);
  EXPECT_EQ(hal->DevType, D3DDEVTYPE_HAL);
  struct Want { D3DFORMAT adapter, back; bool windowed; };
  // Full screen comes before windowed for each format pair. X8R8G8B8 gives two back buffer formats
  // times two window states, and R5G6B5 adds one full-screen entry, five in total.
  const Want wants[] = {{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, false}, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, true},
                        {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, false}, {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true},
                        {D3DFMT_R5G6B5, D3DFMT_R5G6B5, false}};
  // Stops the test here on a wrong count, so that the loop cannot index past the array.
  ASSERT_EQ(hal->DeviceFormatCombos.GetCount(), std::size(wants));
  for (uint32_t i = 0; i < std::size(wants); ++i) {
    CDeviceFormatCombo* c = ComboAt(hal, i);
    EXPECT_EQ(c->AdapterFormat, wants[i].adapter) << i;
    EXPECT_EQ(c->BackBufferFormat, wants[i].back) << i;
    EXPECT_EQ(c->IsWindowed, wants[i].windowed) << i;
    // Only D24S8 has the 15 depth and 8 stencil bits asked for.
    EXPECT_EQ(Values<D3DFORMAT>(c->DepthStencilFormats), std::vector<D3DFORMAT>{D3DFMT_D24S8}) << i;
    EXPECT_EQ(Values<uint32_t>(c->MultiSampleTypes), std::vector<uint32_t>{0}) << i;
    EXPECT_EQ(Values<EVertexProcessingType>(c->VertexProcessingTypes),
              (std::vector<EVertexProcessingType>{VERTEX_PROCESSING_Hardware, VERTEX_PROCESSING_Software}));
  }
}

TEST(CD3DDeviceEnumeratorTest, WindowedCombosNeverListTwoThreeOrFourFrameIntervals) {
  Enumerated r;
  const uint32_t all = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO |
                       D3DPRESENT_INTERVAL_THREE | D3DPRESENT_INTERVAL_FOUR;
  Enumerate(r, {Adapter("Main", kModes, D3DDEVCAPS_HWTRANSFORMANDLIGHT, all)});
  // Combinations 0 and 1 share their formats and differ only in being full screen or windowed, so
  // a difference in their intervals comes from the window state.
  CDeviceEntry* hal = DeviceAt(AdapterAt(r.e, 0), 0);
  const std::vector<uint32_t> full = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_ONE,
                                      D3DPRESENT_INTERVAL_TWO,       D3DPRESENT_INTERVAL_THREE,   D3DPRESENT_INTERVAL_FOUR};
  const std::vector<uint32_t> windowed = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_ONE};
  EXPECT_EQ(Values<uint32_t>(ComboAt(hal, 0)->PresentIntervals), full);
  EXPECT_EQ(Values<uint32_t>(ComboAt(hal, 1)->PresentIntervals), windowed);
  // Caps without the immediate interval: only the default one is added regardless.
  Enumerated r2;
  Enumerate(r2, {Adapter("Main", kModes, D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DPRESENT_INTERVAL_ONE)});
  EXPECT_EQ(Values<uint32_t>(ComboAt(DeviceAt(AdapterAt(r2.e, 0), 0), 0)->PresentIntervals),
            (std::vector<uint32_t>{D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_ONE}));
}

TEST(CD3DDeviceEnumeratorTest, AdaptersWithoutUsableModesAreDropped) {
  Enumerated r;
  Enumerate(r, {Adapter("Small", {{640, 400, 60, D3DFMT_X8R8G8B8}}), Adapter("Main", kModes)});
  ASSERT_EQ(r.e.AdapterEntries->GetCount(), 1u);
  EXPECT_STREQ(AdapterAt(r.e, 0)->Identifier.Description, "Main");
  // The ordinal is the position in the Direct3D adapter list, not in AdapterEntries: Main is entry
  // 0 but keeps ordinal 1 after Small is dropped.
  EXPECT_EQ(AdapterAt(r.e, 0)->AdapterOrdinal, 1u);
}

TEST(CD3DDeviceEnumeratorTest, PerfHudAdapterDropsTheOnesBeforeIt) {
  for (bool allow : {false, true}) {
    Enumerated r;
    Enumerate(r, {Adapter("First", kModes), Adapter("NVIDIA PerfHUD", kModes), Adapter("Third", kModes)}, allow);
    EXPECT_EQ(r.e.PerfHUDFound, allow);
    // Of three adapters, allowing PerfHUD drops First and keeps two; otherwise the name has no
    // effect and three remain.
    ASSERT_EQ(r.e.AdapterEntries->GetCount(), allow ? 2u : 3u);
    EXPECT_STREQ(AdapterAt(r.e, 0)->Identifier.Description, allow ? "NVIDIA PerfHUD" : "First");
  }
  Enumerated lower;
  Enumerate(lower, {Adapter("First", kModes), Adapter("perfhud", kModes)}, true);  // the match is case-sensitive
  EXPECT_FALSE(lower.e.PerfHUDFound);
}

TEST(CD3DDeviceEnumeratorTest, VertexProcessingFollowsCapsAndTheConfirmation) {
  Enumerated soft;
  // Device caps of 0 lack the hardware transform bit, which leaves software processing alone.
  Enumerate(soft, {Adapter("No T&L", kModes, 0)});
  EXPECT_EQ(Values<EVertexProcessingType>(ComboAt(DeviceAt(AdapterAt(soft.e, 0), 0), 0)->VertexProcessingTypes),
            std::vector<EVertexProcessingType>{VERTEX_PROCESSING_Software});

  Enumerated mixed;
  mixed.e.UsesMixedVertexProcessing = true;
  // The callback is asked per vertex processing type, so refusing Hardware removes that type and
  // leaves the combination with the other two.
  mixed.e.ConfirmDevice = [](const D3DCAPS9&, EVertexProcessingType t, D3DFORMAT) { return t != VERTEX_PROCESSING_Hardware; };
  Enumerate(mixed, {Adapter("Main", kModes)});
  EXPECT_EQ(Values<EVertexProcessingType>(ComboAt(DeviceAt(AdapterAt(mixed.e, 0), 0), 0)->VertexProcessingTypes),
            (std::vector<EVertexProcessingType>{VERTEX_PROCESSING_Mixed, VERTEX_PROCESSING_Software}));

  Enumerated none;
  // Refusing everything is not an error: the helper still expects Enumerate to return 0, with an
  // empty result.
  none.e.ConfirmDevice = [](const D3DCAPS9&, EVertexProcessingType, D3DFORMAT) { return false; };
  Enumerate(none, {Adapter("Main", kModes)});
  EXPECT_EQ(none.e.AdapterEntries->GetCount(), 0u);  // no combination, no device, no adapter
}

TEST(CD3DDeviceEnumeratorTest, FailuresWithoutObjectAndOnAllocation) {
  CD3DDeviceEnumerator e;
  EXPECT_EQ(e.Enumerate(), E_FAIL);
  Ref<Direct3D> d3d(new Direct3D({Adapter("Main", kModes)}));
  e.Direct3D = d3d.get();
  // The forced failure is used up by one growth, so the same enumerator succeeds on the next call
  // and ends with one adapter, with nothing left over from the failed run.
  CGrowArray::FailNextGrowth();
  EXPECT_EQ(e.Enumerate(), E_OUTOFMEMORY);
  EXPECT_EQ(e.Enumerate(), 0);
  EXPECT_EQ(e.AdapterEntries->GetCount(), 1u);
}

}  // namespace
}  // namespace brisko
