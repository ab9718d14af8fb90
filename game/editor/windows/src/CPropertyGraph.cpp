/*
 * Plots selected property values against time inside an editor window. One class holds the sample
 * rings, scales and colours, and the other is the window that feeds and draws them. On each update
 * the window reads the row selected in the property list and, if it holds a float or an integer,
 * appends its value to the series kept for that object and property. Drawing first turns the
 * data's scales and extremes into pixel positions, and the axes, graduations, labels and curves
 * then read that shared layout. The data object may come from outside or be created by the window,
 * and an ownership flag decides who shuts it down.
 */
#include "editorwindows/CPropertyGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/EngineClock.h"
#include "core/CClassInfo.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/CPackageManager.h"
#include "core/CPropertyInfo.h"
#include "core/PropertyRegistration.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyUI.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorwindows/CDesktopManager.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

// Key in the global object id table. Initialize and Uninitialize must use the same one, or the
// reference added by the first would not be removed by the second.
constexpr const char* kDataId = "PROPERTY_GRAPH_DATA";

float AppTime() { return FrameTimer::GetAppTime(); }
// Shared by every graph in the process, so replacing it changes the time stamps of all of them.
CPropertyGraph::TimeSource g_time = &AppTime;

// A pixel position that fits the int range; false for one that does not (or is not a number).
bool ToPixel(double value, int32_t& out) {
    // Written as a negated range test because NaN fails both comparisons and so is rejected too.
    // Converting a double outside the int range is undefined behaviour, hence the check before the
    // cast. On failure `out` keeps its old value.
    if (!(value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX))) return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool PositiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

CVector2 Point(int32_t x, int32_t y) { return CVector2(static_cast<float>(x), static_cast<float>(y)); }

}  // namespace

// ---- CPropertyGraphData ----

BRISKO_IMPLEMENT_CLASS(CPropertyGraphData, CBaseClass, false)
void CPropertyGraphData::RegisterProperties(CClassInfo* ci) {
    using C = CPropertyGraphData;
    auto floatProperty = [ci](const char* name, auto getter, auto setter, float def, float min, float max,
                              float step) {
        RegisterValueProperty<float, C>(ci, name, getter, nullptr, setter, def)->SetRange(min, max, step);
    };
    // Zero lies inside the range of the interval and precision properties, although the layout
    // divides by some of them. ComputeLayout therefore tests them first and falls back to bare
    // axes.
    floatProperty("XInterval", &C::GetFloat<&C::XInterval>, &C::SetFloat<&C::XInterval>, 5.0f, 0, 10, 1);
    floatProperty("XPrecision", &C::GetFloat<&C::XPrecision>, &C::SetFloat<&C::XPrecision>, 0.1f, 0, 10, 1);
    floatProperty("YInterval", &C::GetFloat<&C::YInterval>, &C::SetFloat<&C::YInterval>, 5.0f, 0, 10, 1);
    floatProperty("YPrecision", &C::GetFloat<&C::YPrecision>, &C::SetFloat<&C::YPrecision>, 0.1f, 0, 10, 1);
    floatProperty("WeakGraduationSizePercentage", &C::GetFloat<&C::WeakGraduationSizePercentage>,
                  &C::SetFloat<&C::WeakGraduationSizePercentage>, 0.005f, 0, 1, 0.05f);
    floatProperty("StrongGraduationSizePercentage", &C::GetFloat<&C::StrongGraduationSizePercentage>,
                  &C::SetFloat<&C::StrongGraduationSizePercentage>, 0.01f, 0, 1, 0.05f);
    RegisterValueProperty<CColor, C>(ci, "AxisColor", &C::GetColour<&C::AxisColor>, nullptr,
                                     &C::SetColour<&C::AxisColor>, CColor(0.5f, 0.5f, 0.5f, 1));
    RegisterValueProperty<CColor, C>(ci, "GraduationColor", &C::GetColour<&C::GraduationColor>, nullptr,
                                     &C::SetColour<&C::GraduationColor>, CColor(0.5f, 0.5f, 0.5f, 1));
    ArrayOperations<C, CColor> colors;
    colors.add = &C::AddGraphColor;
    colors.clear = &C::ClearGraphColors;
    colors.getCount = &C::GraphColorCount;
    colors.getAt = &C::GraphColorAt;
    colors.insert = &C::InsertGraphColor;
    colors.removeAt = &C::RemoveGraphColor;
    colors.setAt = &C::SetGraphColor;
    RegisterArrayProperty<CColor, C>(ci, "GraphColor", colors);
    RegisterValueProperty<CColor, C>(ci, "UnitColor", &C::GetColour<&C::UnitColor>, nullptr,
                                     &C::SetColour<&C::UnitColor>, CColor(1, 1, 1, 1));
    RegisterValueProperty<int32_t, C>(ci, "MaxDataCount", &C::GetMaxDataCount, nullptr, &C::SetMaxDataCount, 2000);
    // A value given before initialisation (a default or a loaded one) resets nothing.
    RegisterValueProperty<bool, C>(ci, "ResetData", &C::GetResetData, &C::KeepResetValue, &C::ResetData, false)
        ->SetSaved(false);
}

