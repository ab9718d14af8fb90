// The application started with the program's services on a copy of the default data set: the
// HUD manager gets its links from the data set's packages and the 2D root hangs under the scene
// root; a package with unknown enum names and huge percentages loads with warnings and lays out
// without overflow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "ProgramClasses.h"
#include "ProgramOnDataSet.h"
#include "RendererServices.h"
#include "SceneServices.h"
#include "WallServices.h"
#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/CApplicationWindow.h"
#include "shell/CGame.h"
#include "shell/CGameStartupPolicy.h"
#include "shell/ProcessState.h"
#include "core/CPackageDecoder.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "hud/CHudManager.h"
#include "hud/CHudText.h"
#include "render/CShaderEffect.h"
#include "hud/HudClasses.h"
#include "hud/HudServices.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/RenderDevice.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"
#include "wall/WallTracking.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

// One list for the whole process, because the report hooks are set from lambdas that capture
// nothing and can only reach it through a function like this. It outlives each test, so SetUp
// empties it before installing the hooks.
std::vector<std::string>& Warnings() {
    static std::vector<std::string> w;
    return w;
}

// Starts the application anew for each test on its own copy of the data set, with a recording
// device in place of a real one, and takes it down again. Tests read what start-up reported from
// Warnings().
class HudStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data = std::make_unique<DataSetCopy>("brisko-hud-start");
        ASSERT_TRUE(m_data->Made());
        m_dir = m_data->Folder();
        RegisterProgramClasses();
        InstallRendererServices();
        InstallSceneServices();
        RegisterToolkitClasses();
        InstallGuiServices();
        RegisterHudClasses();
        InstallHudServices();
        Warnings().clear();
        m_savedWarning = WarningHook;
        // Set before the application starts, so that reports from loading the start-up packages
        // are collected too. Errors go into the same list with an "Error: " prefix, so a search of
        // the list covers both kinds.
        WarningHook = [](const char* text) { Warnings().push_back(text); };
        ErrorHook = [](const char* text) { Warnings().push_back(std::string("Error: ") + text); };
        gfx::D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        m_device = std::make_unique<gfx::RecordingDevice>(params);
        // Only a raw pointer is handed over: m_device has to stay alive until TearDown sets the
        // device back to null.
        SetD3DDevice(m_device.get());
        ASSERT_TRUE(StartApplication(m_app, Warnings()));
    }
    // GoogleTest runs this even when an ASSERT in SetUp failed, so m_app may still be null here.
    // The application is cleaned up while the device, the hooks and the data copy are still in
    // place; those go afterwards.
    void TearDown() override {
        if (m_app) {
            m_app->DeleteDeviceObjects();
            m_app->FinalCleanup();
            m_app->Uninitialize();
        }
        // As the process entry does: the archives are read through the package decoder.
        InstallProcessDecoder();
        CApplication::SetPolicyFactory(nullptr);
        SetD3DDevice(nullptr);
        WarningHook = m_savedWarning;
        ErrorHook = &ReportError;
        m_data.reset();
    }

    std::unique_ptr<DataSetCopy> m_data;
    fs::path m_dir;
    std::unique_ptr<gfx::RecordingDevice> m_device;
    // Set by StartApplication; null until then.
    CApplication* m_app = nullptr;
    ReportHook m_savedWarning = nullptr;
};

TEST_F(HudStartupTest, ManagerIsLinkedAndTheRootHangsUnderTheSceneRoot) {
    CHudManager* hud = CHudManager::Instance();
    ASSERT_NE(hud, nullptr);
    CObjectIdTable& ids = CObjectIdTable::Global();
    EXPECT_NE(hud->GetHudShader(), nullptr);
    // FindObject returns a CBaseClass pointer, so the shader is cast to the same type and the two
    // are compared as one object, not by name.
    EXPECT_EQ(static_cast<CBaseClass*>(hud->GetHudShader()), ids.FindObject("ID_SHADER_STANDARD_HUD"));
    EXPECT_EQ(static_cast<CBaseClass*>(hud->GetHudGaugeShader()), ids.FindObject("ID_SHADER_STANDARD_HUD_GAUGE"));
    EXPECT_NE(hud->GetTextShader(), nullptr);
    EXPECT_NE(hud->GetHudNode(), nullptr);
    EXPECT_EQ(hud->GetGame(), m_app->GetGame());
    CSceneFrame2d* root = hud->GetSceneRoot2d();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "SceneRoot2D");
    EXPECT_TRUE(root->IsUserInterfaceRoot);
    EXPECT_FALSE(root->IsPickable());
    ASSERT_NE(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetParent()->GetName(), "GameRoot");
    EXPECT_EQ(hud->UserInterfaceWidthPercentage, 100);
    EXPECT_NE(ids.FindObject("ID_HUD_POINTER"), nullptr);
    EXPECT_NE(ids.FindObject("ID_HUD_CURSOR_DATA"), nullptr);
    // The list still holds everything reported since SetUp, so this covers the whole start-up. The
    // match is on the text "Hud" in that case, which also catches class names such as CHudText.
    for (const std::string& w : Warnings()) EXPECT_EQ(w.find("Hud"), std::string::npos) << w;
}

