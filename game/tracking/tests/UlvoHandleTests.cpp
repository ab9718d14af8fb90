// Data and parameter handles against the stand-in depth engine loaded by the SDK's context,
// and the synchronized image copy's buffer sizes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "BuildPaths.h"
#include "ulvo_context_testing/EngineTestConfig.h"
#include "ulvo_context_testing/TempFolder.h"
#include "mv/ApplicationConfigurator.h"
#include "mv/Context.h"
#include "mv/Image.h"
#include "mv/Matrix4.h"
#include "mv/Vector3.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/UlvoDataHandle.h"

namespace brisko {
namespace {

// Copies the characters into a std::string, so the expectations below compare text and not
// pointers. The pointer from ptr() must not be null, because std::string cannot be built from
// null.
std::string Text(const MV::String& s) { return s.ptr(); }

// One engine folder and one started device for the whole suite.
class EngineDevice : public testing::Test {
protected:
    // Each step feeds the next: the folder and its files, the configurator that reads app.xml, the
    // context's handle, the device, then its start. A failed ASSERT returns from this function at
    // once, so device stays null when anything before its assignment fails.
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        const std::string bin = folder->file("engine");
        const std::string logs = folder->file("logs");
        std::filesystem::create_directories(bin);
        // The engine is linked under the name libulvo.so inside the directory that app.xml gives
        // as ULVO_BIN_DIR. The directory has to exist first, and create_symlink throws if the name
        // is already taken, which a fresh folder rules out.
        std::filesystem::create_symlink(ULVO_ENGINE_PATH, bin + "/libulvo.so");
        folder->write("engine/ulvo_config.xml", enginetest::kEngineConfig);
        const std::string app = folder->write(
            "app.xml", "<?xml version=\"1.0\"?><CONFIG><ULVO_BIN_DIR>" + bin +
                           "</ULVO_BIN_DIR><ULVO_CONFIG_FILE>ulvo_config.xml</ULVO_CONFIG_FILE><OPTIONS><LOG_PATH>" +
                           logs + "</LOG_PATH><LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT></OPTIONS></CONFIG>");
        MV::Return<MV::ApplicationConfigurator> configurator = MV::ApplicationConfigurator::create(app.c_str());
        ASSERT_TRUE(configurator.succeeded());
        MV::Return<MV::UlvoHandle*> handle = MV::Context::Instance().createHandle(configurator.get());
        ASSERT_TRUE(handle.succeeded()) << Text(handle.getDescription());
        MV::Return<MV::Device*> created = handle.get()->initializeDevice(configurator.get());
        ASSERT_TRUE(created.succeeded()) << Text(created.getDescription());
        // A borrowed pointer: the fixture never deletes the device, it just clears the pointer
        // before finalizing the context.
        device = created.get();
        ASSERT_TRUE(device->start().succeeded());
    }
    static void TearDownTestSuite() {
        // The order matters: the pointer is dropped before the context is finalized, and the
        // folder goes last because it holds the engine link, the configuration and the log
        // directory the context was given.
        device = nullptr;
        MV::Context::Instance().finalize();
        folder.reset();
    }
    // Makes the newest frame current until the condition holds (at most 10 s).
    static bool FramesUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            // The result is dropped on purpose. A failed update counts as one more try, and the
            // condition alone decides whether the wait is over.
            device->updateFrame(true, 2000).ignoreError();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Static, so the tests of the suite share one running device. Frames go on between tests, and
    // a parameter written by one test is still written when the next one starts.
    static inline std::unique_ptr<TempFolder> folder;
    static inline MV::Device* device = nullptr;
};

// Uses TEST and not the fixture, since these handles have no device behind them. Failures must
// come back as values and descriptions, never as a crash.
TEST(DataHandle, EmptyAndNullDeviceHandles) {
    MV::DataHandle<MV::Vector3> empty;
    EXPECT_FALSE(empty.isValid());
    // Compares addresses: get() on an empty handle returns a reference to the shared default
    // value, so the reference does not point to a temporary.
    EXPECT_EQ(&empty.get(), &MV::DataHandle<MV::Vector3>::defaultValue());
    MV::Return<MV::Attributes> attributes = empty.getAttributes();
    EXPECT_TRUE(attributes.failed());
    EXPECT_EQ(attributes.getErrorCode(), 1284u);
    EXPECT_EQ(Text(attributes.getDescription()), "Invalid data handle");
    EXPECT_EQ(Text(empty.getErrorDescription()), "No error description available");

    MV::DataHandle<bool> none(nullptr, "USER1.IsActive");
    // The second pass checks that asking again after a failure gives the same answer and the same
    // description.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(none.isValid());
        EXPECT_EQ(Text(none.getErrorDescription()), "Invalid device");
    }
    // Unregistering a handle that was never registered must do no harm, and the read after it
    // still gives the default, false.
    none.unregister();
    EXPECT_FALSE(none.get());