CPropertyGraphData::CPropertyGraphData() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyGraphData::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // A palette that was filled before initialisation is kept. The flag marks the built-in colours
    // so that AddGraphColor can tell them from chosen ones.
    if (GraphColor.empty()) {
        GraphColor = {CColor(1, 0.5f, 0, 1), CColor(1, 1, 0, 1), CColor(0, 1, 0, 1), CColor(0, 1, 1, 1),
                      CColor(1, 0, 1, 1)};
        m_defaultColours = true;
    }
    return kOk;
}

// While this object itself is being loaded, the first added colour replaces the built-in palette,
// so a saved list of two colours gives two and not seven. Outside such a load the colour is
// appended to the defaults. Either way the flag drops, so later additions only append.
void CPropertyGraphData::AddGraphColor(CColor c) {
    CPackageManager* packages = CPackageManager::Instance();
    const CPackageLoadContext* load = packages ? packages->GetLoadContext() : nullptr;
    if (m_defaultColours && load && load->owner == this) GraphColor.clear();
    m_defaultColours = false;
    GraphColor.push_back(c);
}

Result CPropertyGraphData::Uninitialize() {
    Series.clear();
    return CBaseClass::Uninitialize();
}

// Keeps the ring size between 1 and kMaxSamples, so a MaxDataCount of 0 or less still gives one
// slot and the index arithmetic never meets an empty ring.
int32_t CPropertyGraphData::BoundedDataCount() const { return std::clamp(MaxDataCount, 1, kMaxSamples); }

// Empties the rings and gives them the current bounded size, but leaves the series themselves in
// place, so series indices held by a graph stay valid. The argument is ignored: a call with false
// resets as well.
void CPropertyGraphData::ResetData(bool) {
    LatestX = 0.0f;
    MaxY = 0.0f;
    MinY = 0.0f;
    const auto count = static_cast<size_t>(BoundedDataCount());
    for (CPropertyGraphSeries& series : Series) {
        series.Samples.assign(count, CPropertyGraphSeries::Sample{});
        series.WriteIndex = 0;
        series.Wrapped = false;
    }
}

// The returned reference lasts only until the series list next grows, as that may move the
// elements. Callers that need to remember a series should keep its index.
CPropertyGraphSeries& CPropertyGraphData::AddSeries() {
    CPropertyGraphSeries& series = Series.emplace_back();
    series.Samples.assign(static_cast<size_t>(BoundedDataCount()), CPropertyGraphSeries::Sample{});
    return series;
}

// Writes into a fixed-size ring. With three slots, the third sample moves WriteIndex back to 0 and
// sets Wrapped, and the fourth overwrites the first. An unknown series index is ignored.
void CPropertyGraphData::AddSample(size_t index, float x, float y) {
    if (index >= Series.size()) return;
    CPropertyGraphSeries& series = Series[index];
    if (series.Samples.empty()) series.Samples.assign(static_cast<size_t>(BoundedDataCount()), {});
    // Brings an index that no longer fits the ring back to the start before it is used for the
    // write.
    if (series.WriteIndex < 0 || static_cast<size_t>(series.WriteIndex) >= series.Samples.size()) series.WriteIndex = 0;
    series.Samples[static_cast<size_t>(series.WriteIndex)] = {x, y};
    if (static_cast<size_t>(++series.WriteIndex) == series.Samples.size()) {
        series.WriteIndex = 0;
        series.Wrapped = true;
    }
    // LatestX is common to all series and drives the horizontal scrolling. The extremes only widen
    // here: overwriting an old peak does not lower MaxY, and only ResetData narrows the range
    // again.
    LatestX = x;
    MaxY = std::max(MaxY, y);
    MinY = std::min(MinY, y);
}

// ---- CPropertyGraph ----

