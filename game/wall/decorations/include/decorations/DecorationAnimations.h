/*
 * Declares five animations that each override Update to drive one aspect of a decoration from the
 * progress kept by their common base. Colour, float and position hold little more than their
 * target values. The hard-skinned and rotation animations also carry state from one update to the
 * next, a clip with its blender or the turn applied so far, and so override Reset as well. Only
 * the hard-skinned one owns other objects, which is why it alone has its own destructor and
 * Uninitialize.
 */
#pragma once
// The five concrete decoration animations: colour blend, one float (scale or a shader
// parameter), a hard-skinned clip positioned by the progress, a move with an optional swing,
// and a rotation applied in increments to the decoration's offset matrix.
#include "core/CColor.h"
#include "core/CFilename.h"
#include "core/CVector3.h"
#include "decorations/CDecorationAnimation.h"

namespace brisko {

// Forward declarations are enough for the pointers below; code that deletes or calls these objects
// must include their full definitions.
class CSkeletalAnimationBlender;
class CSkeletalAnimationClipController;

class CDecorationAnimationColor : public CDecorationAnimation {
    BRISKO_REFLECTED_CLASS(CDecorationAnimationColor, CDecorationAnimation)
public:
    CDecorationAnimationColor() { BRISKO_CONSTRUCT_CLASS(); }
    void Update(float dt) override;

    const CColor& GetEndWhiteColor() const { return m_endWhite; }
    void SetEndWhiteColor(const CColor& c) { m_endWhite = c; }
    const CColor& GetEndBlackColor() const { return m_endBlack; }
    void SetEndBlackColor(const CColor& c) { m_endBlack = c; }
    const CColor& GetCurrentWhiteColor() const { return m_currentWhite; }
    void SetCurrentWhiteColor(const CColor& c) { m_currentWhite = c; }
    const CColor& GetCurrentBlackColor() const { return m_currentBlack; }
    void SetCurrentBlackColor(const CColor& c) { m_currentBlack = c; }

private:
    // No start colours are stored here, only the two end colours and the current pair.
    CColor m_endWhite{1, 1, 1, 1};
    CColor m_endBlack{0, 0, 0, 1};
    CColor m_currentWhite{1, 1, 1, 1};
    CColor m_currentBlack{0, 0, 0, 1};
};

class CDecorationAnimationFloat : public CDecorationAnimation {
    BRISKO_REFLECTED_CLASS(CDecorationAnimationFloat, CDecorationAnimation)
public:
    CDecorationAnimationFloat() { BRISKO_CONSTRUCT_CLASS(); }
    void Update(float dt) override;

    float GetStartValue() const { return m_start; }
    void SetStartValue(float v) { m_start = v; }
    float GetEndValue() const { return m_end; }
    void SetEndValue(float v) { m_end = v; }

private:
    float m_start = 0.0f;
    float m_end = 1.0f;
};

class CDecorationAnimationHardSkinned : public CDecorationAnimation {
    BRISKO_REFLECTED_CLASS(CDecorationAnimationHardSkinned, CDecorationAnimation)
public:
    CDecorationAnimationHardSkinned() { BRISKO_CONSTRUCT_CLASS(); }
    ~CDecorationAnimationHardSkinned() override;

    Result Uninitialize() override;
    void Update(float dt) override;
    void Reset() override;
    // The only one of the five animations that reacts to being given a decoration.
    void SetDecorationObject(CDecorationObject* decoration) override;
    void RebuildClip();

    const CFilename& GetAnimationClipFilename() const { return m_filename; }
    // Stores the name without touching the controller or blender, so an already built clip stays
    // the one in use until it is rebuilt.
    void StoreAnimationClipFilename(const CFilename& name) { m_filename = name; }
    void SetAnimationClipFilename(const CFilename& name);
    // The pointer is borrowed: the animation keeps ownership, and it is null while there is no
    // controller.
    CSkeletalAnimationClipController* GetClipController() const { return m_controller; }
    CSkeletalAnimationBlender* GetBlender() const { return m_blender; }
    // The clip time; 0 without a clip.
    float GetClipTime() const;

private:
    void DropClip();
    void SeekClip(float t, float blendStep);

    CFilename m_filename;
    // The controller and the blender both start as null, so code that uses them must cope with an
    // animation that has no clip.
    CSkeletalAnimationClipController* m_controller = nullptr;   // owned
    CSkeletalAnimationBlender* m_blender = nullptr;             // owned
};

class CDecorationAnimationPosition : public CDecorationAnimation {
    BRISKO_REFLECTED_CLASS(CDecorationAnimationPosition, CDecorationAnimation)
public:
    CDecorationAnimationPosition() { BRISKO_CONSTRUCT_CLASS(); }
    void Update(float dt) override;

    const CVector3& GetEndPosition() const { return m_end; }
    void SetEndPosition(const CVector3& v) { m_end = v; }
    int32_t GetSinusoidalCycles() const { return m_cycles; }
    void SetSinusoidalCycles(int32_t v) { m_cycles = v; }
    float GetSinusoidalAmplitude() const { return m_amplitude; }
    void SetSinusoidalAmplitude(float v) { m_amplitude = v; }

private:
    CVector3 m_end{0, 0, 0};
    // The swing is optional: by default there are no cycles, although the amplitude already stands
    // at 1.
    int32_t m_cycles = 0;
    float m_amplitude = 1.0f;
};

class CDecorationAnimationRotation : public CDecorationAnimation {
    BRISKO_REFLECTED_CLASS(CDecorationAnimationRotation, CDecorationAnimation)
public:
    CDecorationAnimationRotation() { BRISKO_CONSTRUCT_CLASS(); }
    Result Initialize() override;
    void Update(float dt) override;
    void Reset() override;

    const CVector3& GetStartRotation() const { return m_startDegrees; }
    // Each rotation is kept twice, in the degrees the getter returns and in a second vector, so a
    // new value has to reach both.
    void SetStartRotation(const CVector3& v);
    const CVector3& GetEndRotation() const { return m_endDegrees; }
    void SetEndRotation(const CVector3& v);
    const CVector3& GetAppliedRotation() const { return m_applied; }

private:
    CVector3 m_startDegrees{0, 0, 0};
    CVector3 m_endDegrees{0, 0, 0};
    CVector3 m_start{0, 0, 0};
    CVector3 m_end{0, 0, 0};
    // The turn goes into the offset matrix in increments, so the amount already applied must be
    // remembered between updates. Changing it without changing the matrix would make the two
    // disagree.
    CVector3 m_applied{0, 0, 0};
};

}  // namespace brisko
