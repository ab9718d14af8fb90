#pragma once
// The property graph: sampled values over time drawn as one polyline per series over a pair of
// axes with ticks and labels; the data and plot settings live in a separate reflected object,
// and a recorder samples the property window's selected numeric row once a frame.
#include <cstdint>
#include <limits>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/CVector2.h"
#include "core/ClassMacros.h"
#include "toolkit/CTextBuffer.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CPropertyInfo;

struct CPropertyGraphSeries {
    struct Sample {
        float x = 0.0f;
        float y = 0.0f;
    };
    std::vector<Sample> Samples;
    int32_t WriteIndex = 0;
    bool Wrapped = false;
};

class CPropertyGraphData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPropertyGraphData, CBaseClass)
public:
    // Ring buffers are never sized beyond this many samples.
    static constexpr int32_t kMaxSamples = 1 << 20;

    CPropertyGraphData();
    Result Initialize() override;
    Result Uninitialize() override;

    // Empties every series to MaxDataCount zero samples; the value written is not kept.
    void ResetData(bool = false);
    bool GetResetData() const { return false; }
    void KeepResetValue(bool) {}
    // MaxDataCount bounded to 1..kMaxSamples.
    int32_t BoundedDataCount() const;
    // Appends a series sized for MaxDataCount samples.
    CPropertyGraphSeries& AddSeries();
    // Writes (x, y) into a series' ring buffer and keeps LatestX, MaxY and MinY.
    void AddSample(size_t series, float x, float y);

    template <float CPropertyGraphData::*F>
    float GetFloat() const { return this->*F; }
    template <float CPropertyGraphData::*F>
    void SetFloat(float value) { this->*F = value; }
    template <CColor CPropertyGraphData::*F>
    CColor GetColour() const { return this->*F; }
    template <CColor CPropertyGraphData::*F>
    void SetColour(CColor value) { this->*F = value; }
    int32_t GetMaxDataCount() const { return MaxDataCount; }
    void SetMaxDataCount(int32_t value) { MaxDataCount = value; }
    // A list read from a package replaces the five colours Initialize gave the empty list (arrays
    // are read after Initialize).
    void AddGraphColor(CColor c);
    void ClearGraphColors() {
        GraphColor.clear();
        m_defaultColours = false;
    }
    int32_t GraphColorCount() const { return static_cast<int32_t>(GraphColor.size()); }
    CColor GraphColorAt(int32_t i) const { return GraphColor[static_cast<size_t>(i)]; }
    void InsertGraphColor(int32_t i, CColor c) {
        GraphColor.insert(GraphColor.begin() + i, c);
        m_defaultColours = false;
    }
    void RemoveGraphColor(int32_t i) {
        GraphColor.erase(GraphColor.begin() + i);
        m_defaultColours = false;
    }
    void SetGraphColor(int32_t i, CColor c) {
        GraphColor[static_cast<size_t>(i)] = c;
        m_defaultColours = false;
    }

    float XInterval = 5.0f;
    float XPrecision = 0.1f;
    float YInterval = 5.0f;
    float YPrecision = 0.1f;
    float WeakGraduationSizePercentage = 0.005f;
    float StrongGraduationSizePercentage = 0.01f;
    CColor AxisColor{0.5f, 0.5f, 0.5f, 1};
    CColor GraduationColor{0.5f, 0.5f, 0.5f, 1};
    std::vector<CColor> GraphColor;
    CColor UnitColor{1, 1, 1, 1};
    int32_t MaxDataCount = 2000;

    std::vector<CPropertyGraphSeries> Series;
    float LatestX = std::numeric_limits<float>::lowest();
    float MaxY = 0.0f;
    float MinY = 0.0f;

private:
    bool m_defaultColours = false;
};

class CPropertyGraph : public CWindow {
    BRISKO_REFLECTED_CLASS(CPropertyGraph, CWindow)
public:
    // The application time in seconds that samples are taken at; the frame timer by default.
    using TimeSource = float (*)();
    static void SetTimeSource(TimeSource source);

    struct Layout {
        int32_t CentreX = 0, CentreY = 0, Width = 0, Height = 0, StepX = 0, StepY = 0, OffsetX = 0;
        int32_t XRight = 0, XLeft = 0, YBottom = 0, YTop = 0;
        // Non-finite or non-positive intervals or precisions: only the axes are drawn.
        bool AxesOnly = false;
    };

    CPropertyGraph();
    ~CPropertyGraph() override;
    Result Initialize() override;
    Result Uninitialize() override;
    void DrawContent() override;
    void Update(float elapsed) override;

    CPropertyGraphData* GetPropertyGraphData() const;
    void SetPropertyGraphData(CPropertyGraphData* data);

    void ComputeLayout();
    void DrawAxes();
    void DrawGraduations();
    void DrawLabels();
    void DrawCurves();
    // Samples the property window's selected Float or Int row: one series per object and property.
    void RecordSelectedRow();

    CTextBuffer XLabel;
    CTextBuffer YLabel;
    bool OwnsData = true;
    Layout layout;
    // The labels drawn at the last draw, in order (for the read-out of what the graph shows).
    std::vector<std::string> DrawnLabels;

private:
    struct Recorded {
        CObjectRef object;
        CPropertyInfo* property = nullptr;
        size_t series = 0;
    };
    void DrawLabel(CTextBuffer& label, float value, int32_t x, int32_t y);
    // Screen x of a value on the horizontal axis; false when it lies outside the int range.
    bool ColumnOf(float x, int32_t& column) const;

    CObjectRef m_data;
    std::vector<Recorded> m_recorded;
    std::vector<CVector2> m_points;
    int32_t m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    int32_t m_originX = 0;
    float m_halfX = 0.0f, m_yRange = 0.0f;
    CPropertyGraphData* m_recordedData = nullptr;
};

}  // namespace brisko
