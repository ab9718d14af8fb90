/*
 * Checks how a USB interface path becomes a device identity. The id tables are compared with
 * golden rows, the text parsers for GUIDs and for vendor and product are fed good and bad input,
 * and the lookups that join path, listing and table are then run whole. Lookups that need a
 * listing are not handed one: they find the FixedDeviceInterfaces a test has created, so it must
 * be alive while they run. A failed lookup is expected to set its outputs to zero, which is why
 * many checks start from other values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DeviceIdTables.h"
#include "platform/devices/FixedDeviceInterfaces.h"
#include "IDevice.h"
#include "UsbIdentity.h"

using namespace celdra;

TEST(DeviceIdTables, RowsAsListed) {
    EXPECT_EQ(usbIds().size(), 2u);
    EXPECT_EQ(uvcColourIds().size(), 3u);
    EXPECT_EQ(audioIds().size(), 2u);
    // The golden rows index up to 45, so a shorter table has to end the test here instead of being
    // read past its end.
    ASSERT_EQ(uvcDepthIds().size(), 46u);
    // Golden rows typed from the tables.
    struct Row {
        size_t index;
        DeviceIdEntry entry;
    };
    const Row golden[] = {
        {0, {0x0D71, 0xC3D1, 100, 61, 2, 0, 0x30}},     {1, {0x3C5A, 0x003D, 4, 61, 1, 0, 0x30}},
        {6, {0x3C5A, 0x003D, 602, 61, 0x0D, 2, 0x3E}},  {7, {0x3C5A, 0x003D, 603, 61, 0x0D, 0x0A, 0x3E}},
        {8, {0x3C5A, 0x003D, 701, 61, 0x19, 2, 0x3E}},  {16, {0x3C5A, 0x003D, 709, 61, 0x0D, 0x0A, 0x33E}},
        {17, {0x3C5A, 0x003E, 4, 62, 1, 0, 0x30}},      {29, {0x3C5A, 0x003E, 706, 62, 0x0D, 0x0A, 0x3F}},
        {33, {0x3C5A, 0x003F, 600, 63, 5, 0, 0x30}},    {34, {0x3C5A, 0x003F, 602, 63, 0x0D, 2, 0x3E}},
        {36, {0x3C5A, 0x003F, 701, 63, 0x19, 2, 0x3E}}, {44, {0x3C5A, 0x003F, 709, 63, 0x0D, 0x0A, 0x33E}},
        {45, {0x3C5A, 0x003E, 8602, 62, 0x2D, 2, 0x7E}},
    };
    for (const Row& r : golden) {
        const DeviceIdEntry& e = uvcDepthIds()[r.index];
        // memcmp compares whole entries byte for byte. The message counts rows from one, so index
        // 45 is reported as row 46.
        EXPECT_EQ(std::memcmp(&e, &r.entry, sizeof e), 0) << "row " << r.index + 1;
    }
    const DeviceIdEntry usb44{0x3C5A, 0x002C, 0, 44, 0, 1, 48};
    EXPECT_EQ(std::memcmp(&usbIds()[1], &usb44, sizeof usb44), 0);
    const DeviceIdEntry colour{0x3C5A, 0x7C00, 1, 0x10000, 0, 8, 0};
    EXPECT_EQ(std::memcmp(&uvcColourIds()[2], &colour, sizeof colour), 0);
}

TEST(UsbIdentity, GuidText) {
    const devices::ClassGuid lower = parseGuidText("65e8773d-8f56-11d0-a3b9-00a0c9223196");
    EXPECT_EQ(lower, devices::kCaptureClass);
    EXPECT_EQ(parseGuidText("65E8773D-8F56-11D0-A3B9-00A0C9223196"), devices::kCaptureClass);
    // Hyphens are not examined.
    EXPECT_EQ(parseGuidText("A5DCBF10x6530x11D2x901Fx00C04FB951ED"), devices::kUsbDeviceClass);
    // Mixed-case digits. The fourth group starts data4, so its first byte is AB, and the last pair
    // of the text, 89, is its eighth byte.
    const devices::ClassGuid g = parseGuidText("aBcDeF01-2345-6789-abcd-ef0123456789");
    EXPECT_EQ(g.data1, 0xABCDEF01u);
    EXPECT_EQ(g.data4[0], 0xAB);
    EXPECT_EQ(g.data4[7], 0x89);
}

TEST(UsbIdentity, VendorAndProductFromPaths) {
    struct Case {
        const char* path;
        bool ok;
        int32_t vendor, product;
    };
    const Case cases[] = {
        {"\\\\?\\usb#vid_3c5a&pid_003d&mi_00#6&1#{x}", true, 0x3C5A, 0x003D},
        {"vid_0d71&pid_3d10&mi_00#ab", true, 0x0D71, 0x3D10},     // exactly 26 characters
        {"vid_0d71&pid_3d10&mi_00#a", false, 0, 0},                 // 25
        {"vid_0d71XPID_3d10&mi_00#ab", false, 0, 0},              // key must be lower case
        {"VID_0d71&pid_3d10&mi_00#ab", false, 0, 0},
        {"vid_0d71_pid_3d10&mi_00#ab", true, 0x0D71, 0x3D10},     // position 8 not examined
        {"vid_0dz1&pid_3d10&mi_00#ab", false, 0, 0},              // all four digits must read
        {"no key here at all, long enough", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a failed parse writes zeros instead of leaving the outputs
        // alone.
        int32_t v = -1, p = -1;
        EXPECT_EQ(parseVidPid(c.path, &v, &p), c.ok) << c.path;
        EXPECT_EQ(v, c.vendor) << c.path;
        EXPECT_EQ(p, c.product) << c.path;
    }
    int32_t v = 0;
    // One output may be null, but with both null the call fails although the same text parses.
    EXPECT_TRUE(parseVidPid("vid_0d71&pid_3d10&mi_00#ab", &v, nullptr));
    EXPECT_FALSE(parseVidPid("vid_0d71&pid_3d10&mi_00#ab", nullptr, nullptr));
}

TEST(UsbIdentity, RevisionsFromHardwareIds) {
    devices::FixedDeviceInterfaces fake;
    const std::string good = fake.AddCapture(0x3C5A, 0x003D, "0602", "a").path;
    // A letter among the four digits makes the whole revision unreadable; the 6 before it is not
    // used.
    const std::string letter = fake.AddCapture(0x3C5A, 0x003D, "06x2", "b").path;
    // The first interface of this path has no revision; the search goes on to the second. The
    // paths are kept as text: adding an interface moves the ones added before.
    std::string barePath;
    {
        auto& bare = fake.AddCapture(0x3C5A, 0x003E, "0701", "c");
        bare.hardwareId = "USB\\VID_3C5A&PID_003E&MI_00";
        barePath = bare.path;
    }
    fake.AddCapture(0x3C5A, 0x003E, "0701", "c");
    // Exactly three characters after the key are no revision either: the search goes on.
    std::string threeAfterPath;
    {
        auto& threeAfter = fake.AddCapture(0x3C5A, 0x0040, "0705", "e");
        threeAfter.hardwareId = "USB\\VID_3C5A&PID_0040&REV_070";
        threeAfterPath = threeAfter.path;
    }
    fake.AddCapture(0x3C5A, 0x0040, "0705", "e");
    // Added last, so that it stays where it is while the test changes it.
    auto& shortRev = fake.AddCapture(0x3C5A, 0x003F, "0701", "d");
    // Three characters follow the key, and no second interface shares this path, so there is
    // nothing to go on to and the lookup fails.
    shortRev.hardwareId = "usb\\vid_3c5a&pid_003f&rev_070";
    struct Case {
        std::string path;
        bool ok;
        int32_t revision;
    };
    // The digits are read as decimal: "0602" gives 602. The last two paths fail for other reasons,
    // one because it is not listed and one because it has no class GUID in braces.
    const Case cases[] = {
        {good, true, 602},   {letter, false, 0}, {barePath, true, 701}, {shortRev.path, false, 0},
        {threeAfterPath, true, 705},
        {"\\\\?\\usb#vid_3c5a&pid_003d&mi_00#z#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\video0", false, 0},
        {"no braces", false, 0},
    };
    for (const Case& c : cases) {
        int32_t rev = -1;
        EXPECT_EQ(lookupRevision(c.path.c_str(), &rev), c.ok) << c.path;
        EXPECT_EQ(rev, c.revision) << c.path;
    }
    // Lower-case "rev_" is found after the id is raised to upper case.
    shortRev.hardwareId = "usb\\vid_3c5a&pid_003f&rev_0709";
    int32_t rev = 0;
    EXPECT_TRUE(lookupRevision(shortRev.path.c_str(), &rev));
    EXPECT_EQ(rev, 709);
    // When the listing itself fails, a path that was found above is not found either.
    fake.fail = true;
    EXPECT_FALSE(lookupRevision(good.c_str(), &rev));
}

TEST(UsbIdentity, DeviceIdsByBackend) {
    devices::FixedDeviceInterfaces fake;
    const std::string depth = fake.AddCapture(0x3C5A, 0x003E, "8602", "a").path;
    const std::string colour = fake.AddCapture(0x3C5A, 0x7C00, "0001", "b").path;
    // The vendor and product have rows in the depth table, but none with revision 999.
    const std::string unknownRev = fake.AddCapture(0x3C5A, 0x003D, "0999", "c").path;
    int32_t hw, v, p, r;
    EXPECT_TRUE(findDeviceId(kBackendUvcDepth, depth.c_str(), &hw, &v, &p, &r));
    EXPECT_EQ(hw, 62);
    // Revision text 8602 with product 003E selects the last golden row of the depth table, which
    // gives hardware id 62.
    EXPECT_EQ(r, 8602);
    EXPECT_TRUE(findDeviceId(kBackendUvcColour, colour.c_str(), &hw, &v, &p, &r));
    EXPECT_EQ(hw, 0x10000);
    EXPECT_EQ(v, 0x3C5A);
    EXPECT_FALSE(findDeviceId(kBackendUvcDepth, unknownRev.c_str(), &hw, &v, &p, &r));
    // The outputs still held the colour camera's values before the failed call, so a zero sum
    // shows that they were cleared.
    EXPECT_EQ(hw + v + p + r, 0);
    // The path resolves under the depth backend, so these failures come from the backend number
    // alone. The nines show that the outputs are cleared here too.
    for (int32_t backend : {0, 256, 3}) {
        hw = v = p = r = 9;
        EXPECT_FALSE(findDeviceId(backend, depth.c_str(), &hw, &v, &p, &r));
        EXPECT_EQ(hw + v + p + r, 0);
    }
    // A vendor and product in no row: no listing is asked for.
    fake.calls = 0;
    EXPECT_FALSE(findDeviceId(kBackendUvcDepth, "\\\\?\\usb#vid_1234&pid_5678&mi_00#x#{65e8773d-8f56-11d0-a3b9-00a0c9223196}",
                              &hw, &v, &p, &r));
    EXPECT_EQ(fake.calls, 0);
    // The revision is fetched once however many rows share the vendor and product.
    EXPECT_FALSE(findDeviceId(kBackendUvcDepth, unknownRev.c_str(), &hw, &v, &p, &r));
    // The count was still 0 after the lookup before, so this one listing belongs to the unknown
    // revision alone.
    EXPECT_EQ(fake.calls, 1);
}

TEST(UsbIdentity, ParentInstanceIdIsCut) {
    devices::FixedDeviceInterfaces fake;
    // Nothing is added after this, so the reference stays good while the test changes the item.
    auto& item = fake.AddCapture(0x3C5A, 0x003D, "0602", "sn1");
    char buffer[kInstanceIdSize];
    EXPECT_TRUE(getParentInstanceId(item.path.c_str(), buffer));
    EXPECT_STREQ(buffer, "USB\\VID_3C5A&PID_003D\\sn1");
    // Of the 300 characters 255 are kept and the text is still terminated, which the conversion to
    // std::string below depends on.
    item.parentInstanceId = std::string(300, 'x');
    EXPECT_TRUE(getParentInstanceId(item.path.c_str(), buffer));
    EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
    EXPECT_FALSE(getParentInstanceId("\\\\?\\usb#vid_1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}", buffer));
}

TEST(UsbIdentity, AudioIdentity) {
    devices::FixedDeviceInterfaces fake;
    const std::string mic =
        fake.AddCapture(0x0D71, 0x3D10, "0001", "m", devices::DeviceInterface::kSoundCapture, "pcmc1d0c").path;
    int32_t v = 0, p = 0, r = -1;
    // With no revision asked for, the path text is enough and the listing is not consulted.
    EXPECT_TRUE(parseAudioIdentity(mic.c_str(), &v, &p, nullptr));
    EXPECT_EQ(fake.calls, 0);
    EXPECT_TRUE(parseAudioIdentity(mic.c_str(), &v, &p, &r));
    EXPECT_EQ(v, 0x0D71);
    EXPECT_EQ(p, 0x3D10);
    EXPECT_EQ(r, 1);
    // The vendor and product can be read from this text, but the path is not listed. The missing
    // revision fails the whole call and clears all three outputs.
    EXPECT_FALSE(parseAudioIdentity("vid_0d71&pid_3d10&mi_03#unlisted#{65e8773d-8f56-11d0-a3b9-00a0c9223196}", &v, &p, &r));
    EXPECT_EQ(v + p + r, 0);
}
