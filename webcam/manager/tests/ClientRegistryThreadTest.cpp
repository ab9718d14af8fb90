// The client registry while two threads publish records: registration, kinds, removal and
// managed reads on other threads at the same time. Meant for the thread sanitizer.
#include <gtest/gtest.h>

#include <thread>

#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

using namespace manager_test;

namespace {

// Its address also serves as the user pointer of each push registration, which OnPush checks.
// Atomic because callbacks can run on both publishing threads.
std::atomic<int> g_pushed{0};
std::atomic<int> g_notified{0};

VYR3D_ERROR_e OnPush(void* metadata, int32_t size, void*, SImageInfo*, void* user) {
    // The record stays readable for the whole callback.
    uint32_t serial = 0;
    // Reading the serial touches the record, so that the thread sanitizer can notice a writer at
    // the same time.
    VYR3D_SDK_METADATA_GetMetadataSerialNum(static_cast<const uint8_t*>(metadata), &serial);
    EXPECT_EQ(size, 4096);
    EXPECT_EQ(user, &g_pushed);
    ++g_pushed;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e OnNotify(int32_t) {
    ++g_notified;
    return VYR3D_SUCCESS;
}

void MakeRecord(uint8_t* record, int32_t element, uint32_t serial) {
    CMetadataEncoder encoder;
    encoder.Reset();
    encoder.AddElement(element, 0, nullptr);
    encoder.CopyTo(record);
    SetRecordSerialNum(record, serial);
}

}  // namespace

TEST(ClientRegistryThreads, PublishingWhileClientsComeChangeAndGo) {
    ConfigFolder folder(std::map<std::string, std::string>{});
    auto source = std::make_shared<ScriptedSource>();
    ScriptedEngine engine;
    CMultiClientManager manager(source, &engine);
    SImageInfo info;
    ASSERT_EQ(manager.Init(1, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
    // The counters are global, so a repeated run in the same process would otherwise start with
    // old counts.
    g_pushed = 0;
    g_notified = 0;

    constexpr int kRecords = 3000;
    std::atomic<bool> go{false};
    auto publish = [&](int32_t element) {
        // Each publisher overwrites its one buffer for the next record, so any use of it after the
        // trampoline returned would race with MakeRecord.
        alignas(4) uint8_t record[4096] = {};
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kRecords; ++i) {
            MakeRecord(record, element, static_cast<uint32_t>(i));
            CMultiClientManager::OnNewMetadataTrampoline(record, 4096, nullptr, nullptr, &manager);
        }
    };
    std::thread previews(publish, VYR3D_MD_PREVIEW);
    std::thread results(publish, VYR3D_MD_SKELETON);

    // One client that stays, and registrations that come and go on two threads.
    int32_t steady = -1;
    // Registered and subscribed before `go`, so this client misses none of the records.
    ASSERT_EQ(manager.RegisterUnmanaged(OnPush, &g_pushed, &steady), VYR3D_SUCCESS);
    const tagVYR3D_MD_GESTURE_e all = VYR3D_MD_ALL;
    ASSERT_EQ(manager.EnableGestures(steady, 1, &all), VYR3D_SUCCESS);
    go = true;
    auto churn = [&](bool managed) {
        // Starts with the two published kinds, then adds the state kind and drops previews, so a
        // client's kinds change while records arrive.
        const tagVYR3D_MD_GESTURE_e kinds[] = {VYR3D_MD_PREVIEW, VYR3D_MD_SKELETON, VYR3D_MD_STATE};
        std::vector<uint8_t> buffer(4096);
        for (int round = 0; round < 200; ++round) {
            int32_t id = -1;
            const VYR3D_ERROR_e registered = managed ? manager.RegisterManaged(OnNotify, &id)
                                                     : manager.RegisterUnmanaged(OnPush, &g_pushed, &id);
            // A failed ASSERT leaves just this lambda; the test itself goes on to join the
            // threads.
            ASSERT_EQ(registered, VYR3D_SUCCESS);
            ASSERT_EQ(manager.EnableGestures(id, 2, kinds), VYR3D_SUCCESS);
            ASSERT_EQ(manager.AddGestures(id, 1, &kinds[2]), VYR3D_SUCCESS);
            int32_t remaining = 0;
            // Both reads must succeed whether or not a record has reached this client yet.
            ASSERT_EQ(manager.GetMetadata(id, buffer.data(), &remaining), VYR3D_SUCCESS);
            ASSERT_EQ(manager.GetLastMetadata(id, buffer.data()), VYR3D_SUCCESS);
            ASSERT_EQ(manager.RemoveGestures(id, 1, &kinds[0]), VYR3D_SUCCESS);
            ASSERT_EQ(manager.UnRegister(id), VYR3D_SUCCESS);
            // The second removal must fail, and as ids are not reused it cannot hit the other
            // thread's client.
            EXPECT_EQ(manager.UnRegister(id), VYR3D_ERROR_GENERAL);
        }
    };
    std::thread pushChurn(churn, false);
    std::thread pullChurn(churn, true);
    pushChurn.join();
    pullChurn.join();
    previews.join();
    results.join();

    // The steady client saw every record of both threads.
    EXPECT_GE(g_pushed.load(), 2 * kRecords);
    // Ids were drawn once each: the steady client, then 400 registrations.
    int32_t last = -1;
    ASSERT_EQ(manager.RegisterManaged(OnNotify, &last), VYR3D_SUCCESS);
    // Ids count from 0: the steady client has 0, the two threads' 200 rounds each take 1 to 400,
    // so the next is 401.
    EXPECT_EQ(last, 401);
    EXPECT_EQ(manager.Close(), VYR3D_SUCCESS);
}
