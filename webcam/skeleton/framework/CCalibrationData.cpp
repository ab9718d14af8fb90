/*
 * Creates the one instance on the first GetInstance call, which C++ runs once even when threads
 * race, with Reset setting three fields.
 */
#include "framework/CCalibrationData.h"

CCalibrationData::CCalibrationData()
{
    Reset();
}

CCalibrationData::~CCalibrationData() = default;

CCalibrationData& CCalibrationData::GetInstance()
{
    static CCalibrationData instance;
    return instance;
}

void CCalibrationData::Reset()
{
    m_armLength.store(0.0f, std::memory_order_relaxed);
    m_isLongSleeve.store(false, std::memory_order_relaxed);
    m_shirtSkinPartitionIndex.store(-1, std::memory_order_relaxed);
}
