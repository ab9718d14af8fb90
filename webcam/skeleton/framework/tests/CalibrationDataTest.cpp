// The calibration results: one instance, Reset keeps the learnt measures, and values written on
// one thread are read on another.
#include <gtest/gtest.h>

#include <thread>

#include "framework/CCalibrationData.h"

TEST(CCalibrationData, ResetKeepsTheMeasuresButTheArmLength)
{
    CCalibrationData& data = CCalibrationData::GetInstance();
    EXPECT_EQ(&data, &CCalibrationData::GetInstance());
    // The instance is shared by the whole process, so an earlier test may have left values in it.
    // The lengths are not checked here because Reset keeps them.
    data.Reset();
    EXPECT_FALSE(data.IsLongSleeve());
    EXPECT_EQ(data.PartitionShirtSkinInd(), -1);
    data.SetUpperArmLength(30.0f);
    data.SetShoulderWidth(80.0f);
    data.SetArmLength(60.0f);
    data.SetHeadWidth(49.0f);
    data.SetLongSleeve(true);
    data.SetPartitionShirtSkinInd(2);
    data.Reset();
    EXPECT_EQ(data.UpperArmLength(), 30.0f);
    EXPECT_EQ(data.ShoulderWidth(), 80.0f);
    EXPECT_EQ(data.HeadWidth(), 49.0f);
    // The arm length is the one length that goes back to zero; the sleeve flag and the partition
    // index return to false and -1.
    EXPECT_EQ(data.ArmLength(), 0.0f);
    EXPECT_FALSE(data.IsLongSleeve());
    EXPECT_EQ(data.PartitionShirtSkinInd(), -1);
}

TEST(CCalibrationData, WrittenOnOneThreadReadOnAnother)
{
    CCalibrationData& data = CCalibrationData::GetInstance();
    data.Reset();
    std::thread writer([&data] {
        data.SetLongSleeve(true);
        data.SetPartitionShirtSkinInd(1);
    });
    // The join orders the writer's stores before the reads below.
    writer.join();
    EXPECT_TRUE(data.IsLongSleeve());
    EXPECT_EQ(data.m_shirtSkinPartitionIndex.load(), 1);
    // Puts the flag and the index back for whichever test runs next.
    data.Reset();
}