TEST_F(HudStartupTest, OddPackageValuesLoadWithWarningsAndSaturate) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded below. 1e38 is still a finite float but far beyond what an int32 can
    // hold.
    std::ofstream(m_dir / "data" / "Odd.pkg")
        << "@ Persistence File Format v1.0\n"
           "CSceneFrame2d\nID = ID_ODD_FRAME\n(\n\tName = \"Odd\"\n)\n{\n"
           "\tPositionX = 2147483647\n\tPercentageX = 1e38\n\tWidth = 2147483647\n\tPercentageWidth = 1e38\n"
           "\tHorizontalAlignment = Middle\n}\n"
           "CHudText\nID = ID_ODD_TEXT\n(\n\tName = \"OddText\"\n)\n{\n\tHorizontalAlign = Sideways\n"
           "\tVerticalAlign = Bottom\n}\n";
    // Drops the start-up reports, so that what is searched below comes from this package alone.
    Warnings().clear();
    CPackage* package = CPackageManager::Get()->LoadPackageFile(MakeFilename("Odd.pkg", kFolderData));
    ASSERT_NE(package, nullptr);
    auto* frame = static_cast<CSceneFrame2d*>(CObjectIdTable::Global().FindObject("ID_ODD_FRAME"));
    auto* text = static_cast<CHudText*>(CObjectIdTable::Global().FindObject("ID_ODD_TEXT"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(text, nullptr);
    // An unreadable name leaves the alignment at Left and does not stop the load: the text object
    // after this frame is still made, and its VerticalAlign, which follows the bad
    // HorizontalAlign, is still read as Bottom.
    EXPECT_EQ(frame->GetHorizontalAlignment(), FRAME_2D_HORIZONTAL_ALIGNMENT_Left);
    EXPECT_EQ(text->GetHorizontalAlign(), HORIZONTAL_ALIGN_Left);
    EXPECT_EQ(text->GetVerticalAlign(), VERTICAL_ALIGN_Bottom);
    // Both names the tables lack are named with their object and property.
    std::string all;
    // Joined into one string so that the searches depend on neither the number nor the order of
    // the warnings.
    for (const std::string& w : Warnings()) all += w;
    EXPECT_NE(all.find("CSceneFrame2d::HorizontalAlignment of \"Odd\" : Unreadable value \"Middle\""), std::string::npos)
        << all;
    EXPECT_NE(all.find("CHudText::HorizontalAlign of \"OddText\" : Unreadable value \"Sideways\""), std::string::npos)
        << all;
    // Hung under the 2D root so that the rectangle is worked out within a parent.
    CHudManager::Instance()->GetSceneRoot2d()->AddChild(frame);
    const CIntRect& r = frame->GetScreenRect();
    // Both edges must stop at the largest int32. A plain sum of position and width, 2147483647 +
    // 2147483647 = 4294967294, would not fit in 32 bits.
    EXPECT_EQ(r.left, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(r.right, std::numeric_limits<int32_t>::max());
}

TEST_F(HudStartupTest, WallShapeTuningAndWallShadersLoadAndOptionsReachTheSettings) {
    CObjectIdTable& ids = CObjectIdTable::Global();
    CBaseClass* tuning = ids.FindObject("ID_WALL_SHAPE_GAME_DATA");
    ASSERT_NE(tuning, nullptr);
    EXPECT_TRUE(tuning->IsKindOf("CWallShapeGameData"));
    ASSERT_NE(ids.FindObject("ID_SHADER_GROUP_WALL"), nullptr);
    EXPECT_TRUE(ids.FindObject("ID_SHADER_GROUP_WALL")->IsKindOf("CShaderGroup"));
    for (const std::string& w : Warnings()) EXPECT_EQ(w.find("Wall"), std::string::npos) << w;

    // The options are read through the process's application, so this test's own takes that place
    // for a while and the former one is put back at the end.
    CApplication* saved = GetProcessApplication();
    SetProcessApplication(m_app);
    InstallWallObjectServices();
    // The game's tracking pieces are installed: none of them names itself as missing.
    EXPECT_EQ(dynamic_cast<CWebcamTrackerOff*>(&WebcamTracker()), nullptr);
    EXPECT_EQ(dynamic_cast<CWebcamPointersOff*>(&WebcamPointers()), nullptr);
    EXPECT_EQ(dynamic_cast<CDepthBridgeOff*>(&DepthBridge()), nullptr);
    EXPECT_EQ(dynamic_cast<CDepthExtractorsOff*>(&DepthExtractors()), nullptr);
    EXPECT_EQ(dynamic_cast<CDepthUIPointerOff*>(&DepthUIPointer()), nullptr);
    // The calibration helper reads the same settings as the game.
    EXPECT_EQ(dynamic_cast<CWallOptionsOff*>(&WallOptions()), nullptr);
    IWallOptions& options = GameOptions();
    // Fatal, unlike the checks above, since the rest of the test works through this object.
    ASSERT_EQ(dynamic_cast<CWallOptionsOff*>(&options), nullptr);
    options.RegisterOption("GenerateShapes", false);
    EXPECT_FALSE(options.Option("GenerateShapes"));
    // Changed in the settings after registration, not through the options object: the next read
    // must see the new value, so a copy taken at registration would fail here.
    m_app->GetSettings()->SetBoolOption("GenerateShapes", true);
    EXPECT_TRUE(options.Option("GenerateShapes"));
    m_app->GetSettings()->SetBoolOption("FloorCalibration", true);
    EXPECT_TRUE(WallOptions().Option("FloorCalibration"));
    SetProcessApplication(saved);
    // The setting in m_app is still true, yet the option reads false once the former application
    // is back: the application is looked up at each read, not kept from the first.
    EXPECT_FALSE(options.Option("GenerateShapes"));
}

}  // namespace
}  // namespace brisko::test
