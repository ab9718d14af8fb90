#pragma once
// The beat strip of the track editor: cuts the level's track into beats from its tempo, keeps
// one beat record per beat with the existing track items attached to their nearest beat, draws
// the beats under a ruler with the play-position marker, selects beats with the mouse, passes
// the edit keys on to the editor and keeps the designer's colour marks of song sections.
#include <array>
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CScrollView.h"

namespace brisko {

class CBumperManager;
class CFont;
class CLevelData;
class CPickupManager;
class CSplineGemManager;
class CTextureAsset;
class CTrackEditorBeatButton;
class CTrackEditorTimeline;
class CWallTrackData;

// What the timeline asks of its editor for the clipboard keys; found on the editor window
// through QueryInterface under kTrackEditorEditsInterface.
inline constexpr const char* kTrackEditorEditsInterface = "ITrackEditorEdits";
class ITrackEditorEdits {
public:
    virtual void CopySelectedItem() = 0;
    virtual void DeleteSelectedItem() = 0;
    virtual void PasteItem() = 0;

protected:
    ~ITrackEditorEdits() = default;
};

// One colour mark: the section starting at BeatIndex takes the colour.
class CTrackEditorTimelineBeatColor : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTrackEditorTimelineBeatColor, CBaseClass)
public:
    CTrackEditorTimelineBeatColor();

    int32_t GetBeatIndex() const { return m_beatIndex; }
    void SetBeatIndex(int32_t v) { m_beatIndex = v; }
    CColor GetBeatBackgroundColor() const { return m_color; }
    void SetBeatBackgroundColor(CColor c) { m_color = c; }

private:
    int32_t m_beatIndex = -1;
    CColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
};

class CTrackEditorTimelineBeatColors : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTrackEditorTimelineBeatColors, CBaseClass)
public:
    CTrackEditorTimelineBeatColors();

    int32_t GetBeatColorCount() const { return static_cast<int32_t>(m_colors.Count()); }
    CTrackEditorTimelineBeatColor* GetBeatColorAt(int32_t index) const;
    void SetBeatColorAt(int32_t index, CTrackEditorTimelineBeatColor* mark);
    void AddBeatColor(CTrackEditorTimelineBeatColor* mark);
    void InsertBeatColor(int32_t index, CTrackEditorTimelineBeatColor* mark);
    void RemoveBeatColorAt(int32_t index);
    void ReserveBeatColor(int32_t n) { m_colors.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }
    void ClearBeatColor() { m_colors.Clear(); }
    // Stable sort by BeatIndex; entries whose mark died are dropped.
    void SortByBeatIndex();

private:
    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static EntryListener s_entryListener;
    CObjectRefArray m_colors{this, &s_entryListener};
};

// The scrolled content of the timeline; its input goes to the timeline.
class CTrackEditorTimelineArea : public CScrollArea {
    BRISKO_REFLECTED_CLASS(CTrackEditorTimelineArea, CScrollArea)
public:
    CTrackEditorTimelineArea();

    Result Uninitialize() override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t flags) override;
    void OnChar(uint32_t character) override;

    void SetTimeline(CTrackEditorTimeline* timeline);
    CTrackEditorTimeline* GetTimeline() const;

private:
    CObjectRef m_timeline;
};

class CTrackEditorTimeline : public CScrollView {
    BRISKO_REFLECTED_CLASS(CTrackEditorTimeline, CScrollView)
public:
    static constexpr int32_t kBeatWidth = 18;
    static constexpr int32_t kContentHeight = 35;
    static constexpr uint32_t kKeyDelete = 46;
    static constexpr uint32_t kCharCopy = 3;
    static constexpr uint32_t kCharCut = 24;
    static constexpr uint32_t kCharPaste = 22;
    // More beats than this are not built (a 40-minute song at 250 beats a minute stays below).
    static constexpr int32_t kMaxBeatCount = 10000;
    static constexpr const char* kTexturePaths[4] = {
        "Games\\ZovoVize\\Quillmoor\\TrackEditor\\Textures\\TimeLineFrames.png",
        "Games\\ZovoVize\\Quillmoor\\TrackEditor\\Textures\\TimeLineFramesGreen.png",
        "Games\\ZovoVize\\Quillmoor\\TrackEditor\\Textures\\TimeLineFramesYellow.png",
        "Games\\ZovoVize\\Quillmoor\\TrackEditor\\Textures\\TimeLineFramesRed.png"};
    static constexpr const char* kFontFace = "Segoe UI";
    static constexpr int32_t kFontSize = 10;
    static constexpr const char* kFontPath = "Games\\ZovoVize\\Quillmoor\\Fonts\\SegoeUI10";
    enum ETexture : int32_t { TEXTURE_Default = 0, TEXTURE_Green = 1, TEXTURE_Yellow = 2, TEXTURE_Red = 3 };

