/*
 * Drives a timed forward and backward cycle for a decoration and shapes it into an eased value.
 * Update works out a time step, AdvanceTiming uses the phase time to move through waiting,
 * forward, destination, backward and origin phases, and DecorationTimingValue turns the resulting
 * progress into m_value. The linked decoration supplies both the track position that sets the
 * start and the clock that sets the step. Without that link, and outside preview, the step is zero
 * and time stands still.
 */
#include "decorations/CDecorationAnimation.h"

#include <algorithm>
#include <cmath>

#include "core/PropertyRegistration.h"
#include "core/ResultCodes.h"
#include "decorations/CDecorationObject.h"

namespace brisko {

// The table is built on the first call and shared by later ones, so the returned reference stays
// valid.
const CStringConverterEnum& DecorationTimingFunctionConverter() {
    static const CStringConverterEnum c("DECORATION_TIMING_FUNCTION_",
                                        {{"DECORATION_TIMING_FUNCTION_Linear", DECORATION_TIMING_FUNCTION_Linear},
                                         {"DECORATION_TIMING_FUNCTION_EaseInOut", DECORATION_TIMING_FUNCTION_EaseInOut},
                                         {"DECORATION_TIMING_FUNCTION_StartImpulse",
                                          DECORATION_TIMING_FUNCTION_StartImpulse},
                                         {"DECORATION_TIMING_FUNCTION_EndImpulse", DECORATION_TIMING_FUNCTION_EndImpulse}});
    return c;
}

const CStringConverterEnum& DecorationParameterTypeConverter() {
    static const CStringConverterEnum c("DECORATION_PARAMETER_TYPE_",
                                        {{"DECORATION_PARAMETER_TYPE_Position", DECORATION_PARAMETER_TYPE_Position},
                                         {"DECORATION_PARAMETER_TYPE_Rotation", DECORATION_PARAMETER_TYPE_Rotation},
                                         {"DECORATION_PARAMETER_TYPE_Scale", DECORATION_PARAMETER_TYPE_Scale},
                                         {"DECORATION_PARAMETER_TYPE_Color", DECORATION_PARAMETER_TYPE_Color},
                                         {"DECORATION_PARAMETER_TYPE_Fade", DECORATION_PARAMETER_TYPE_Fade},
                                         {"DECORATION_PARAMETER_TYPE_Shader0", DECORATION_PARAMETER_TYPE_Shader0},
                                         {"DECORATION_PARAMETER_TYPE_Shader1", DECORATION_PARAMETER_TYPE_Shader1},
                                         {"DECORATION_PARAMETER_TYPE_Shader2", DECORATION_PARAMETER_TYPE_Shader2},
                                         {"DECORATION_PARAMETER_TYPE_Shader3", DECORATION_PARAMETER_TYPE_Shader3},
                                         {"DECORATION_PARAMETER_TYPE_Property", DECORATION_PARAMETER_TYPE_Property}});
    return c;
}

namespace {
// Calling the converter function inside the initialiser guarantees that its table is built before
// the serializer that takes it.
const CSerializerEnum& TimingFunctionSerializer() {
    static const CSerializerEnum s(DecorationTimingFunctionConverter());
    return s;
}
const CSerializerEnum& ParameterTypeSerializer() {
    static const CSerializerEnum s(DecorationParameterTypeConverter());
    return s;
}
}  // namespace

// Maps progress p, normally 0 to 1, to an eased value. The three curves and the linear case start
// at 0 and end at 1, and an unknown function gives 0.
float DecorationTimingValue(int32_t function, float p) {
    // Products in single precision, sine and powers in double precision.
    switch (function) {
        case DECORATION_TIMING_FUNCTION_Linear: return p;
        case DECORATION_TIMING_FUNCTION_EaseInOut: {
            // Stretches p over half a sine wave, from -pi/2 to pi/2. For p = 0.25 the angle is
            // -pi/4, its sine about -0.707, and the result about 0.146; p = 0.5 gives 0.5.
            const float angle = ((2.0f * p - 1.0f) * 3.1415927f) * 0.5f;
            return static_cast<float>(0.5 * std::sin(static_cast<double>(angle)) + 0.5);
        }
        case DECORATION_TIMING_FUNCTION_StartImpulse: {
            // Squaring the remaining part makes the start fast: p = 0.25 gives 1 - 0.75 * 0.75 =
            // 0.4375.
            const float q = 1.0f - p;
            return static_cast<float>(1.0 - std::pow(static_cast<double>(q), 2.0));
        }
        // The cube holds the value low until late: p = 0.5 gives 0.125.
        case DECORATION_TIMING_FUNCTION_EndImpulse: return static_cast<float>(std::pow(static_cast<double>(p), 3.0));
        default: return 0.0f;
    }
}

// t isn't clamped, so values outside 0 to 1 extrapolate. From 2 to 6 with t = 0.25 the result is
// 3.
float FloatLerp(float a, float b, float t) { return a + (b - a) * t; }

float DegreesToRadians(float angle) { return angle * 0.01745329f; }

BRISKO_IMPLEMENT_CLASS(CDecorationAnimation, CBaseClass, false)

void CDecorationAnimation::RegisterProperties(CClassInfo* ci) {
    using C = CDecorationAnimation;
    RegisterEnumProperty<EDecorationTimingFunction, C>(ci, "TimingFunction", "EDecorationTimingFunction",
                                                       DecorationTimingFunctionConverter(), TimingFunctionSerializer(),
                                                       &C::GetTimingFunction, &C::SetTimingFunction,
                                                       &C::SetTimingFunction, DECORATION_TIMING_FUNCTION_Linear);
    RegisterEnumProperty<EDecorationParameterType, C>(ci, "ParameterType", "EDecorationParameterType",
                                                      DecorationParameterTypeConverter(), ParameterTypeSerializer(),
                                                      &C::GetParameterType, &C::SetParameterType, &C::SetParameterType,
                                                      DECORATION_PARAMETER_TYPE_Scale);
    RegisterValueProperty<std::string, C>(ci, "ParameterName", &C::GetParameterName, &C::SetParameterName,
                                          &C::SetParameterName, std::string());
    RegisterValueProperty<float, C>(ci, "StartTime", &C::GetStartTime, &C::SetStartTime, &C::SetStartTime, 1.0f);
    RegisterValueProperty<bool, C>(ci, "UseTrackTimeEditionOffsetAsStartTime", &C::GetUseTrackTimeEditionOffsetAsStartTime,
                                   &C::StoreUseTrackTimeEditionOffsetAsStartTime,
                                   &C::SetUseTrackTimeEditionOffsetAsStartTime, false)
        ->SetSaved(false);
    RegisterValueProperty<int32_t, C>(ci, "CycleCount", &C::GetCycleCount, &C::SetCycleCount, &C::SetCycleCount, 0);
    RegisterValueProperty<float, C>(ci, "DelayAtOrigin", &C::GetDelayAtOrigin, &C::SetDelayAtOrigin,
                                    &C::SetDelayAtOrigin, 0.0f);
    RegisterValueProperty<float, C>(ci, "DelayAtDestination", &C::GetDelayAtDestination, &C::SetDelayAtDestination,
                                    &C::SetDelayAtDestination, 0.0f);
    RegisterValueProperty<float, C>(ci, "ForwardDuration", &C::GetForwardDuration, &C::StoreForwardDuration,
                                    &C::SetForwardDuration, 1.0f);
    RegisterValueProperty<float, C>(ci, "BackwardDuration", &C::GetBackwardDuration, &C::StoreBackwardDuration,
                                    &C::SetBackwardDuration, 1.0f);
    // The link isn't saved. CDecorationObject sets it on the clones it makes, and
    // CDecorationAnimationArray sets it on entries when the list has a player.
    CPropertyInfo* p = RegisterPointerProperty<CDecorationObject, C>(ci, "DecorationObject", "CDecorationObject",
                                                                     &C::m_decoration, &C::GetDecorationObject,
                                                                     &C::StoreDecorationObject, &C::StoreDecorationObject);
    p->SetSaved(false);
    p->SetEditorFlag(0);
}

CDecorationAnimation::CDecorationAnimation() {
    BRISKO_CONSTRUCT_CLASS();
    ResetTiming();
}

CDecorationAnimation::~CDecorationAnimation() { m_decoration.Reset(); }

// Timing is reset after the base class has succeeded, so an initialised animation starts in the
// waiting phase.
Result CDecorationAnimation::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    Reset();
    return kOk;
}

