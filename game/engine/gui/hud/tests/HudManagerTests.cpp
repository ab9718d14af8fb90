// The HUD manager: the hover search and its ties, event routing, hovered-item changes, cursor and
// context-frame placement, HUD edition, and walks that survive callbacks changing the lists.
#include <gtest/gtest.h>

#include "brisko_hud_testing/HudTestSupport.h"
#include "core/CObjectRegistry.h"
#include "hud/CHudComponent.h"
#include "hud/CHudItem.h"
#include "hud/CHudPointingDevice.h"
#include "hud/HudServices.h"
#include "scene/ViewportSources.h"
#include "toolkit/GuiServices.h"

namespace brisko::test {
namespace {

// Gives each test an 800 x 600 context frame, one pointing device and one cursor of radius 10 at
// (50, 50), all known to the manager. HudTest::SetUp runs first, since the manager is fetched
// right after it.
class HudManagerTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        m_hud = CHudManager::Get();
        m_context = Make<CSceneFrame2d>();
        m_context->SetWidth(800);
        m_context->SetHeight(600);
        // The context is set before the device is made, so the device receives it on registration.
        // The cursor comes last and has to reach a device that is already listed.
        m_hud->SetContextFrame(m_context);
        m_device = Make<CHudPointingDevice>();
        m_cursor = MakeCursorAt(50, 50, 0, 10.0f);
        m_hud->SetCursor(m_cursor);
    }
    // A visible item that interacts with the cursor, (x, y, w, h) in its parent.
    CHudItem* Item(CSceneNode* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto* item = Make<CHudItem>();
        parent->AddChild(item);
        item->SetPositionX(x);
        item->SetPositionY(y);
        item->SetWidth(w);
        item->SetHeight(h);
        item->SetAlignHover(true);
        item->SetHoverWidth(w);
        item->SetHoverHeight(h);
        item->SetInteractsWithCursor(true);
        // Shown at once, so the item can be found without first running updates through the delay
        // and the fade.
        item->Show(true);
        return item;
    }
    // Moves the cursor's frame directly and drops fractions. The cursor is not updated, so the
    // manager is not told and no hover callback runs; a test has to start the search itself.
    void MoveCursor(float x, float y) {
        m_cursor->SetPositionX(static_cast<int32_t>(x));
        m_cursor->SetPositionY(static_cast<int32_t>(y));
    }

    CHudManager* m_hud = nullptr;
    CSceneFrame2d* m_context = nullptr;
    CHudPointingDevice* m_device = nullptr;
    CHudCursor* m_cursor = nullptr;
};

TEST_F(HudManagerTest, CreatingByClassNameAnswersTheSingleton) {
    // The registry must hand back the existing manager; a second one would have item and device
    // lists of its own.
    EXPECT_EQ(CObjectRegistry::Get()->CreateObject("CHudManager"), m_hud);
}

TEST_F(HudManagerTest, RegistrationGivesCursorContextAndHandler) {
    EXPECT_EQ(m_device->GetCursor(), m_cursor);
    EXPECT_EQ(m_device->GetContextFrame(), m_context);
    EXPECT_EQ(m_cursor->GetParent(), m_context->GetParent()) << "the cursor is a sibling of the context frame";
    EXPECT_EQ(m_hud->PointingDevices.size(), 1u);
}