    CTrackEditorTimeline();
    ~CTrackEditorTimeline() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t flags) override;
    void OnChar(uint32_t character) override;
    void DrawContent() override;
    // Rebuilds the beats when bound data changed since the last build.
    void Update(float elapsed) override;

    // The colour of a beat without a colour mark: the shared window resources' panel colour.
    static CColor DefaultBeatColor();
    // The timeline's font, not initialised (initialising builds its files when they are missing).
    static CFont* MakeFont();

    void CreateArea();
    void RebuildFromLevelData();
    void BuildBeats(float period, float offset, int32_t count);
    void ClearBeats();
    void ApplyBeatColors();
    CTrackEditorBeatButton* GetSelectedBeat() const;
    void RemoveSelectedItem();
    void StoreSelectedBeatColor();
    void DrawBeatTick(int32_t k, int32_t x, int32_t y);
    void DrawBeatButton(const CTrackEditorBeatButton* beat, int32_t x, int32_t y);

    void SetEditor(CWindow* editor) { m_editor.Set(editor); }
    CWindow* GetEditor() const { return static_cast<CWindow*>(m_editor.Get()); }
    CDelegate<void(CTrackEditorBeatButton*)> BeatSelected;

    const std::vector<CTrackEditorBeatButton*>& GetBeats() const { return m_beats; }
    CTrackEditorBeatButton* GetBeat(int32_t index) const;
    int32_t GetBeatCount() const { return static_cast<int32_t>(m_beats.size()); }
    CTrackEditorTimelineArea* GetArea() const { return m_area; }
    void SetCurrentBeat(int32_t beat, float fraction) {
        m_currentBeat = beat;
        m_beatFraction = fraction;
    }
    int32_t GetCurrentBeat() const { return m_currentBeat; }
    float GetBeatFraction() const { return m_beatFraction; }
    CTextureAsset* GetTexture(int32_t which) const { return m_textures[static_cast<size_t>(which)]; }
    CFont* GetFont() const { return m_font; }
    // Set whenever bound data changes; cleared by a rebuild.
    bool IsRebuildPending() const { return m_rebuildPending; }
    // The bound records changed behind the timeline's back: the beats are built again next update.
    void RequestRebuild() { m_rebuildPending = true; }

    int32_t GetSelectedBeatIndex() const { return m_selectedBeatIndex; }
    void SetSelectedBeatIndex(int32_t v) { m_selectedBeatIndex = v; }
    CWallTrackData* GetWallTrackData() const;
    void SetWallTrackData(CWallTrackData* v);
    CLevelData* GetLevelData() const;
    void SetLevelData(CLevelData* v);
    CPickupManager* GetPickupManager() const;
    void SetPickupManager(CPickupManager* v);
    CSplineGemManager* GetSplineGemManager() const;
    void SetSplineGemManager(CSplineGemManager* v);
    CBumperManager* GetBumperManager() const;
    void SetBumperManager(CBumperManager* v);
    CTrackEditorTimelineBeatColors* GetBeatColors() const;
    void SetBeatColors(CTrackEditorTimelineBeatColors* v);

private:
    void Bind(CObjectRef& ref, CBaseClass* target);
    void AttachItems(float period, float offset);

    int32_t m_selectedBeatIndex = -1;
    CObjectRef m_wallTrackData;
    CObjectRef m_levelData;
    CObjectRef m_pickupManager;
    CObjectRef m_splineGemManager;
    CObjectRef m_bumperManager;
    CObjectRef m_beatColors;
    CObjectRef m_editor;

    std::vector<CTrackEditorBeatButton*> m_beats;   // owned
    CTrackEditorTimelineArea* m_area = nullptr;     // owned by the scroll view once added
    int32_t m_currentBeat = 0;
    float m_beatFraction = 0.0f;
    std::array<CTextureAsset*, 4> m_textures{};     // owned
    CFont* m_font = nullptr;                        // owned
    bool m_rebuildPending = false;
    bool m_initialized = false;
};

}  // namespace brisko
