/*
 * Checks the engine's parts one by one: command bookkeeping, the scripted scene, the trackers, the
 * renderer, the data path parser and the parameter table. The scene, tracker and renderer tests
 * share one scripted timeline, so their time windows and event counts hold only as long as the
 * script keeps its schedule. Tracker tests step through it frame by frame from the start, because
 * the trackers work on differences between frames and cannot be dropped into the middle.
 * Table-driven tests print the case's name, path or time on failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "DataCatalogue.h"
#include "EngineCommandManager.h"
#include "ParameterTable.h"
#include "SceneRenderer.h"
#include "SceneScript.h"
#include "SceneTrackers.h"
#include "mv/ArgumentPacking.h"
#include "mv/Function.h"
#include "mv/Image.h"
#include "mv/SignatureTable.h"
#include "mv/TypeTraits.h"
#include "mv/Vector2.h"
#include "mv/Vertex.h"

using namespace depthengine;

namespace {
void ignoreText(const MV::String&) {}
// Returns its argument as text, so that each stored result can be matched to the call that made
// it.
MV::String numbered(uint32_t x) { return MV::String(std::to_string(x).c_str()); }
}  // namespace

// Registers one command for each row of the signature table and expects the meta information type
// named in that row.
TEST(EngineCommandManager, MetaInformationTypesComeFromTheSignatureTable) {
    EngineCommandManager commands;
    // One body can serve all the rows, as the commands are only asked for their type and not
    // called.
    const MV::Function<void(const MV::String&)> body(&ignoreText);
    for (uint32_t i = 0; i < MV::SignatureTable::size(); ++i) {
        const MV::SignatureRow& row = MV::SignatureTable::row(i);
        const std::string name = "COMMAND." + std::to_string(row.functionTypeId);
        // The signature is handed over as a descriptor of the row's type id, and need not agree
        // with that of the body.
        commands.add(name, body, MV::SignatureTable::descriptor(row.functionTypeId));
        const MV::Return<MV::TypeInfo> meta = commands.getMetaInfoType(MV::String(name.c_str()));
        ASSERT_TRUE(meta.succeeded()) << name;
        const MV::TypeInfo expected = MV::TypeInfo::createFromID(row.metaInfoTypeId);
        EXPECT_EQ(meta.get().typeID(), expected.typeID()) << name;
        EXPECT_STREQ(meta.get().name(), expected.name()) << name;
    }
    // The one signature outside the command range keeps its own low id.
    const MV::Return<MV::TypeInfo> say = commands.getMetaInfoType(MV::String("COMMAND.9"));
    // This command exists because the loop above met a row whose function type id is 9.
    ASSERT_TRUE(say.succeeded());
    EXPECT_EQ(say.get().typeID(), 9u);
    EXPECT_STREQ(say.get().name(), "Meta Information of FUNCTION: Void(String)");
}

// Results nobody collects are bounded: past the limit the oldest goes, and is counted.
TEST(EngineCommandManager, UncollectedResultsAreBoundedOldestFirst) {
    EngineCommandManager commands;
    commands.registerCommand("TEXT.numbered", MV::Function<MV::String(uint32_t)>(&numbered));
    const MV::FunctionTypeInfo signature = MV::FunctionTraits<MV::String(uint32_t)>::info();
    constexpr size_t kExtra = 10;
    std::vector<uint64_t> tickets;
    // Sends ten commands more than the table of results may hold, and collects none of them
    // meanwhile.
    for (uint32_t i = 0; i < EngineCommandManager::kMaxResults + kExtra; ++i) {
        uint64_t ticket = 0;
        // The final false says that the return value is wanted; an ignored one would leave no
        // result to count.
        ASSERT_TRUE(commands.sendCommand("TEXT.numbered", MV::detail::packArguments<uint32_t>(i), signature, ticket, false)
                        .succeeded())
            << i;
        tickets.push_back(ticket);
    }
    EXPECT_EQ(commands.pendingResults(), EngineCommandManager::kMaxResults);
    EXPECT_EQ(commands.droppedResults(), kExtra);
    const MV::TypeInfo textType = MV::TypeTraits<MV::String>::info();
    // The first and the last of the ten dropped tickets, indices 0 and 9. Code 1282 is the one for
    // a ticket that is not known.
    for (size_t i : {size_t{0}, kExtra - 1}) {
        MV::RawData value(nullptr, textType, false);
        uint64_t ticket = tickets[i];
        EXPECT_EQ(commands.tryGetReturnValue(ticket, value).getErrorCode(), 1282u) << i;
    }
    // Index 10 is the oldest result that must survive. Together with index 9 above it pins the
    // limit to the exact entry.
    for (size_t i : {kExtra, tickets.size() - 1}) {
        MV::RawData value(nullptr, textType, false);
        uint64_t ticket = tickets[i];
        ASSERT_TRUE(commands.tryGetReturnValue(ticket, value).succeeded()) << i;
        // The text equals the index, so ticket 10 must yield "10": the right result, not just some
        // result.
        EXPECT_STREQ(static_cast<const MV::String*>(value.getData())->ptr(), std::to_string(i).c_str());
    }
}

// Samples the script at chosen moments and checks who is present, then the pose of the first
// person.
TEST(SceneScript, PeopleComeAndGoOnTheTimeline) {
    const SceneScript two(2);
    const SceneScript one(1);
    struct Case {
        double time;
        bool first;
        bool second;
    } cases[] = {{0.2, false, false}, {1.0, true, false}, {6.0, true, true},   {13.5, false, true},
                 {15.5, false, false}, {16.0 + 1.0, true, false}, {16.0 + 6.0, true, true}};
    // The last two cases repeat 1.0 s and 6.0 s one period later, which fixes the timeline's
    // length at 16 s.
    for (const Case& c : cases) {
        const SceneState s = two.at(c.time);
        EXPECT_EQ(s.users[0].present, c.first) << c.time;
        EXPECT_EQ(s.users[1].present, c.second) << c.time;
        EXPECT_FALSE(s.users[2].present);
        // A script for one person must leave the second out at every sampled time, also when the
        // script for two shows them.
        EXPECT_FALSE(one.at(c.time).users[1].present);
    }
    // A jump lifts the whole body off the floor.
    const SceneState standing = two.at(2.9);
    const SceneState jumping = two.at(3.25);
    EXPECT_FALSE(standing.users[0].airborne);
    EXPECT_TRUE(jumping.users[0].airborne);
    // The origin is at camera height, so the floor lies at minus that height; the foot must be
    // more than 0.2 above it.
    EXPECT_GT(jumping.users[0].keyPoints[kLeftFoot].y, -kCameraHeight + 0.2f);
    // The skeleton stands upright, right shoulder on the +x side, facing the camera.
    const UserPose& u = standing.users[0];
    EXPECT_GT(u.keyPoints[kHead].y, u.keyPoints[kNeck].y);
    EXPECT_GT(u.keyPoints[kNeck].y, u.keyPoints[kPelvis].y);
    EXPECT_GT(u.keyPoints[kRightShoulder].x, u.keyPoints[kLeftShoulder].x);
    // The head's height above the floor, found by taking the floor's negative y away.
    EXPECT_NEAR(u.keyPoints[kHead].y - (-kCameraHeight), 1.64f, 0.01f);
    EXPECT_TRUE(two.at(3.0).users[0].handRaised);
    EXPECT_FALSE(two.at(1.5).users[0].handRaised);
}

// Runs the trackers over the script at 60 frames per second and collects the events.
std::vector<std::pair<double, EngineEvent>> runTimeline(const UiSettings& settings, int userCount, double until,
                                                        PointingScript pointing = PointingScript::Full) {
    // The script has two people whatever the user count is, so a lower count tests the limit of
    // the tracker and not an emptier scene.
    const SceneScript script(2, pointing);
    UserTracker users;
    UiTracker ui;
    std::vector<std::pair<double, EngineEvent>> all;
    for (int frame = 1; frame <= static_cast<int>(until * 60.0); ++frame) {
        // Time comes from the frame number instead of a running sum, so rounding errors do not
        // pile up over the run.
        const double t = frame / 60.0;
        // A fresh list for each frame, so that every event is stamped with the time of the frame
        // that raised it.
        std::vector<EngineEvent> events;
        const SceneState s = script.at(t);
        users.update(s, userCount, events);
        ui.update(s.users[0], users.isActive(0), t, settings, events);
        for (const EngineEvent& e : events) {
            all.emplace_back(t, e);
        }
    }
    return all;
}

// Plays almost one full period, ending before the timeline starts again at 16 s and people would
// be activated a second time.
TEST(SceneTrackers, TheFirstUserPointsClicksAndCirclesWithTheController) {
    const auto events = runTimeline(UiSettings(), 2, 15.9);
    std::vector<EngineEvent::Kind> kinds;
    // Checks each event against the time window of its kind; the order is compared afterwards.
    for (const auto& [t, e] : events) {
        kinds.push_back(e.kind);
        switch (e.kind) {
            case EngineEvent::ControllerCreated:
                EXPECT_GT(t, 2.0);
                EXPECT_LT(t, 2.8);
                EXPECT_EQ(e.index, 1);
                break;
            case EngineEvent::Click:
                EXPECT_GT(t, 4.2);
                EXPECT_LT(t, 4.8);
                // The click is raised on the frame that passes the push threshold of 0.6, so its
                // position must already lie beyond it.
                EXPECT_GT(e.position.y, 0.6f);
                break;
            case EngineEvent::Circle:
                EXPECT_GT(t, 6.0);
                EXPECT_LT(t, 6.5);
                break;
            case EngineEvent::ControllerDestructed:
                EXPECT_NEAR(t, 9.0, 0.05);  // hand down at 7 s, plus the 2000 ms deactivation time
                break;
            case EngineEvent::UserActivated:
                EXPECT_TRUE((e.index == 0 && t < 0.6) || (e.index == 1 && std::fabs(t - 5.0) < 0.05)) << t;
                break;
            case EngineEvent::UserDeactivated:
                EXPECT_TRUE((e.index == 0 && std::fabs(t - 13.0) < 0.05) || (e.index == 1 && std::fabs(t - 15.0) < 0.05));
                break;
            case EngineEvent::UserTransfered:
                // The first user leaves at 13 s while the second is still tracked until 15 s, so
                // the role goes to index 1.
                EXPECT_EQ(e.index, 1);
                EXPECT_NEAR(t, 13.0, 0.05);
                break;
        }
    }
    const std::vector<EngineEvent::Kind> expected = {
        EngineEvent::UserActivated,        EngineEvent::ControllerCreated, EngineEvent::Click,
        EngineEvent::UserActivated,        EngineEvent::Circle,            EngineEvent::ControllerDestructed,
        EngineEvent::UserDeactivated,      EngineEvent::UserTransfered,    EngineEvent::UserDeactivated,
    };
    // Comparing the whole sequence also catches doubled, surplus and absent events, which the
    // windows above would let through.
    EXPECT_EQ(kinds, expected);
}

// Counts events under different settings. With the UI off, both users are still activated; with no
// users tracked, the first user is inactive and so no controller can arise.
TEST(SceneTrackers, SettingsChangeWhatIsDetected) {
    struct Case {
        const char* name;
        UiSettings settings;
        int userCount;
        int controllers;
        int clicks;
        int circles;
        int activations;
    };
    UiSettings off;
    off.uiEnabled = false;
    UiSettings noWave;
    // The push at about 4.5 s then comes before there is a controller, so no click is counted, and
    // the circle is used up by the activation: one controller, no clicks, no circles.
    noWave.waveEnabled = false;  // the circle then activates the controller
    UiSettings smallCircles;
    // This is below the default minimum radius of 0.07, so no radius satisfies both limits. The
    // wave still activates the controller.
    smallCircles.circleMaxRadius = 0.05f;
    Case cases[] = {
        {"defaults", UiSettings(), 2, 1, 1, 1, 2},
        {"ui off", off, 2, 0, 0, 0, 2},
        {"no wave", noWave, 2, 1, 0, 0, 2},
        {"circle too large", smallCircles, 2, 1, 1, 0, 2},
        {"one user", UiSettings(), 1, 1, 1, 1, 1},
        {"no users", UiSettings(), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int controllers = 0, clicks = 0, circles = 0, activations = 0;
        // 12 s covers the removal of the controller at about 9 s, but ends before the first user
        // leaves at 13 s.
        for (const auto& [t, e] : runTimeline(c.settings, c.userCount, 12.0)) {
            // The comparison adds 1 or 0.
            controllers += e.kind == EngineEvent::ControllerCreated;
            clicks += e.kind == EngineEvent::Click;
            circles += e.kind == EngineEvent::Circle;
            activations += e.kind == EngineEvent::UserActivated;
        }
        EXPECT_EQ(controllers, c.controllers) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(circles, c.circles) << c.name;
        EXPECT_EQ(activations, c.activations) << c.name;
    }
}

// The hovering script activates the controller and moves it across the box without a click or a
// circle, and never keeps it still.
TEST(SceneTrackers, TheHoveringScriptPointsWithoutGestures) {
    // First pass: only controller events are kept, since the coming and going of users is not the
    // subject here.
    std::vector<EngineEvent::Kind> kinds;
    for (const auto& [t, e] : runTimeline(UiSettings(), 2, 15.9, PointingScript::Hover)) {
        if (e.kind == EngineEvent::ControllerCreated || e.kind == EngineEvent::ControllerDestructed ||
            e.kind == EngineEvent::Click || e.kind == EngineEvent::Circle)
            kinds.push_back(e.kind);
    }
    EXPECT_EQ(kinds, (std::vector<EngineEvent::Kind>{EngineEvent::ControllerCreated, EngineEvent::ControllerDestructed}));

    // Second pass: runs the trackers directly, because the pointer's position and status do not
    // appear in the collected events.
    const SceneScript script(1, PointingScript::Hover);
    UserTracker users;
    UiTracker ui;
    std::vector<EngineEvent> events;
    float left = 0.0f, right = 0.0f;
    double stillSince = -1.0, longestStill = 0.0;
    MV::Vector3 last;
    for (int frame = 1; frame <= 60 * 12; ++frame) {
        const double t = frame / 60.0;
        const SceneState s = script.at(t);
        users.update(s, 1, events);
        ui.update(s.users[0], users.isActive(0), t, UiSettings(), events);
        // The earlier frames are still fed to the trackers, which need the wave to create the
        // controller; only the checks are skipped.
        if (t < 3.0 || t > 11.9) continue;
        ASSERT_TRUE(ui.hasController()) << t;
        // Active means raised, inside the box and not pressed, so this also rules out leaving the
        // box on the way.
        ASSERT_EQ(ui.status(), kActive) << t;
        const MV::Vector3 at = ui.normalized();
        EXPECT_GT(at.z, 0.0f) << t;  // above the box centre: no circle around it
        left = std::min(left, at.x);
        right = std::max(right, at.x);
        // Still: within a tenth of the box's half width of where it last was.
        if (stillSince < 0.0 || std::fabs(at.x - last.x) > 0.1f) {
            stillSince = t;
            // The reference moves only when the stretch restarts, so slow drift adds up: from
            // 0.30, a move to 0.35 is still, and 0.41 starts anew.
            last = at;
        }
        longestStill = std::max(longestStill, t - stillSince);
    }
    // The box spans -1 to 1, so the hand must pass the middle of both halves.
    EXPECT_LT(left, -0.5f);
    EXPECT_GT(right, 0.5f);
    EXPECT_LT(longestStill, 0.5);
}

// Follows the raw status through hovering, pressing and the lowered hand.
TEST(SceneTrackers, PointerStatusFollowsTheHand) {
    const SceneScript script(1);
    UserTracker users;
    UiTracker ui;
    std::vector<EngineEvent> events;
    int seenPressing = 0;
    for (int frame = 1; frame <= 60 * 8; ++frame) {
        const double t = frame / 60.0;
        const SceneState s = script.at(t);
        users.update(s, 1, events);
        ui.update(s.users[0], users.isActive(0), t, UiSettings(), events);
        // Lies between the activation, done by 2.8 s, and the push, which starts the click after
        // 4.2 s.
        if (t > 3.0 && t < 4.1) {
            ASSERT_TRUE(ui.hasController());
            EXPECT_EQ(ui.status(), kActive) << t;
            EXPECT_LE(std::fabs(ui.normalized().x), 1.0f);
        }
        // Counts frames, not clicks: the status must be visible to someone who polls it and does
        // not read the events.
        seenPressing += ui.status() == kPressing;
        // The hand goes down at 7 s, but the controller lasts for the 2000 ms deactivation time.
        // It therefore still exists while the pointer is not detected.
        if (t > 7.1 && t < 8.0) {
            EXPECT_TRUE(ui.hasController());
            EXPECT_EQ(ui.status(), kNotDetected);
        }
    }
    EXPECT_GT(seenPressing, 0);
}

// Renders one frame and compares labels, depth and points with the scene they came from.
TEST(SceneRenderer, PeopleAreLabelledAtTheirDepth) {
    CameraModel camera;
    camera.width = 160;
    camera.height = 120;
    SceneRenderer renderer(camera);
    // At 8 s both people are present, the second having come at 5 s and the first leaving only at
    // 13 s.
    const SceneState state = SceneScript(2).at(8.0);
    RenderedFrame frame;
    renderer.render(state, frame);
    ASSERT_EQ(frame.depth.getImageInfos().width, 160u);
    ASSERT_EQ(frame.labels.getImageInfos().height, 120u);
    EXPECT_EQ(frame.color.getImageInfos().channels, 3u);
    for (int k = 0; k < 2; ++k) {
        const UserPose& user = state.users[static_cast<size_t>(k)];
        float column = 0.0f, row = 0.0f;
        ASSERT_TRUE(renderer.project(user.keyPoints[kWaist], column, row));
        // Images are stored row by row, 160 pixels each, and the projection is rounded to the
        // nearest pixel.
        const size_t i = static_cast<size_t>(std::lround(row)) * 160 + static_cast<size_t>(std::lround(column));
        EXPECT_EQ(frame.labels.getRAW()[i], user.sceneObjectId) << k;
        // Depth is held as 16-bit millimetres, though the image hands out its data as raw bytes.
        const uint16_t mm = reinterpret_cast<const uint16_t*>(frame.depth.getRAW())[i];
        // The waist point lies inside the body, while the camera sees the surface in front of it,
        // nearer by 0.16 times the user's scale.
        EXPECT_NEAR(mm / 1000.0f, user.keyPoints[kWaist].z - 0.16f * user.scale, 0.06f) << k;
    }
    // The bottom row sees the floor, the top row the back wall, no label on either.
    const auto* depth = reinterpret_cast<const uint16_t*>(frame.depth.getRAW());
    EXPECT_EQ(frame.labels.getRAW()[119 * 160 + 5], 0);
    const float floorZ = depth[119 * 160 + 5] / 1000.0f;
    EXPECT_GT(floorZ, 2.0f);
    EXPECT_LT(floorZ, 3.0f);
    EXPECT_EQ(depth[5], 4500);
    // Every point carries its pixel and its label's user can be found back.
    ASSERT_EQ(frame.points.size(), 160u * 120u);
    size_t firstUser = 0;
    for (const MV::Vertex& v : frame.points) {
        // Column and row are bounded before they are used as an index into the label and depth
        // images below.
        ASSERT_LT(v.field1, 160);
        ASSERT_LT(v.field2, 120);
        firstUser += frame.labels.getRAW()[v.field2 * 160 + v.field1] == 1;
        EXPECT_NEAR(v.position.z, depth[v.field2 * 160 + v.field1] / 1000.0f, 0.001f);
    }
    // A person must cover a real area, not a few stray pixels.
    EXPECT_GT(firstUser, 200u);
}

// Checks kind, index and value type of accepted paths, and that malformed ones are refused: a user
// number out of range, a leading zero, an unfilled placeholder, an unknown item and the empty
// path.
TEST(DataCatalogue, ParsesTheServedPaths) {
    struct Case {
        const char* path;
        bool known;
        DataKind kind;
        int index;
        uint32_t type;
    } cases[] = {
        {"USER1.IsActive", true, DataKind::UserActive, 0, MV::TypeTraits<bool>::id},
        {"USER4.SKELETON.KeyPoints", true, DataKind::UserKeyPoints, 3, MV::TypeTraits<MV::Array<MV::Vector3>>::id},
        {"USER2.REMOTE.Hand1", true, DataKind::UserRemoteHand, 1, MV::TypeTraits<MV::Vector2>::id},
        {"USER2.VertexArray", true, DataKind::UserVertices, 1, MV::TypeTraits<MV::Array<MV::Vertex>>::id},
        {"UI.CONTROLLER1.POINTER.Status", true, DataKind::ControllerStatus, 1, MV::TypeTraits<int>::id},
        {"SCENE.LabelImage", true, DataKind::SceneLabels, 0, MV::TypeTraits<MV::Image>::id},
        {"SOURCE.CAMERA.CONFIDENCE.Image", true, DataKind::ConfidenceImage, 0, MV::TypeTraits<MV::Image>::id},
        {"USER5.IsActive", false, DataKind::UserActive, 0, 0},
        {"USER0.IsActive", false, DataKind::UserActive, 0, 0},
        {"USER01.IsActive", false, DataKind::UserActive, 0, 0},
        {"USER%d.IsActive", false, DataKind::UserActive, 0, 0},
        {"USER1.Nothing", false, DataKind::UserActive, 0, 0},
        {"", false, DataKind::UserActive, 0, 0},
    };
    for (const Case& c : cases) {
        DataPath p{};
        ASSERT_EQ(parseDataPath(c.path, p), c.known) << c.path;
        // For a refused path only the return value counts; the other columns of its row are not
        // compared.
        if (c.known) {
            EXPECT_EQ(p.kind, c.kind) << c.path;
            // Users are counted from 1 in the path and from 0 in the index, so USER4 gives 3,
            // whereas CONTROLLER1 keeps its 1.
            EXPECT_EQ(p.index, c.index) << c.path;
            EXPECT_EQ(p.typeId, c.type) << c.path;
        }
    }
    // Ties the listing to the parser: a path that is offered but cannot be parsed fails here.
    for (const std::string& path : allDataPaths()) {
        DataPath p{};
        EXPECT_TRUE(parseDataPath(path, p)) << path;
    }
}

// Covers the type check on setting a value, then a round trip through the file into a second
// table.
TEST(ParameterTable, TypedValuesAndTheParameterFile) {
    ParameterTable table{ParameterDefaults()};
    const int users = table.find("UM.UserCount");
    ASSERT_GE(users, 0);
    EXPECT_EQ(table.typeOf(users), MV::TypeTraits<int>::id);
    int three = 3;
    EXPECT_TRUE(table.set(users, MV::RawData(&three, false)).succeeded());
    float wrong = 1.0f;
    MV::Return<void> refused = table.set(users, MV::RawData(&wrong, false));
    // A float is not converted for an integer parameter but refused with code 1283, and the 3 set
    // before must remain.
    EXPECT_EQ(refused.getErrorCode(), 1283u);
    EXPECT_EQ(table.intValue("UM.UserCount"), 3);
    MV::RawData copy = table.get(users);
    EXPECT_EQ(copy.getValue<int>(), 3);
    // An unknown name yields -1, which is why the lookup above is checked for being at least 0.
    EXPECT_EQ(table.find("NO.SUCH"), -1);

    const std::string file = (std::filesystem::temp_directory_path() / "ulvo_param_test.xml").string();
    ASSERT_TRUE(table.save(file).succeeded());
    // A separate table, so that nothing set in the first can reach it except through the file.
    ParameterTable other{ParameterDefaults()};
    ASSERT_TRUE(other.load(file).succeeded());
    EXPECT_EQ(other.intValue("UM.UserCount"), 3);
    // The camera's height is the vertical translation in this matrix. The comparison is exact, so
    // the number may not lose precision on its way through the file.
    EXPECT_EQ(std::get<MV::Matrix4>(other.value("SCENE.CameraToWorld"))(1, 3), kCameraHeight);
    EXPECT_STREQ(std::get<MV::String>(other.value("SOURCE.CAMERA.Name")).ptr(), "Synthetic depth camera");
    std::filesystem::remove(file);
}
