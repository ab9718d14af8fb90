#pragma once
// What calibration learnt about the player, read by the stages of the steady state. One
// process-wide instance. The fields are written on the first-stage thread and read by both
// stages without a lock, so each is a relaxed atomic: a reader sees the last value written.
#include <atomic>
#include <cstdint>

#include "framework/SkeletonExport.h"

class VYR3D_SKELETON_API CCalibrationData {
public:
    static CCalibrationData& GetInstance();

    // Arm length 0, short sleeves, no shirt/skin partition; the other measures stay.
    void Reset();

    float UpperArmLength() const { return m_upperArmLength.load(std::memory_order_relaxed); }
    float ShoulderWidth() const { return m_shoulderWidth.load(std::memory_order_relaxed); }
    float ArmLength() const { return m_armLength.load(std::memory_order_relaxed); }
    bool IsLongSleeve() const { return m_isLongSleeve.load(std::memory_order_relaxed); }
    int32_t PartitionShirtSkinInd() const { return m_shirtSkinPartitionIndex.load(std::memory_order_relaxed); }
    float HeadWidth() const { return m_headWidth.load(std::memory_order_relaxed); }

    void SetUpperArmLength(float v) { m_upperArmLength.store(v, std::memory_order_relaxed); }
    void SetShoulderWidth(float v) { m_shoulderWidth.store(v, std::memory_order_relaxed); }
    void SetArmLength(float v) { m_armLength.store(v, std::memory_order_relaxed); }
    void SetLongSleeve(bool v) { m_isLongSleeve.store(v, std::memory_order_relaxed); }
    void SetPartitionShirtSkinInd(int32_t v) { m_shirtSkinPartitionIndex.store(v, std::memory_order_relaxed); }
    void SetHeadWidth(float v) { m_headWidth.store(v, std::memory_order_relaxed); }

    std::atomic<float> m_upperArmLength{0.0f};
    std::atomic<float> m_shoulderWidth{0.0f};
    std::atomic<float> m_armLength{0.0f};
    std::atomic<bool> m_isLongSleeve{false};
    std::atomic<int32_t> m_shirtSkinPartitionIndex{-1};
    std::atomic<float> m_headWidth{0.0f};

private:
    CCalibrationData();
    virtual ~CCalibrationData();
    CCalibrationData(const CCalibrationData&) = delete;
    CCalibrationData& operator=(const CCalibrationData&) = delete;
};
