#pragma once
// Base of the timed decoration animations: waits until the track brings its decoration close,
// runs forward from 0 to 1, holds, optionally runs back and holds again, for a number of
// cycles; a timing function eases the linear progress into the value the concrete class applies.
#include <cstdint>
#include <string>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"

namespace brisko {

class CDecorationObject;

enum EDecorationTimingFunction : int32_t {
    DECORATION_TIMING_FUNCTION_Linear = 0,
    DECORATION_TIMING_FUNCTION_EaseInOut = 1,
    DECORATION_TIMING_FUNCTION_StartImpulse = 2,
    DECORATION_TIMING_FUNCTION_EndImpulse = 3,
};

enum EDecorationParameterType : int32_t {
    DECORATION_PARAMETER_TYPE_Position = 0,
    DECORATION_PARAMETER_TYPE_Rotation = 1,
    DECORATION_PARAMETER_TYPE_Scale = 2,
    DECORATION_PARAMETER_TYPE_Color = 3,
    DECORATION_PARAMETER_TYPE_Fade = 4,
    DECORATION_PARAMETER_TYPE_Shader0 = 5,
    DECORATION_PARAMETER_TYPE_Shader1 = 6,
    DECORATION_PARAMETER_TYPE_Shader2 = 7,
    DECORATION_PARAMETER_TYPE_Shader3 = 8,
    DECORATION_PARAMETER_TYPE_Property = 9,
};

const CStringConverterEnum& DecorationTimingFunctionConverter();
const CStringConverterEnum& DecorationParameterTypeConverter();

// Eased value of the progress p; 0 for an unknown function.
float DecorationTimingValue(int32_t function, float p);
float FloatLerp(float a, float b, float t);
// angle x 0.01745329 (the single-precision constant itself).
float DegreesToRadians(float angle);

enum EDecorationPhase : int32_t {
    DECORATION_PHASE_Waiting = 0,
    DECORATION_PHASE_Forward = 1,
    DECORATION_PHASE_Backward = 2,
    DECORATION_PHASE_AtDestination = 3,
    DECORATION_PHASE_AtOrigin = 4,
    DECORATION_PHASE_Finished = 5,
};

class CDecorationAnimation : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CDecorationAnimation, CBaseClass)
public:
    CDecorationAnimation();
    ~CDecorationAnimation() override;

    Result Initialize() override;
    Result Uninitialize() override;

    // Measures the step (track time, or dt while previewing), advances the phases, eases.
    virtual void Update(float dt);
    virtual void Reset();
    virtual void SetDecorationObject(CDecorationObject* decoration);

    // Advances the phases by a step: the current phase is evaluated before the step is added.
    void AdvanceTiming(float step);

    CDecorationObject* GetDecorationObject() const;
    int32_t GetPhase() const { return m_phase; }
    float GetPhaseTime() const { return m_phaseTime; }
    float GetProgress() const { return m_progress; }
    float GetValue() const { return m_value; }
    int32_t GetCompletedCycles() const { return m_completedCycles; }
    bool GetPreview() const { return m_preview; }
    void SetPreview(bool on) { m_preview = on; }
    // Between its start and its end (neither waiting nor finished).
    bool IsRunning() const { return m_phase != DECORATION_PHASE_Waiting && m_phase != DECORATION_PHASE_Finished; }

    EDecorationTimingFunction GetTimingFunction() const { return m_timingFunction; }
    void SetTimingFunction(EDecorationTimingFunction f) { m_timingFunction = f; }
    EDecorationParameterType GetParameterType() const { return m_parameterType; }
    void SetParameterType(EDecorationParameterType t) { m_parameterType = t; }
    std::string GetParameterName() const { return m_parameterName; }
    void SetParameterName(std::string name) { m_parameterName = std::move(name); }
    float GetStartTime() const { return m_startTime; }
    void SetStartTime(float v) { m_startTime = v; }
    bool GetUseTrackTimeEditionOffsetAsStartTime() const { return m_useEditionOffset; }
    void StoreUseTrackTimeEditionOffsetAsStartTime(bool v) { m_useEditionOffset = v; }
    void SetUseTrackTimeEditionOffsetAsStartTime(bool v);
    int32_t GetCycleCount() const { return m_cycleCount; }
    void SetCycleCount(int32_t v) { m_cycleCount = v; }
    float GetDelayAtOrigin() const { return m_delayAtOrigin; }
    void SetDelayAtOrigin(float v) { m_delayAtOrigin = v; }
    float GetDelayAtDestination() const { return m_delayAtDestination; }
    void SetDelayAtDestination(float v) { m_delayAtDestination = v; }
    float GetForwardDuration() const { return m_forwardDuration; }
    void StoreForwardDuration(float v) { m_forwardDuration = v; }
    void SetForwardDuration(float v) { m_forwardDuration = v < 0.0f ? 0.0f : v; }
    float GetBackwardDuration() const { return m_backwardDuration; }
    void StoreBackwardDuration(float v) { m_backwardDuration = v; }
    void SetBackwardDuration(float v) { m_backwardDuration = v < 0.0f ? 0.0f : v; }

protected:
    // Zeroes the timing state and clears the preview flag.
    void ResetTiming();
    void SetDecorationReference(CDecorationObject* decoration);
    void CarryOver(float duration);

private:
    void StoreDecorationObject(CDecorationObject* decoration) { SetDecorationObject(decoration); }

    EDecorationTimingFunction m_timingFunction = DECORATION_TIMING_FUNCTION_Linear;
    EDecorationParameterType m_parameterType = DECORATION_PARAMETER_TYPE_Scale;
    std::string m_parameterName;
    float m_startTime = 1.0f;
    bool m_useEditionOffset = false;
    int32_t m_cycleCount = 0;
    float m_delayAtOrigin = 0.0f;
    float m_delayAtDestination = 0.0f;
    float m_forwardDuration = 1.0f;
    float m_backwardDuration = 1.0f;
    CObjectRef m_decoration;

    int32_t m_completedCycles = 0;
    int32_t m_phase = DECORATION_PHASE_Waiting;
    float m_phaseTime = 0.0f;
    float m_progress = 0.0f;
    float m_value = 0.0f;
    float m_lastTrackTime = 0.0f;
    bool m_preview = false;
};

}  // namespace brisko