TEST_F(HudManagerTest, NearestItemWinsAndTiesGoToTheFirstMet) {
    // All three items have their hover centre at (50, 50), right under the cursor, so every
    // distance is 0 and only the order of the walk decides. A parent is met before its children,
    // and those before the parent's next sibling.
    CHudItem* parent = Item(m_context, 0, 0, 100, 100);
    CHudItem* child = Item(parent, 0, 0, 100, 100);
    CHudItem* later = Item(m_context, 0, 0, 100, 100);
    MoveCursor(50, 50);
    EXPECT_EQ(m_hud->FindItemUnderPointer(m_device), parent);
    // Hiding through the state machine takes out this item only and the walk still goes into its
    // children. SetHidden below takes the child out of the search.
    parent->Hide(true);
    EXPECT_EQ(m_hud->FindItemUnderPointer(m_device), child) << "found inside a hidden-state parent";
    child->SetHidden(true);
    EXPECT_EQ(m_hud->FindItemUnderPointer(m_device), later);
    // At (60, 60) the larger item's centre is 10 away on both axes, a squared distance of 200,
    // against 0 for the new one. The new item wins although it is met last.
    MoveCursor(60, 60);
    CHudItem* nearer = Item(m_context, 40, 40, 40, 40);   // hover centre (60, 60)
    EXPECT_EQ(m_hud->FindItemUnderPointer(m_device), nearer);
}

TEST_F(HudManagerTest, ItemsUnderTheCursorNodeAreNeverFound) {
    // Puts the cursor inside the searched tree. Its subtree must be skipped, or an item that is
    // part of the cursor would always be the nearest and hide those below it.
    m_context->AddChild(m_cursor);
    CHudItem* inside = Item(m_cursor, 0, 0, 800, 600);
    EXPECT_EQ(m_hud->FindItemUnderPointer(m_device), nullptr);
    (void)inside;
}

TEST_F(HudManagerTest, ClickThenPressReachTheItemActivatedReachesNone) {
    CHudItem* item = Item(m_context, 0, 0, 100, 100);
    std::vector<std::string> log;
    item->ClickCallback.BindFunction([&] { log.push_back("click"); });
    item->PressCallback.BindFunction([&] { log.push_back("press"); });
    struct Listener {
        void On(int32_t t, CHudPointingDevice*) { log->push_back("listener " + std::to_string(t)); }
        void Activated(CHudPointingDevice*) { log->push_back("activated"); }
        std::vector<std::string>* log;
    } listener{&log};
    m_hud->PointerEventListeners.emplace_back();
    m_hud->PointerEventListeners.back().Bind(&listener, &Listener::On);
    m_hud->OnDeviceActivated.Bind(&listener, &Listener::Activated);
    // OnClick raises type 0 and OnPress type 6. The item's own callbacks run before the general
    // listeners, and the activation callback also runs before them.
    m_device->OnClick();
    m_device->OnPress();
    m_device->RaiseEvent(HUD_POINTER_EVENT_Activated);
    EXPECT_EQ(log, (std::vector<std::string>{"click", "listener 0", "press", "listener 6", "activated",
                                             "listener 4"}));
}

TEST_F(HudManagerTest, OnlyPointerEventsOtherThanActivationReachTheItem) {
    struct Recorder : CHudItem {
        void OnPointerEvent(int32_t type, CHudPointingDevice* device) override {
            types.push_back(type);
            CHudItem::OnPointerEvent(type, device);
        }
        std::vector<int32_t> types;
    };
    // Not made through Make, so initialising it and listing it in m_objects are done by hand.
    auto* item = new Recorder();
    item->Initialize();
    m_objects.push_back(item);
    m_context->AddChild(item);
    item->SetWidth(100);
    item->SetHeight(100);
    item->SetAlignHover(true);
    item->SetInteractsWithCursor(true);
    item->Show(true);
    // Types 4 and 5 stop at the manager. Type 9 still arrives, so the filter leaves out those two
    // and does not list the accepted ones.
    for (int32_t type : {0, 1, 2, 4, 5, 6, 7, 9}) m_device->RaiseEvent(type);
    EXPECT_EQ(item->types, (std::vector<int32_t>{0, 1, 2, 6, 7, 9}));
}