BRISKO_IMPLEMENT_CLASS(CPropertyGraph, CWindow, false)
void CPropertyGraph::RegisterProperties(CClassInfo* ci) {
    using C = CPropertyGraph;
    RegisterPointerProperty<CPropertyGraphData, C>(ci, "PropertyGraphData", "CPropertyGraphData", &C::m_data,
                                                   &C::GetPropertyGraphData, &C::SetPropertyGraphData,
                                                   &C::SetPropertyGraphData);
}

// Passing null restores the application clock, so g_time can be called without a check.
void CPropertyGraph::SetTimeSource(TimeSource source) { g_time = source ? source : &AppTime; }

CPropertyGraph::CPropertyGraph() { BRISKO_CONSTRUCT_CLASS(); }
CPropertyGraph::~CPropertyGraph() = default;

CPropertyGraphData* CPropertyGraph::GetPropertyGraphData() const {
    return static_cast<CPropertyGraphData*>(m_data.Get());
}

// Null leaves the present data in place. Data created by this window is shut down when another
// object replaces it; after the call the window counts its data as borrowed and will not shut it
// down.
void CPropertyGraph::SetPropertyGraphData(CPropertyGraphData* data) {
    if (!data) return;
    if (OwnsData) {
        if (CBaseClass* own = m_data.Get(); own && own != data) {
            // The reference is dropped before the shutdown, so m_data does not point at the object
            // while it is being torn down. The raw pointer carries it across.
            m_data.Reset();
            own->Uninitialize();
        }
        OwnsData = false;
    }
    m_data.Set(data);
}

Result CPropertyGraph::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    OwnsData = true;
    if (CPropertyInfo* property = GetObjectClassInfo()->FindProperty("PropertyGraphData"))
        CObjectIdTable::Global().GetEntry(kDataId)->AddReference(this, property);
    // Data already present at this point belongs to someone else. Only when there is none does the
    // window create its own and take on the duty to uninitialise it.
    if (m_data.Get()) {
        OwnsData = false;
    } else if (CBaseClass* own = CObjectRegistry::Get()->CreateObject("CPropertyGraphData")) {
        m_data.Set(own);
        own->Initialize();
        OwnsData = true;
    }
    if (CWindowShared* shared = CWindowShared::Instance()) {
        XLabel.SetFont(&shared->face9);
        YLabel.SetFont(&shared->face9);
    }
    return kOk;
}

Result CPropertyGraph::Uninitialize() {
    // Undoes the registration first, before the data is released. The entry is looked up without
    // assuming that it exists.
    if (CPropertyInfo* property = GetObjectClassInfo()->FindProperty("PropertyGraphData"))
        if (CObjectIdEntry* entry = CObjectIdTable::Global().FindEntry(kDataId)) entry->RemoveReference(this, property);
    if (CBaseClass* data = m_data.Get(); data && OwnsData) {
        m_data.Reset();
        data->Uninitialize();
    }
    // Releases borrowed data, which the block above skips; for owned data the reference is already
    // empty.
    m_data.Reset();
    m_recorded.clear();
    return CWindow::Uninitialize() & kGenericFailure;
}

void CPropertyGraph::Update(float elapsed) {
    CWindow::Update(elapsed);
    RecordSelectedRow();
}