Result CDecorationAnimation::Uninitialize() { return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk; }

CDecorationObject* CDecorationAnimation::GetDecorationObject() const {
    return static_cast<CDecorationObject*>(m_decoration.Get());
}

void CDecorationAnimation::SetDecorationReference(CDecorationObject* decoration) { m_decoration.Set(decoration); }

void CDecorationAnimation::SetDecorationObject(CDecorationObject* decoration) { SetDecorationReference(decoration); }

// Acts as a command, not a stored switch: setting either value copies the decoration's edition
// offset into the start time, and the flag ends up false. With no decoration linked the start time
// stays as it was.
void CDecorationAnimation::SetUseTrackTimeEditionOffsetAsStartTime(bool) {
    if (CDecorationObject* decoration = GetDecorationObject()) m_startTime = decoration->GetTrackTimeEditionOffset();
    m_useEditionOffset = false;
}

// Also clears the preview flag, so a caller that wants preview must set it after a reset. With
// m_lastTrackTime back at 0, the next update outside preview takes the whole current track time as
// its step.
void CDecorationAnimation::ResetTiming() {
    m_phase = DECORATION_PHASE_Waiting;
    m_phaseTime = 0.0f;
    m_progress = 0.0f;
    m_value = 0.0f;
    m_completedCycles = 0;
    m_lastTrackTime = 0.0f;
    m_preview = false;
}