    MV::ParameterHandle<float> parameter(nullptr, "UM.UserCount");
    MV::Return<void> written = parameter.set(1.0f);
    EXPECT_EQ(written.getErrorCode(), 1284u);
    EXPECT_EQ(Text(written.getDescription()), "m_path not registered properly UM.UserCount");
    // A read that cannot be registered gives the type's default: zero, an empty string or a
    // default-constructed matrix.
    EXPECT_EQ(parameter.get(), 0.0f);
    EXPECT_EQ(Text(MV::ParameterHandle<MV::String>(nullptr, "X").get()), "");
    const MV::Matrix4 identity = MV::ParameterHandle<MV::Matrix4>(nullptr, "X").get();
    const MV::Matrix4 expected;
    // memcmp compares raw bytes, so this holds only while Matrix4 has no padding or unset members.
    EXPECT_EQ(std::memcmp(&identity, &expected, sizeof expected), 0);
}

TEST_F(EngineDevice, RefusedPathsAreRetriedAndDescribed) {
    MV::DataHandle<bool> refused(device, "NO.SUCH.PATH");
    EXPECT_FALSE(refused.isValid());
    const std::string description = Text(refused.getErrorDescription());
    // rfind with position 0 is a starts-with test. The text after the arrows comes from the engine
    // and is deliberately not pinned down.
    EXPECT_EQ(description.rfind("Failed to register m_path NO.SUCH.PATH\n   >> ", 0), 0u) << description;
    // A pattern bound with -1 is registered as written and refused the same way.
    MV::DataHandle<bool> active;
    MV::BindDataHandle(device, active, "USER%d.IsActive", -1);
    EXPECT_EQ(Text(active.getPath()), "USER%d.IsActive");
    EXPECT_FALSE(active.isValid());
    // Binding the same handle again replaces both the path and the earlier failure. No isValid
    // call stands between the binding and the description, so one of those two has to register the
    // new path by itself.
    MV::BindDataHandle(device, active, "USER%d.IsActive", 1);
    EXPECT_EQ(Text(active.getPath()), "USER1.IsActive");
    EXPECT_EQ(Text(active.getErrorDescription()), "Success");
    // A wrong type is refused at registration.
    MV::DataHandle<MV::Vector3> wrong(device, "USER1.IsActive");
    EXPECT_FALSE(wrong.isValid());
    EXPECT_EQ(Text(wrong.getErrorDescription()).rfind("Failed to register m_path USER1.IsActive", 0), 0u);
}

TEST_F(EngineDevice, FrameValuesAreReadInPlaceAndUnregisterGoesThroughCopies) {
    MV::DataHandle<MV::Image> labels;
    MV::BindDataHandle(device, labels, "SCENE.LabelImage", -1);
    // A registered handle has no image until the engine delivers one, so the test waits for data
    // before it reads a size.
    ASSERT_TRUE(FramesUntil([&] { return labels.isDataAvailable(); }));
    EXPECT_GT(labels.get().getImageInfos().width, 0u);
    MV::DataHandle<MV::Image> copy = labels;
    copy.unregister();
    // The copy shares the record: the next check on either registers again.
    EXPECT_TRUE(FramesUntil([&] { return labels.isDataAvailable(); }));
    EXPECT_TRUE(copy.isValid());

    auto synchronized = std::make_unique<CSynchronizedUlvoImage>();
    synchronized->RegisterImageHandle(device, "SCENE.LabelImage", -1);
    ASSERT_TRUE(FramesUntil([&] { return synchronized->ImageHandle.isDataAvailable(); }));
    synchronized->Update();
    // No new frame is made current between Update and this read, so both sizes describe the same
    // image.
    const MV::ImageInfos infos = synchronized->ImageHandle.get().getImageInfos();
    EXPECT_EQ(synchronized->CopyWidth, static_cast<int32_t>(infos.width));
    EXPECT_EQ(synchronized->CopyHeight, static_cast<int32_t>(infos.height));
    EXPECT_NE(synchronized->Buffer, nullptr);
}