// Takes one sample per update from the selected row. Selecting row A, then B, then A again
// continues A's first series, and since the curve joins consecutive samples, the time spent on B
// shows as one straight segment.
void CPropertyGraph::RecordSelectedRow() {
    CPropertyGraphData* data = GetPropertyGraphData();
    // Recorded entries hold indices into one data object's Series, so they mean nothing once
    // another data object is in use.
    if (data != m_recordedData) {
        m_recorded.clear();
        m_recordedData = data;
    }
    CDesktopManager* desktop = CDesktopManager::Instance();
    CPropertyWindow* window = desktop ? desktop->GetPropertyWindow() : nullptr;
    CPropertyScrollView* list = window ? window->List : nullptr;
    if (!data || !list || list->SelectedRow < 0 || static_cast<size_t>(list->SelectedRow) >= list->Editors.size())
        return;
    const CPropertyUI* row = list->Editors[static_cast<size_t>(list->SelectedRow)];
    CBaseClass* object = row ? row->Object : nullptr;
    CPropertyInfo* property = row ? row->Property : nullptr;
    if (!object || !property || property->GetCategory() != kCategoryValue) return;
    const int32_t type = property->GetTypeCode();
    if (type != kTypeFloat && type != kTypeInt) return;
    IPropertyValueAccessor* accessor = property->GetValueAccessor();
    if (!accessor) return;
    float y = 0.0f;
    // The accessor writes through an untyped pointer, so the buffer must have the property's own
    // type. An integer is read into an int32_t and converted afterwards; beyond 2^24 the float can
    // no longer hold every integer exactly.
    if (type == kTypeFloat) {
        accessor->GetValue(object, &y);
    } else {
        int32_t value = 0;
        accessor->GetValue(object, &value);
        y = static_cast<float>(value);
    }
    auto it = std::find_if(m_recorded.begin(), m_recorded.end(),
                           [&](const Recorded& r) { return r.object.Get() == object && r.property == property; });
    // A remembered index can outlive its series, since uninitialising the data clears the list.
    // Such an entry is dropped and a new series started, instead of the samples being silently
    // ignored by AddSample.
    if (it == m_recorded.end() || it->series >= data->Series.size()) {
        if (it != m_recorded.end()) m_recorded.erase(it);
        data->AddSeries();
        Recorded& added = m_recorded.emplace_back();
        added.object.Set(object);
        added.property = property;
        // Correct only after AddSeries has run, because the new series is the last one.
        added.series = data->Series.size() - 1;
        it = m_recorded.end() - 1;
    }
    data->AddSample(it->series, g_time(), y);
}

void CPropertyGraph::DrawContent() {
    CWindow::DrawContent();
    // Must come before the drawing calls, which read the layout, m_originX, m_halfX and m_yRange
    // without computing them.
    ComputeLayout();
    DrawAxes();
    DrawGraduations();
    DrawLabels();
    DrawCurves();
}

void CPropertyGraph::ComputeLayout() {
    CIntRect client;
    GetClientRect(client);
    m_x0 = client.left;
    m_y0 = client.top;
    m_x1 = client.right;
    m_y1 = client.bottom;
    Layout& l = layout;
    l = Layout{};
    l.Width = m_x1 - m_x0;
    l.Height = m_y1 - m_y0;
    l.CentreY = static_cast<int32_t>(l.Height * 0.5 + m_y0);
    l.CentreX = static_cast<int32_t>(l.Width * 0.5 + m_x0);
    const CPropertyGraphData* d = GetPropertyGraphData();
    // Assumed true until the last line of the method, so each early return leaves a layout for
    // which only the two axes are drawn.
    l.AxesOnly = true;
    if (!d) return;
    // Twice the larger extreme keeps zero in the middle and the peak inside. With YInterval 5,
    // MaxY 4 and MinY -1 the range is 8, so it runs from -4 to 4.
    m_yRange = std::max({d->YInterval, 2.0f * d->MaxY, std::fabs(2.0f * d->MinY)});
    if (!PositiveFinite(d->XInterval) || !PositiveFinite(d->XPrecision) || !PositiveFinite(d->YInterval) ||
        !PositiveFinite(d->YPrecision) || !PositiveFinite(m_yRange))
        return;
    int32_t stepX = 0, stepY = 0;
    // Pixels per precision unit. A width of 500 with XPrecision 0.1 and XInterval 5 gives a StepX
    // of 10.
    if (!ToPixel(std::floor(static_cast<double>(l.Width * d->XPrecision / d->XInterval)), stepX) ||
        !ToPixel(std::floor(static_cast<double>(l.Height * d->YPrecision / m_yRange)), stepY))
        return;
    // A small window can floor to 0, and the graduation loops advance by these steps, so 0 would
    // keep them from ending.
    l.StepX = std::max(stepX, 1);
    l.StepY = std::max(stepY, 1);
    m_halfX = d->XInterval * 0.5f;
    l.OffsetX = 0;
    // Scrolling starts once the latest sample passes half the interval. With the numbers above and
    // LatestX 7.5, the offset is (7.5 - 2.5) * 10 / 0.1 = 500 pixels. The sample lies 750 pixels
    // right of the origin, hence 250 right of the centre, at the window's right edge.
    if (d->LatestX > m_halfX &&
        !ToPixel(std::floor(static_cast<double>((d->LatestX - m_halfX) * l.StepX / d->XPrecision)), l.OffsetX))
        return;
    m_originX = l.CentreX - l.OffsetX;
    double xRight = std::floor(static_cast<double>(l.StepX * m_halfX / d->XPrecision)) + m_originX;
    double xLeft = std::floor(static_cast<double>(-m_halfX * l.StepX / d->XPrecision)) + m_originX;
    // Pixel rows grow downwards, so the positive offset is the bottom and stands for the negative
    // end of the value range.
    double yBottom = std::floor(static_cast<double>(m_yRange * 0.5f * l.StepY / d->YPrecision)) + l.CentreY;
    double yTop = std::floor(static_cast<double>(-m_yRange * 0.5f * l.StepY / d->YPrecision)) + l.CentreY;
    if (!ToPixel(xRight, l.XRight) || !ToPixel(xLeft, l.XLeft) || !ToPixel(yBottom, l.YBottom) ||
        !ToPixel(yTop, l.YTop))
        return;
    l.AxesOnly = false;
}