TEST_F(HudManagerTest, HoverChangeSendsLeaveBeforeEnter) {
    CHudItem* a = Item(m_context, 0, 0, 100, 100);
    CHudItem* b = Item(m_context, 200, 0, 100, 100);
    std::vector<std::string> log;
    a->EnterCallback.BindFunction([&] { log.push_back("enter a"); });
    a->LeaveCallback.BindFunction([&] { log.push_back("leave a"); });
    b->EnterCallback.BindFunction([&] { log.push_back("enter b"); });
    // The cursor is made active before its updates are used to drive the hover search.
    m_cursor->SetActive(true);
    // The manager is told before the frame follows the position: each move is searched at the
    // position of the move before.
    for (float x : {50.0f, 51.0f}) {
        // The frame already stands at x = 50, so both searches of this loop fall on the first
        // item, and the second one must not send another enter.
        m_cursor->SetPosition(x, 50);
        m_cursor->Update(0.1f);
    }
    EXPECT_EQ(m_hud->HoveredItem, a);
    // The update at 250 still searches at 51, over the first item. The one at 251 searches at 250,
    // inside the second item's 200 to 300, and sends the leave and the enter.
    for (float x : {250.0f, 251.0f}) {
        m_cursor->SetPosition(x, 50);
        m_cursor->Update(0.1f);
    }
    EXPECT_EQ(m_hud->HoveredItem, b);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a", "enter b"}));
    // Without a context there is nothing to search: the hovered item is dropped, the cursor leaves
    // the tree and the device loses its context.
    m_hud->SetContextFrame(nullptr);
    EXPECT_EQ(m_hud->HoveredItem, nullptr);
    EXPECT_EQ(m_cursor->GetParent(), nullptr);
    EXPECT_EQ(m_device->GetContextFrame(), nullptr);
}

TEST_F(HudManagerTest, RemovedItemIsForgottenWithoutLeave) {
    CHudItem* a = Item(m_context, 0, 0, 100, 100);
    bool left = false;
    a->LeaveCallback.BindFunction([&] { left = true; });
    // Runs the hover search directly, without a cursor update.
    m_hud->UpdateHoveredItem(nullptr);
    ASSERT_EQ(m_hud->HoveredItem, a);
    // Removal clears the hovered pointer so that no later event reaches the item, but it does not
    // call back into an item that is going away.
    m_hud->RemoveItem(a);
    EXPECT_EQ(m_hud->HoveredItem, nullptr);
    EXPECT_FALSE(left);
    m_hud->RemoveItem(a);   // not listed: nothing changes
}

TEST_F(HudManagerTest, CursorHangsBesideTheContextFrame) {
    auto* p = Make<CSceneFrame2d>();
    auto* context = Make<CSceneFrame2d>();
    p->AddChild(context);
    m_hud->SetContextFrame(context);
    EXPECT_EQ(m_cursor->GetParent(), p);
    m_device->SetCursor(m_cursor);
    EXPECT_EQ(m_cursor->GetParent(), context) << "the device hangs it in the context frame";
    // The manager already has this cursor, yet setting it again must move it back beside the
    // context. A shortcut for an unchanged pointer would leave it inside.
    m_hud->SetCursor(m_cursor);
    EXPECT_EQ(m_cursor->GetParent(), p);
}

TEST_F(HudManagerTest, HudEditionShowsAndHidesEveryItem) {
    auto* hudNode = Make<CSceneNode>();
    // Turned off so that the test can see when edition turns the processing of children on.
    hudNode->SetProcessChildren(false);
    m_hud->SetHudNode(hudNode);
    CHudItem* a = Item(m_context, 0, 0, 10, 10);
    a->Hide(true);
    // While the game runs in the editor, asking for edition changes nothing: the item stays hidden
    // and the node's children stay unprocessed.
    m_hud->EditorPlayMode = true;
    m_hud->SetHudEdition(true);
    EXPECT_EQ(a->VisibilityState, HUD_STATE_Hidden);
    EXPECT_FALSE(hudNode->GetProcessChildren());
    m_hud->EditorPlayMode = false;
    m_hud->SetHudEdition(true);
    EXPECT_EQ(a->VisibilityState, HUD_STATE_Visible);
    EXPECT_TRUE(hudNode->GetProcessChildren());
    // Leaving edition hides the items but leaves the node processing its children, so the node
    // does not return to its earlier setting.
    m_hud->SetHudEdition(false);
    EXPECT_EQ(a->VisibilityState, HUD_STATE_Hidden);
    EXPECT_TRUE(hudNode->GetProcessChildren());
    a->SetIsInitiallyVisible(true);
    // A reset takes each item's initial visibility, so the flag set just before brings the hidden
    // item back.
    m_hud->ResetAllItems();
    EXPECT_EQ(a->VisibilityState, HUD_STATE_Visible);
}