TEST_F(EngineDevice, ParametersAreReadWrittenAndRefused) {
    MV::ParameterHandle<MV::String> name(device, "SOURCE.CAMERA.Name");
    EXPECT_TRUE(name.isValid());
    EXPECT_EQ(Text(name.get()), "Synthetic depth camera");
    MV::ParameterHandle<bool> unknown(device, "NO.SUCH.PARAMETER");
    // The write is refused with the same code and wording as on a null device; the engine's reason
    // is found in the handle's own description.
    MV::Return<void> written = unknown.set(true);
    EXPECT_EQ(written.getErrorCode(), 1284u);
    EXPECT_EQ(Text(written.getDescription()), "m_path not registered properly NO.SUCH.PARAMETER");
    EXPECT_EQ(Text(unknown.getErrorDescription()).rfind("Failed to register m_path NO.SUCH.PARAMETER\n   >> ", 0), 0u);
    MV::ParameterHandle<int> users(device, "UM.UserCount");
    EXPECT_TRUE(users.set(1).succeeded());
    // Two temporary handles on one path both register; neither unregisters.
    MV::ParameterHandle<int> again(device, "UM.UserCount");
    EXPECT_TRUE(again.isValid());
    // The path exists but holds an integer. Although 1 was just written to it, the float handle
    // reads 0.0, its default, and not a converted 1.0.
    MV::ParameterHandle<float> wrongType(device, "UM.UserCount");
    EXPECT_FALSE(wrongType.isValid());
    EXPECT_EQ(wrongType.get(), 0.0f);
}

// Fills an image of the given size with a byte pattern.
MV::Image Pattern(unsigned width, unsigned height, MV::ImageDepthEnum depth = MV::IMAGE_DEPTH_UCHAR) {
    MV::Image image(MV::ImageInfos(width, height, 1, depth, MV::PIXEL_TYPE_CUSTOM), 0);
    const unsigned bytes = image.getImageInfos().bytesRAW();
    // The width is part of the pattern so that bytes left from an earlier image show up. Modulo
    // 256, the first byte is 64 for width 320, 200 for width 200 and 128 for width 640; the second
    // is 31 more.
    for (unsigned i = 0; i < bytes; ++i) image.getRAW()[i] = static_cast<uint8_t>(i * 31 + width);
    return image;
}

TEST(CSynchronizedUlvoImage, BufferGrowsOnlyWhenTheImageDoes) {
    auto copy = std::make_unique<CSynchronizedUlvoImage>();
    EXPECT_TRUE(copy->UseCopy);
    // The rows run in order on one object, so each expected allocation depends on the rows before
    // it. 200 by 150 fits in the 320 by 240 buffer and leaves it alone, while the float row has
    // the same dimensions as the one before but needs more bytes.
    struct Case {
        unsigned width, height;
        MV::ImageDepthEnum depth;
        int32_t allocatedWidth, allocatedHeight;
        bool reallocated;
    } cases[] = {
        {320, 240, MV::IMAGE_DEPTH_UCHAR, 320, 240, true},  {200, 150, MV::IMAGE_DEPTH_UCHAR, 320, 240, false},
        {640, 480, MV::IMAGE_DEPTH_UCHAR, 640, 480, true},  {640, 480, MV::IMAGE_DEPTH_FLOAT, 640, 480, true},
        {0, 0, MV::IMAGE_DEPTH_UCHAR, 640, 480, false},
    };
    for (const Case& c : cases) {
        // Taken before the copy, to tell whether the buffer was kept.
        const uint8_t* before = copy->Buffer;
        const MV::Image image = Pattern(c.width, c.height, c.depth);
        copy->CopyImage(image);
        EXPECT_EQ(copy->CopyWidth, static_cast<int32_t>(c.width));
        EXPECT_EQ(copy->CopyHeight, static_cast<int32_t>(c.height));
        EXPECT_EQ(copy->AllocatedWidth, c.allocatedWidth) << c.width;
        EXPECT_EQ(copy->AllocatedHeight, c.allocatedHeight) << c.width;
        // Only a kept buffer is checked by address. After a reallocation the allocator may hand
        // out the same address again, so a changed pointer would prove nothing.
        if (!c.reallocated) { EXPECT_EQ(copy->Buffer, before) << c.width; }
        const unsigned bytes = image.getImageInfos().bytesRAW();
        // The empty image has no bytes to compare, and memcmp must not be given a null pointer
        // even for a length of zero.
        if (bytes) { EXPECT_EQ(std::memcmp(copy->Buffer, image.getRAW(), bytes), 0) << c.width; }
    }
    // Growing in height alone reallocates too.
    auto tall = std::make_unique<CSynchronizedUlvoImage>();
    tall->CopyImage(Pattern(320, 240));
    // The width is unchanged, so a check of the width alone would keep room for 76800 pixels when
    // 153600 are needed.
    tall->CopyImage(Pattern(320, 480));
    EXPECT_EQ(tall->AllocatedWidth, 320);
    EXPECT_EQ(tall->AllocatedHeight, 480);
    // No handle: the empty image, nothing copied.
    tall->Update();
    // The copy's size drops to zero while the buffer stays allocated, so readers must go by
    // CopyWidth and not by a non-null Buffer.
    EXPECT_EQ(tall->CopyWidth, 0);
    EXPECT_NE(tall->Buffer, nullptr);
}

}  // namespace
}  // namespace brisko