void CPropertyGraph::DrawAxes() {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    const CPropertyGraphData* d = GetPropertyGraphData();
    // The axes are drawn even without data, so the colour needs a fallback.
    draw->SetColor(d ? d->AxisColor : CColor(0.5f, 0.5f, 0.5f, 1));
    draw->DrawLine2d(Point(layout.CentreX, m_y0), Point(layout.CentreX, m_y1));
    draw->DrawLine2d(Point(m_x1, layout.CentreY), Point(m_x0, layout.CentreY));
    draw->ResetColor();
}

// Maps a time to a pixel column with the scrolled origin. Valid only when AxesOnly is false, as it
// needs data, a non-zero XPrecision and a current m_originX.
bool CPropertyGraph::ColumnOf(float x, int32_t& column) const {
    const CPropertyGraphData* d = GetPropertyGraphData();
    return ToPixel(std::floor(static_cast<double>(layout.StepX * x / d->XPrecision)) + m_originX, column);
}

void CPropertyGraph::DrawGraduations() {
    if (layout.AxesOnly) return;
    const CPropertyGraphData* d = GetPropertyGraphData();
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    const Layout& l = layout;
    draw->SetColor(d->GraduationColor);
    const float w = d->WeakGraduationSizePercentage, s = d->StrongGraduationSizePercentage;
    // Lengths to each side of the axis, not whole lengths: a height of 300 and a size of 0.01 give
    // a mark reaching 3 pixels up and 3 down.
    const float weakV = l.Height * w, weakH = l.Width * w, strongV = l.Height * s, strongH = l.Width * s;
    auto vertical = [&](int32_t x, float half) {
        draw->DrawLine2d(CVector2(static_cast<float>(x), l.CentreY - half), CVector2(static_cast<float>(x), l.CentreY + half));
    };
    auto horizontal = [&](int32_t y, float half) {
        draw->DrawLine2d(CVector2(l.CentreX - half, static_cast<float>(y)), CVector2(l.CentreX + half, static_cast<float>(y)));
    };
    // Weak marks start from the window centre and not from m_originX, so they stand still while
    // the curves scroll.
    for (int32_t i = 0; i < l.Width * 0.5; i += l.StepX) {
        vertical(l.CentreX + i, weakV);
        vertical(l.CentreX - i, weakV);
    }
    for (int32_t j = 0; j < l.Height * 0.5; j += l.StepY) {
        horizontal(l.CentreY + j, weakH);
        horizontal(l.CentreY - j, weakH);
    }
    vertical(m_originX, strongV);
    vertical(l.XRight, strongV);
    vertical(l.XLeft, strongV);
    horizontal(l.YBottom, strongH);
    horizontal(l.YTop, strongH);
    // Multiples of half the interval around the latest sample; none before the first sample.
    const double k = std::floor(static_cast<double>(d->LatestX) / m_halfX);
    for (int32_t n = 0; n < 3; ++n) {
        int32_t x = 0;
        // The first ToPixel only checks that k is a usable number; its result is overwritten by
        // ColumnOf. With LatestX 8 and a half interval of 2.5, k is 3 and the marks fall at 5, 7.5
        // and 10.
        if (ToPixel(k, x) && ColumnOf(static_cast<float>((k - 1 + n) * m_halfX), x)) vertical(x, strongV);
    }
    draw->ResetColor();
}

// Reuses one text buffer for many labels: the old text is selected so that the insertion replaces
// it, and the rectangle is moved with its size kept. The text is also added to DrawnLabels, in
// drawing order.
void CPropertyGraph::DrawLabel(CTextBuffer& label, float value, int32_t x, int32_t y) {
    // Large enough for any finite float: the largest has 39 digits before the point.
    char text[64];
    std::snprintf(text, sizeof text, "%.02f", value);
    label.SetSelection(0, label.Length());
    label.InsertText(text);
    const int32_t w = label.rect.Width(), h = label.rect.Height();
    label.rect = CIntRect(x, y, x + w, y + h);
    label.SetSize(50, 30);
    label.Draw(false, false, false);
    DrawnLabels.emplace_back(text);
}