void CDecorationAnimation::Reset() { ResetTiming(); }

// Keeps the time left over when a phase ends, so a late update doesn't lose it: 1.3 elapsed in a
// phase of 1.0 leaves 0.3 for the next. A negative duration counts as 0, and the result can't fall
// below 0.
void CDecorationAnimation::CarryOver(float duration) {
    m_phaseTime = std::max(m_phaseTime - std::max(duration, 0.0f), 0.0f);
}

// Evaluates the phases with the time gathered so far and adds the step at the end, so a step shows
// in the progress of the following call. At 0.9 of a 1.0 forward phase, a step of 0.2 still yields
// 0.9 now, and the next call sees 1.1 and changes phase.
void CDecorationAnimation::AdvanceTiming(float step) {
    // A phase change is evaluated again at once (with no step) so one update can pass several.
    for (bool again = true; again;) {
        again = false;
        switch (m_phase) {
            case DECORATION_PHASE_Waiting: {
                const CDecorationObject* decoration = GetDecorationObject();
                // Time to wait before moving. Position 10 with start time 1 gives 9, so a phase
                // time of 9.25 enters Forward with 0.25 already elapsed. A start time larger than
                // the position makes this negative, and the animation starts on the first
                // evaluation.
                const float threshold = (decoration ? decoration->GetTrackTimePosition() : 0.0f) - m_startTime;
                if (m_phaseTime > threshold) {
                    m_phase = DECORATION_PHASE_Forward;
                    CarryOver(threshold);
                    again = true;
                }
                break;
            }
            case DECORATION_PHASE_Forward:
                // With a zero duration and a phase time of 0 or more this test passes, so the
                // division below isn't reached.
                if (m_phaseTime >= m_forwardDuration) {
                    m_phase = DECORATION_PHASE_AtDestination;
                    CarryOver(m_forwardDuration);
                    m_progress = 1.0f;
                    again = true;
                } else {
                    m_progress = m_phaseTime / m_forwardDuration;
                }
                break;
            case DECORATION_PHASE_AtDestination:
                if (m_phaseTime >= m_delayAtDestination) {
                    // A cycle count of 0 plays forward once and finishes at the destination with
                    // progress left at 1. Any other count goes back to the origin.
                    m_phase = m_cycleCount != 0 ? DECORATION_PHASE_Backward : DECORATION_PHASE_Finished;
                    CarryOver(m_delayAtDestination);
                    again = true;
                }
                break;
            case DECORATION_PHASE_Backward:
                if (m_phaseTime >= m_backwardDuration) {
                    m_phase = DECORATION_PHASE_AtOrigin;
                    CarryOver(m_backwardDuration);
                    m_progress = 0.0f;
                    again = true;
                } else {
                    // Progress runs down on the way back: 0.5 into a backward duration of 2.0
                    // gives 0.75.
                    m_progress = 1.0f - m_phaseTime / m_backwardDuration;
                }
                break;
            case DECORATION_PHASE_AtOrigin:
                if (m_phaseTime >= m_delayAtOrigin) {
                    // A cycle counts as complete after the delay at the origin. With a count of 2,
                    // the first return goes Forward again and the second one finishes. Counting up
                    // from 0 doesn't meet a negative count, so such an animation keeps repeating.
                    ++m_completedCycles;
                    m_phase = m_completedCycles == m_cycleCount ? DECORATION_PHASE_Finished : DECORATION_PHASE_Forward;
                    // The remainder is dropped here and the loop isn't run again. That caps each
                    // call at one completed cycle; with all durations zero and a negative count,
                    // going round again would not end.
                    m_phaseTime = 0.0f;
                }
                break;
            // The finished phase lands here and keeps its last progress.
            default: break;
        }
    }
    m_phaseTime += step;
}

void CDecorationAnimation::Update(float dt) {
    float step = dt;
    if (!m_preview) {
        // Outside preview the step comes from the track clock and dt is ignored: a clock going
        // from 10.0 to 10.5 gives 0.5. Without a decoration the last time is reused, so the step
        // is 0.
        const CDecorationObject* decoration = GetDecorationObject();
        const float now = decoration ? decoration->GetTrackCurrentTime() : m_lastTrackTime;
        step = now - m_lastTrackTime;
        m_lastTrackTime = now;
    }
    AdvanceTiming(step);
    // Reads the progress set by the call above, so the order of these two lines matters.
    m_value = DecorationTimingValue(m_timingFunction, m_progress);
}

}  // namespace brisko
