#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestDir.h"
#include "infra/TimeMeas.h"

namespace {

std::vector<std::vector<std::string>> ReadCsv(const std::string& name) {
    std::ifstream in(name);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string f; std::getline(ss, f, ',');) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

bool IsHeader(const std::vector<std::string>& row) { return !row.empty() && row[0] == "FrameNum"; }

std::vector<int> FrameColumn(const std::vector<std::vector<std::string>>& rows) {
    std::vector<int> frames;
    for (const auto& row : rows) {
        if (!IsHeader(row)) frames.push_back(std::stoi(row[0]));
    }
    return frames;
}

// The one time-stamped file a new-file init made in the scratch folder.
std::string OnlyCsv() {
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().extension() == ".csv") {
            EXPECT_TRUE(found.empty()) << "more than one CSV file";
            found = entry.path().filename().string();
        }
    }
    return found;
}

class TimeMeasTest : public ScratchDirTest {
protected:
    void TearDown() override {
        TimeMeasClose();
        TimeMeasSetState(0);
        ScratchDirTest::TearDown();
    }
};

TEST_F(TimeMeasTest, RowsFollowTheLapRule) {
    ASSERT_EQ(TimeMeasInit(true, L"laps.csv", TIME_MEAS_FILE_NEW), 0);
    const std::string file = OnlyCsv();
    std::vector<size_t> rowsAt;   // rows in the file after frames 255, 256, 257, 258
    for (int frame = 1; frame <= 300; ++frame) {
        EXPECT_EQ(TimeMeasTic("Stage::Step", frame), 0);
        EXPECT_EQ(TimeMeasToc("Stage::Step", frame), 0);
        if (frame >= 255 && frame <= 258) rowsAt.push_back(ReadCsv(file).size());
    }
    EXPECT_EQ(rowsAt, (std::vector<size_t>{0, 254, 254, 256}));   // header + 253, then 254 and 255
    EXPECT_EQ(TimeMeasClose(), 0);
    EXPECT_EQ(TimeMeasClose(), -1);
    auto rows = ReadCsv(file);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"FrameNum", "State", "Stage::Step", "cnt_Stage::Step"}));
    std::vector<int> expected;
    for (int f = 1; f <= 299; ++f) expected.push_back(f);
    EXPECT_EQ(FrameColumn(rows), expected);
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 4u);
        EXPECT_EQ(rows[i][3], "1");
        EXPECT_GE(std::stod(rows[i][2]), 0.0);
    }
}

TEST_F(TimeMeasTest, SkippingAMultipleOf256LosesTheLapsTail) {
    ASSERT_EQ(TimeMeasInit(true, L"skip.csv", TIME_MEAS_FILE_APPEND), 0);
    std::vector<int> frames;
    for (int f = 1; f <= 510; ++f) frames.push_back(f);
    for (int f = 514; f <= 530; ++f) frames.push_back(f);
    for (int frame : frames) {
        TimeMeasTic("T", frame);
        TimeMeasToc("T", frame);
    }
    TimeMeasClose();
    // 512 never came: the lap's first rows go out at 514, its last slot (510) never does,
    // and the close writes the slots below 530's.
    std::vector<int> expected;
    for (int f = 1; f <= 509; ++f) expected.push_back(f);
    for (int f = 514; f <= 529; ++f) expected.push_back(f);
    EXPECT_EQ(FrameColumn(ReadCsv("skip.csv")), expected);
}

TEST_F(TimeMeasTest, CountsSumsStateAndStopsWithoutStart) {
    ASSERT_EQ(TimeMeasInit(true, L"values.csv", TIME_MEAS_FILE_NEW), 0);
    const std::string file = OnlyCsv();
    TimeMeasSetState(3);
    TimeMeasTic("CThreadedProcessor::Process", 1);
    TimeMeasTic("Pair", 1);
    TimeMeasToc("Pair", 1);
    TimeMeasTic("Pair", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    TimeMeasToc("Pair", 1);
    EXPECT_EQ(TimeMeasLogValue("Value", 1, 17), 0);
    EXPECT_EQ(TimeMeasLogValue("Value", 1, 23), 0);   // replaces
    TimeMeasTic("Other", 2);
    EXPECT_EQ(TimeMeasToc("Pair", 2), -1);            // never started in slot 2
    EXPECT_EQ(TimeMeasToc("Unknown", 2), -1);
    TimeMeasTic("Next", 3);
    TimeMeasClose();
    auto rows = ReadCsv(file);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"FrameNum", "CThreadedProcessor::ProcessTimeStamp", "State",
                                                 "CThreadedProcessor::Process", "cnt_CThreadedProcessor::Process",
                                                 "Pair", "cnt_Pair", "Value", "cnt_Value", "Other", "cnt_Other",
                                                 "Next", "cnt_Next"}));   // header written at close
    const auto& r1 = rows[1];
    ASSERT_EQ(r1.size(), 13u);
    EXPECT_EQ(r1[0], "1");
    EXPECT_GT(std::stod(r1[1]), 0.0);            // start of the special timer, microseconds
    EXPECT_EQ(r1[2], "3");
    EXPECT_EQ(r1[6], "2");                       // two starts of Pair
    EXPECT_GE(std::stod(r1[5]), 2000.0 - 1.0);   // the sum holds the 2 ms pause
    EXPECT_EQ(r1[7], "23.00");
    EXPECT_EQ(r1[8], "2");
    const auto& r2 = rows[2];
    EXPECT_EQ(r2[0], "2");
    EXPECT_EQ(r2[5], "-1.00");
    EXPECT_EQ(r2[6], "0");
    EXPECT_EQ(r2[10], "1");
}