void CPropertyGraph::DrawLabels() {
    // Cleared before the early return, so the list never keeps labels from an earlier frame.
    DrawnLabels.clear();
    if (layout.AxesOnly) return;
    const CPropertyGraphData* d = GetPropertyGraphData();
    const Layout& l = layout;
    XLabel.textColor = d->UnitColor;
    YLabel.textColor = d->UnitColor;
    const float s = d->StrongGraduationSizePercentage;
    const int32_t labelY = static_cast<int32_t>(l.Height * s + l.CentreY);
    const int32_t labelX = static_cast<int32_t>(l.Width * s + l.CentreX + 2);
    auto centred = [&](float value, int32_t column) {
        char text[64];
        std::snprintf(text, sizeof text, "%.02f", value);
        XLabel.SetSelection(0, XLabel.Length());
        XLabel.InsertText(text);
        DrawLabel(XLabel, value, static_cast<int32_t>(column - XLabel.GetFirstLineWidth() * 0.5), labelY);
    };
    DrawLabel(XLabel, 0.0f, static_cast<int32_t>(l.Width * s + m_originX), labelY);
    centred(m_halfX, l.XRight);
    centred(-m_halfX, l.XLeft);
    const double lineHeight = YLabel.LineHeight() * 0.5;
    // Half a line height is subtracted so that the text is centred on its graduation.
    DrawLabel(YLabel, m_yRange * 0.5f, labelX, static_cast<int32_t>(l.YTop - lineHeight));
    DrawLabel(YLabel, -m_yRange * 0.5f, labelX, static_cast<int32_t>(l.YBottom - lineHeight));
    // Must stay in step with the same calculation in DrawGraduations, or the numbers would no
    // longer sit under their marks.
    const double k = std::floor(static_cast<double>(d->LatestX) / m_halfX);
    for (int32_t n = 0; n < 3; ++n) {
        int32_t x = 0;
        const auto value = static_cast<float>((k - 1 + n) * m_halfX);
        if (ToPixel(k, x) && ColumnOf(value, x)) centred(value, x);
    }
}

void CPropertyGraph::DrawCurves() {
    if (layout.AxesOnly) return;
    const CPropertyGraphData* d = GetPropertyGraphData();
    if (d->Series.empty()) return;
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    const Layout& l = layout;
    // Points far outside the window keep their direction without leaving the int range.
    constexpr double kFar = 1 << 24;
    const double sx = l.StepX / static_cast<double>(d->XPrecision), sy = l.StepY / static_cast<double>(d->YPrecision);
    for (size_t i = 0; i < d->Series.size(); ++i) {
        const CPropertyGraphSeries& series = d->Series[i];
        // Series beyond the end of the palette are drawn in red.
        draw->SetColor(i < d->GraphColor.size() ? d->GraphColor[i] : CColor(1, 0, 0, 1));
        const size_t size = series.Samples.size();
        // Rebuilds time order from the ring. Once wrapped, the oldest sample is at WriteIndex:
        // with four slots and WriteIndex 1 the order is 1, 2, 3, 0. Before that, only the slots
        // below WriteIndex have been filled, and the zeroed rest must not be drawn.
        const size_t start = series.Wrapped ? static_cast<size_t>(series.WriteIndex) : 0;
        const size_t count = series.Wrapped ? size : std::min(static_cast<size_t>(std::max(series.WriteIndex, 0)), size);
        if (count == 0) continue;
        // The buffer is a member so that its memory is reused between series and frames.
        m_points.resize(count);
        for (size_t k = 0; k < count; ++k) {
            const CPropertyGraphSeries::Sample& sample = series.Samples[(start + k) % size];
            const double x = std::clamp(std::floor(sx * sample.x) + m_originX, -kFar, kFar);
            // Subtracted from the centre because larger values must appear higher, at smaller
            // pixel rows.
            const double y = std::clamp(l.CentreY - std::floor(sy * sample.y), -kFar, kFar);
            m_points[k] = CVector2(static_cast<float>(static_cast<int32_t>(x)), static_cast<float>(static_cast<int32_t>(y)));
        }
        draw->DrawPolyline2d(m_points.data(), static_cast<int32_t>(count));
    }
    draw->ResetColor();
}

}  // namespace brisko