TEST_F(HudManagerTest, WalksSurviveCallbacksThatEmptyTheLists) {
    CHudItem* a = Item(m_context, 0, 0, 100, 100);
    auto* second = Make<CHudPointingDevice>();
    second->StoreCursor(m_cursor);
    // Entering closes the "board": the device list is emptied and the second device freed.
    // The next board registers devices of its own, which moves the list's storage.
    std::vector<CHudPointingDevice*> next;
    a->EnterCallback.BindFunction([&] {
        m_hud->ClearPointingDevices();
        // Gives up the list's storage, so the devices added below get new memory. A walk that kept
        // an iterator or reference from before the callback would then read freed memory.
        m_hud->PointingDevices.shrink_to_fit();
        second->Uninitialize();
        // The device is already uninitialised, so the fixture's own list must not keep it.
        m_objects.erase(std::find(m_objects.begin(), m_objects.end(), second));
        for (int i = 0; i < 3; ++i) next.push_back(Make<CHudPointingDevice>());
    });
    m_hud->UpdateHoveredItem(nullptr);
    EXPECT_EQ(m_hud->HoveredItem, a);
    // The list holds exactly the three new devices in order of registration; the interrupted walk
    // neither brought an old one back nor dropped a new one.
    EXPECT_EQ(m_hud->PointingDevices, next);
    // Showing an item whose component uninitialises another item during the walk.
    CHudItem* b = Item(m_context, 0, 0, 10, 10);
    CHudItem* c = Item(m_context, 0, 0, 10, 10);
    b->EnterCallback.BindFunction([] {});
    struct Killer : CHudComponent {
        // Forgets the victim after the first call, so a later hide notice does not uninitialise it
        // twice.
        void OnHide(bool) override {
            if (victim) victim->Uninitialize();
            victim = nullptr;
        }
        CHudItem* victim = nullptr;
    };
    auto* killer = new Killer();
    killer->victim = c;
    // The component will uninitialise this item during the walk, so it leaves the fixture's list
    // beforehand.
    m_objects.erase(std::find(m_objects.begin(), m_objects.end(), c));
    b->AddComponent(killer);
    // Hides all items in order of registration. The component sits on an item listed before its
    // victim, so the list shrinks ahead of the walk's position and the victim must not be visited
    // any more.
    m_hud->SetHudEdition(false);
    EXPECT_EQ(std::find(m_hud->Items.begin(), m_hud->Items.end(), c), m_hud->Items.end());
    b->ClearComponents();
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

TEST_F(HudManagerTest, InstalledInvalidatorLaysEveryItemOutAgain) {
    CHudItem* item = Item(m_context, 0, 0, 10, 10);
    // Asking for the rectangle computes the layout and clears the dirty flag. Without this the
    // last check could pass although the invalidator did nothing.
    item->GetScreenRect();
    ASSERT_FALSE(item->IsTransformDirty());
    InstallHudServices();
    ASSERT_NE(HudLayoutInvalidator(), nullptr);
    // The first pair of brackets fetches the installed hook, the second calls it.
    HudLayoutInvalidator()();
    EXPECT_TRUE(item->IsTransformDirty());
    // The hooks are process-wide, so they are taken out again before other tests run.
    HudLayoutInvalidator() = nullptr;
    SetUserInterfacePercentagesSetter(nullptr);
}

}  // namespace
}  // namespace brisko::test
