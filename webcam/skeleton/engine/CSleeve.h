#pragma once
// Decides, on the calibration frame, whether the player wears long or short sleeves and where
// along the arm the shirt gives way to skin, from shirt, skin and foreground pixels counted in
// eight sections of each upper arm and forearm.
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/CCalibrationSkeletonState.h"
#include "framework/CProcessor.h"

class VYR3D_SKELETON_API CSleeveOutput : public CBasicElement {
public:
    bool m_isLongSleeve = false;
    int32_t m_shirtSkinPartitionIndex = -1;
};

class VYR3D_SKELETON_API CCalibrationSkeletonState::CSleeve : public CProcessor {
public:
    static constexpr int32_t kBins = 18;
    static constexpr int32_t kMaxShirtInForeground = 26880;   // 35 % of the 320 x 240 map

    explicit CSleeve(std::string description = "CSleeve");
    ~CSleeve() override;

    EReturnCode Init() override;
    EReturnCode Reset() override { return RC_OK; }
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    // Writes both results into the calibration data.
    EReturnCode UpdateWithOutput() override;

    // The strongest step of a kind over the nine partitions, or -1 when none is accepted.
    static int32_t PickPartition(const float (&steps)[9]);
    // The shirt and skin picks joined into one partition.
    static int32_t CombinePartitions(int32_t shirt, int32_t skin);
    // The long-sleeve test of the band quotients.
    static bool LooksLongSleeved(int32_t lowerShirt, int32_t lower, int32_t upperSkin, int32_t upper,
                                 int32_t shirtInForeground);

    std::shared_ptr<CSleeveInput> Input() const { return m_input; }
    std::shared_ptr<CSleeveOutput> Output() const { return m_output; }
    std::shared_ptr<CImage> ArmLabels() const { return m_armLabels; }
    int32_t ShirtPartitionIndex() const { return m_shirtPartitionIndex; }
    int32_t SkinPartitionIndex() const { return m_skinPartitionIndex; }

private:
    void DrawArm(const CLimb& limb);

    std::shared_ptr<CSleeveInput> m_input;
    std::shared_ptr<CSleeveOutput> m_output;
    bool m_isLongSleeve = false;
    int32_t m_shirtSkinPartitionIndex = -1;
    int32_t m_skinPartitionIndex = -1;
    int32_t m_shirtPartitionIndex = -1;
    std::shared_ptr<CImage> m_armLabels;

    static ILoggerPointer s_logger;
};