TEST_F(TimeMeasTest, OffMeansEveryCallReturnsAtOnce) {
    ASSERT_EQ(TimeMeasInit(true, L"on.csv", TIME_MEAS_FILE_APPEND), 0);
    EXPECT_TRUE(TimeMeasActive());
    ASSERT_EQ(TimeMeasInit(false, L"off.csv", TIME_MEAS_FILE_APPEND), 0);
    EXPECT_FALSE(TimeMeasActive());
    EXPECT_EQ(TimeMeasTic("A", 1), 0);
    EXPECT_EQ(TimeMeasToc("Unknown", 1), 0);
    EXPECT_EQ(TimeMeasLogValue("V", 1, 5), 0);
    TimeMeasFlushArray();
    EXPECT_FALSE(std::filesystem::exists("off.csv"));
    EXPECT_EQ(TimeMeasClose(), -1);
}

TEST_F(TimeMeasTest, FileModes) {
    // Append: only the first init of the process writes a header. An earlier test may
    // already have used it up, so two inits here give at most one.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(TimeMeasInit(true, L"append.csv", TIME_MEAS_FILE_APPEND), 0);
        EXPECT_TRUE(TimeMeasActive());
        TimeMeasTic("A", 1);
        TimeMeasTic("A", 2);
        TimeMeasClose();
        EXPECT_FALSE(TimeMeasActive());
    }
    auto rows = ReadCsv("append.csv");
    size_t headers = 0, frameRows = 0;
    for (const auto& r : rows) {
        headers += IsHeader(r);
        frameRows += !IsHeader(r) && (r[0] == "1" || r[0] == "2");
    }
    EXPECT_LE(headers, 1u);
    EXPECT_EQ(frameRows, 4u);
    std::filesystem::remove("append.csv");

    // New file: name up to its first dot, time stamp, counter, ".csv"; always a header.
    ASSERT_EQ(TimeMeasInit(true, L"SkeletonTimes.csv", TIME_MEAS_FILE_NEW), 0);
    TimeMeasTic("A", 1);
    TimeMeasTic("A", 2);
    TimeMeasClose();
    ASSERT_EQ(TimeMeasInit(true, L"SkeletonTimes", 7), 0);
    TimeMeasClose();
    const std::regex pattern(R"(SkeletonTimes_\d{8}_\d{6}_(\d+)\.csv)");
    std::vector<int> counters;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, m, pattern)) {
            counters.push_back(std::stoi(m[1]));
            EXPECT_TRUE(IsHeader(ReadCsv(name).at(0)));
        }
    }
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(std::abs(counters[0] - counters[1]), 1);

    EXPECT_EQ(TimeMeasInit(true, L"no/such/folder/x.csv", TIME_MEAS_FILE_APPEND), -1);
    EXPECT_EQ(TimeMeasTic("A", 1), 0);   // still measuring
    EXPECT_TRUE(TimeMeasActive());
}

TEST_F(TimeMeasTest, AtMost150TimersAndSafeFromSeveralThreads) {
    ASSERT_EQ(TimeMeasInit(true, L"many.csv", TIME_MEAS_FILE_NEW), 0);
    const std::string file = OnlyCsv();
    for (int i = 0; i < 160; ++i) TimeMeasTic(("T" + std::to_string(i)).c_str(), 1);
    EXPECT_EQ(TimeMeasToc("T155", 1), 0);   // table full: ignored
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([t] {
            for (int frame = 2; frame < 600; ++frame) {
                TimeMeasTic(t == 0 ? "T0" : "T1", frame);
                TimeMeasToc(t == 0 ? "T0" : "T1", frame);
            }
        });
    }
    for (auto& th : threads) th.join();
    TimeMeasClose();
    auto rows = ReadCsv(file);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[1].size(), 2u + 2u * 150u);
}

}  // namespace
