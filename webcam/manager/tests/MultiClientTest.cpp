// Clients of the multi-client manager: kinds, push and pull delivery, ids and the union of
// kinds handed to the engine.
#include <gtest/gtest.h>

#include <thread>

#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

using namespace manager_test;

namespace {

struct Pushed {
    std::mutex lock;
    std::vector<uint32_t> serials;
};

VYR3D_ERROR_e OnPush(void* metadata, int32_t, void*, SImageInfo*, void* user) {
    auto* pushed = static_cast<Pushed*>(user);
    uint32_t serial = 0;
    VYR3D_SDK_METADATA_GetMetadataSerialNum(static_cast<const uint8_t*>(metadata), &serial);
    std::lock_guard lock(pushed->lock);
    pushed->serials.push_back(serial);
    return VYR3D_SUCCESS;
}

std::atomic<int> g_notified{0};
VYR3D_ERROR_e OnNotify(int32_t) {
    ++g_notified;
    return VYR3D_SUCCESS;
}

class MultiClientTest : public testing::Test {
protected:
    void SetUp() override {
        m_manager = std::make_unique<CMultiClientManager>(m_source, &m_engine);
        SImageInfo info;
        ASSERT_EQ(m_manager->Init(1, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
    }
    void Publish(int32_t element, uint32_t serial) {
        alignas(4) uint8_t record[4096] = {};
        CMetadataEncoder encoder;
        encoder.Reset();
        encoder.AddElement(element, 0, nullptr);
        encoder.CopyTo(record);
        SetRecordSerialNum(record, serial);
        CMultiClientManager::OnNewMetadataTrampoline(record, 4096, nullptr, nullptr, m_manager.get());
    }
    static int32_t Elements(const uint8_t* record) {
        int32_t version = 0, count = -1;
        VYR3D_SDK_METADATA_GetMetadataHeader(record, &version, &count);
        return count;
    }
    static uint32_t Serial(const uint8_t* record) {
        uint32_t serial = 0;
        VYR3D_SDK_METADATA_GetMetadataSerialNum(record, &serial);
        return serial;
    }

    ConfigFolder m_config{std::map<std::string, std::string>{}};
    std::shared_ptr<ScriptedSource> m_source = std::make_shared<ScriptedSource>();
    ScriptedEngine m_engine;
    std::unique_ptr<CMultiClientManager> m_manager;
};

TEST_F(MultiClientTest, APullClientReadsOnlyItsKindsAndTheNewestWhatever) {
    int32_t id = -1;
    ASSERT_EQ(m_manager->RegisterManaged(OnNotify, &id), VYR3D_SUCCESS);
    const tagVYR3D_MD_GESTURE_e skeleton = VYR3D_MD_SKELETON;
    ASSERT_EQ(m_manager->EnableGestures(id, 1, &skeleton), VYR3D_SUCCESS);
    g_notified = 0;
    Publish(VYR3D_MD_PREVIEW, 1);
    Publish(VYR3D_MD_SKELETON, 2);
    Publish(VYR3D_MD_PREVIEW, 3);
    EXPECT_EQ(g_notified, 1);   // rung only for its kind
    std::vector<uint8_t> record(4096);
    int32_t remaining = 0;
    ASSERT_EQ(m_manager->GetMetadata(id, record.data(), &remaining), VYR3D_SUCCESS);
    EXPECT_EQ(Serial(record.data()), 2u);
    EXPECT_EQ(remaining, 1);
    ASSERT_EQ(m_manager->GetMetadata(id, record.data(), &remaining), VYR3D_SUCCESS);
    EXPECT_EQ(remaining, -1);
    EXPECT_EQ(Elements(record.data()), 0);   // the empty record

    Publish(VYR3D_MD_SKELETON, 4);
    Publish(VYR3D_MD_SKELETON, 5);
    Publish(VYR3D_MD_PREVIEW, 6);
    ASSERT_EQ(m_manager->GetLastMetadata(id, record.data()), VYR3D_SUCCESS);
    EXPECT_EQ(Serial(record.data()), 6u);   // the newest, not filtered
    ASSERT_EQ(m_manager->GetMetadata(id, record.data(), &remaining), VYR3D_SUCCESS);
    EXPECT_EQ(remaining, -1);
    ASSERT_EQ(m_manager->GetLastMetadata(id, record.data()), VYR3D_SUCCESS);
    EXPECT_EQ(Elements(record.data()), 0);   // nothing unread: the empty record

    // A start forgets what was not read.
    Publish(VYR3D_MD_SKELETON, 7);
    ASSERT_EQ(static_cast<IManagerController*>(m_manager.get())->Start(), VYR3D_SUCCESS);
    ASSERT_EQ(m_manager->GetMetadata(id, record.data(), &remaining), VYR3D_SUCCESS);
    EXPECT_EQ(remaining, -1);
}

TEST_F(MultiClientTest, APushClientGetsItsKindsAndEverythingWithKindZero) {
    Pushed pushed;
    int32_t id = -1;
    ASSERT_EQ(m_manager->RegisterUnmanaged(OnPush, &pushed, &id), VYR3D_SUCCESS);
    const tagVYR3D_MD_GESTURE_e kinds[] = {VYR3D_MD_SKELETON, VYR3D_MD_STATE};
    ASSERT_EQ(m_manager->EnableGestures(id, 2, kinds), VYR3D_SUCCESS);
    Publish(VYR3D_MD_PREVIEW, 1);
    Publish(VYR3D_MD_STATE, 2);
    const tagVYR3D_MD_GESTURE_e all = VYR3D_MD_ALL;
    ASSERT_EQ(m_manager->AddGestures(id, 1, &all), VYR3D_SUCCESS);
    Publish(VYR3D_MD_PREVIEW, 3);
    ASSERT_EQ(m_manager->RemoveGestures(id, 1, &all), VYR3D_SUCCESS);
    const tagVYR3D_MD_GESTURE_e absent = VYR3D_MD_TRACKING_STARTED;
    EXPECT_EQ(m_manager->RemoveGestures(id, 1, &absent), VYR3D_SUCCESS);   // only a warning
    Publish(VYR3D_MD_PREVIEW, 4);
    ASSERT_EQ(m_manager->EnableGestures(id, 0, nullptr), VYR3D_SUCCESS);   // empties the set
    Publish(VYR3D_MD_STATE, 5);
    EXPECT_EQ(pushed.serials, (std::vector<uint32_t>{2, 3}));
}

TEST_F(MultiClientTest, IdsAndTheUnionOfKinds) {
    int32_t first = -1, second = -1, third = -1;
    EXPECT_EQ(m_manager->RegisterManaged(OnNotify, nullptr), VYR3D_ERROR_NULL_ARGUMENT);
    ASSERT_EQ(m_manager->RegisterManaged(OnNotify, &first), VYR3D_SUCCESS);
    ASSERT_EQ(m_manager->RegisterUnmanaged(OnPush, nullptr, &second), VYR3D_SUCCESS);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    const tagVYR3D_MD_GESTURE_e a[] = {VYR3D_MD_SKELETON, VYR3D_MD_STATE};
    const tagVYR3D_MD_GESTURE_e b[] = {VYR3D_MD_PREVIEW, VYR3D_MD_SKELETON};
    ASSERT_EQ(m_manager->EnableGestures(first, 2, a), VYR3D_SUCCESS);
    ASSERT_EQ(m_manager->EnableGestures(second, 2, b), VYR3D_SUCCESS);
    EXPECT_EQ(m_engine.union_, (std::vector<int32_t>{VYR3D_MD_PREVIEW, VYR3D_MD_SKELETON, VYR3D_MD_STATE}));
    EXPECT_EQ(m_manager->EnableGestures(7, 1, a), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(m_engine.union_.size(), 3u);
    EXPECT_EQ(m_manager->UnRegister(first), VYR3D_SUCCESS);
    EXPECT_EQ(m_manager->UnRegister(first), VYR3D_ERROR_GENERAL);
    ASSERT_EQ(m_manager->RegisterManaged(OnNotify, &third), VYR3D_SUCCESS);
    EXPECT_EQ(third, 2);   // a removed id is never given again
    EXPECT_EQ(m_manager->Close(), VYR3D_SUCCESS);
    EXPECT_EQ(m_manager->UnRegister(second), VYR3D_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(m_manager->RegisterManaged(OnNotify, &third), VYR3D_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(m_manager->Close(), VYR3D_SUCCESS);
    EXPECT_EQ(CMultiClientManager::CreateInstance(m_source, nullptr), nullptr);
}

TEST(ManagerScratchPairs, APairGoesBackToTheEngineOnlyAfterItsResult) {
    ConfigFolder config(std::map<std::string, std::string>{});
    auto source = std::make_shared<ScriptedSource>();
    ScriptedEngine engine;
    engine.holdResults = true;
    CMultiClientManager manager(source, &engine);
    SImageInfo info;
    ASSERT_EQ(manager.Init(1, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
    int32_t id = -1;
    ASSERT_EQ(manager.RegisterManaged(OnNotify, &id), VYR3D_SUCCESS);
    ASSERT_EQ(static_cast<IManagerController&>(manager).Start(), VYR3D_SUCCESS);
    for (uint32_t f = 1; f <= 5; ++f) {
        ASSERT_TRUE(Eventually([&] { return source->HasRequest(); }));
        ASSERT_EQ(source->Deliver(f, static_cast<uint8_t>(f), f * 330000), 0);
        if (f <= 4) {
            ASSERT_TRUE(Eventually([&] { return engine.Processed().size() == f; })) << f;
        }
    }
    // The fifth frame needs the first frame's pair, which the engine still holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(engine.Processed().size(), 4u);
    engine.Release();
    ASSERT_TRUE(Eventually([&] { return engine.Processed().size() == 5; }));
    const auto processed = engine.Processed();
    EXPECT_EQ(processed[4].metadata, processed[0].metadata);
    EXPECT_EQ(processed[4].warnings, processed[0].warnings);
    engine.Release();
    EXPECT_EQ(manager.Close(), VYR3D_SUCCESS);
}

}  // namespace
