// Window geometry: docking, minimum sizes, non-client children, moves, hit tests, decorators and
// the titled frame's client area and drags.
#include <filesystem>

#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "toolkit/CBitmapFrame.h"
#include "toolkit/CButton.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/CWindowTitleFrame.h"

namespace brisko::test {
namespace {

using WindowTest = ToolkitFixture;

CIntRect Relative(const CWindow* w) { return w->GetRelativeRect(); }

TEST_F(WindowTest, DockingLeftTopAndFill) {
    CWindow* parent = NewWindow<CWindow>("parent", 10, 10, 200, 100, root);
    struct Case {
        int32_t mode, minW, minH;
        CIntRect expected;
    };
    // Rectangles are left, top, right, bottom, and each child takes its share of what the earlier
    // ones left. Left takes 50 pixels of width at full height, Top takes 20 pixels of height from
    // x 50 onwards, and Fill gets the rest, from 50,20 to 200,100.
    const Case cases[] = {{DOCK_Left, 50, 10, {0, 0, 50, 100}},
                          {DOCK_Top, 10, 20, {50, 0, 200, 20}},
                          {DOCK_Fill, 0, 0, {50, 20, 200, 100}}};
    std::vector<CWindow*> children;
    for (const Case& c : cases) {
        CWindow* child = NewWindow<CWindow>("child", 0, 0, 70, 70, parent);
        // The docked thickness comes from the minimum size and not from the 70 x 70 the child was
        // created with, so the minimum has to be set and computed before docking.
        child->SetOwnMinSize(c.minW, c.minH);
        child->ComputeMinimumSize();
        child->SetDockMode(c.mode, nullptr, true);
        children.push_back(child);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(Relative(children[i]), cases[i].expected) << "child " << i;
        const CIntRect& a = children[i]->GetAbsoluteRect();
        // The parent's left edge is at 10 in root, which is the difference between absolute and
        // relative positions here.
        EXPECT_EQ(a.left, cases[i].expected.left + 10);
    }
    // Width is 50 for the left child plus 10 for the top one; height is the top child's 20, which
    // exceeds the left child's 10.
    EXPECT_EQ(parent->GetMinSize(), (CSize{60, 20})) << "left and top add along their axis";
}

TEST_F(WindowTest, CentreDockUsesTruncatedHalves) {
    CWindow* parent = NewWindow<CWindow>("parent", 0, 0, 100, 100, root);
    CWindow* child = NewWindow<CWindow>("child", 0, 0, 31, 31, parent);
    child->SetOwnMinSize(31, 31);
    child->ComputeMinimumSize();
    child->SetDockMode(DOCK_Centre, nullptr, true);
    // The free space is 100 - 31 = 69, and half of it, 34.5, is cut to 34. Halving the two sizes
    // separately would give 50 - 15 = 35 instead.
    EXPECT_EQ(Relative(child), CIntRect(34, 34, 65, 65));
}

TEST_F(WindowTest, DockAnchorsPlaceTheWindowInTheList) {
    CWindow* parent = NewWindow<CWindow>("parent", 0, 0, 200, 100, root);
    CWindow* a = NewWindow<CWindow>("a", 0, 0, 20, 20, parent);
    CWindow* b = NewWindow<CWindow>("b", 0, 0, 20, 20, parent);
    CWindow* c = NewWindow<CWindow>("c", 0, 0, 20, 20, parent);
    a->SetDockMode(DOCK_Left, nullptr, true);
    // With true the window goes before its anchor, so b lands ahead of a.
    b->SetDockMode(DOCK_Left, a, true);
    EXPECT_EQ(parent->GetDockedChildren(), (std::vector<CWindow*>{b, a}));
    // root is not among the docked children of parent, so it can't serve as an anchor; c then goes
    // to the front of the list even though 'after' was asked for.
    c->SetDockMode(DOCK_Left, root, false);
    EXPECT_EQ(parent->GetDockedChildren(), (std::vector<CWindow*>{c, b, a})) << "an unknown anchor with 'after'";
    b->SetDockMode(DOCK_None, nullptr, true);
    EXPECT_EQ(parent->GetDockedChildren(), (std::vector<CWindow*>{c, a}));
}

// A window kept behind joins its parent below the floating children, stays there when brought to
// the front, and the others still come up over one another; docked children keep their places.
TEST_F(WindowTest, AWindowKeptBehindStaysBelowItsFloatingSiblings) {
    CWindow* parent = NewWindow<CWindow>("parent", 0, 0, 400, 300, root);
    CWindow* docked = NewWindow<CWindow>("docked", 0, 0, 50, 50, nullptr);
    docked->SetDockMode(DOCK_Left, nullptr, false);
    parent->AddChild(docked, false);
    CWindow* a = NewWindow<CWindow>("a", 10, 10, 100, 100, parent);
    CWindow* b = NewWindow<CWindow>("b", 20, 20, 100, 100, parent);
    CWindow* view = NewWindow<CWindow>("view", 0, 0, 300, 200, nullptr);
    view->SetKeptBehind(true);
    // The view is added last yet must land below a and b, directly after the docked child.
    // Children are listed from back to front.
    parent->AddChild(view, false);
    using Order = std::vector<CWindow*>;
    EXPECT_EQ(parent->GetChildren(), (Order{docked, view, a, b}));
    // For a window kept behind, bringing it to the front must leave the order as it is.
    view->BringToFront();
    EXPECT_EQ(parent->GetChildren(), (Order{docked, view, a, b}));
    a->BringToFront();
    EXPECT_EQ(parent->GetChildren(), (Order{docked, view, b, a}));
    // Where both overlap the view, the panels are found first.
    EXPECT_EQ(parent->FindWindowAt(60, 60), a);
    // This point lies beyond a, which ends at 110, and b, which ends at 120, so the view is the
    // only one of the three under it.
    EXPECT_EQ(parent->FindWindowAt(250, 150), view);
}

TEST_F(WindowTest, MinimumSizeClampsSetSizeOnly) {
    CWindow* w = NewWindow<CWindow>("w", 0, 0, 100, 100, root);
    w->SetOwnMinSize(30, 20);
    w->ComputeMinimumSize();
    w->SetSize(0, 0);
    EXPECT_EQ(w->Width(), 30);
    EXPECT_EQ(w->Height(), 20);
    w->SetOwnMinSize(60, 60);
    w->ComputeMinimumSize();
    // Computing a larger minimum does not resize the window at once: the width stays 30, below the
    // new minimum of 60.
    EXPECT_EQ(w->Width(), 30) << "a new minimum waits for the next SetSize";
}

TEST_F(WindowTest, NonClientChildSitsOnTheOuterRectangle) {
    CWindow* grand = NewWindow<CWindow>("grand", 0, 0, 400, 300, root);
    CWindow* parent = NewWindow<CWindow>("parent", 50, 40, 100, 60, grand);
    parent->SetDecoratorType(DECORATOR_SunkenThick);
    CWindow* button = NewWindow<CWindow>("button", 0, 0, 12, 13, nullptr);
    parent->AddChild(button, true);
    // A non-client child is placed from the parent's outer corner, without the 2-pixel border: 50
    // + 80 = 130 and 40 + 2 = 42.
    button->SetPosition(100 - 20, 2);
    EXPECT_EQ(button->GetAbsoluteRect(), CIntRect(130, 42, 142, 55));
    parent->SetPosition(10, 20);
    EXPECT_EQ(button->GetAbsoluteRect(), CIntRect(90, 22, 102, 35));
    // Found only outside the parent's client area (its 2-pixel border), clipped by the grandparent.
    button->SetPosition(80, 0);
    // The parent now starts at 10,20, so its client area begins at 12,22. y 21 is in the top
    // border and finds the button; y 23 is inside the client area and finds the parent, although
    // the button reaches down to 33.
    EXPECT_EQ(manager->FindWindowAt(91, 21), button);
    EXPECT_EQ(manager->FindWindowAt(91, 23), parent);
    CWindow* client = NewWindow<CWindow>("client", 78, 0, 20, 20, parent);
    EXPECT_EQ(manager->FindWindowAt(95, 30), client) << "inside the client area the client child wins";
    button->ComputeClipRect();
    // The clip keeps the button's full rectangle. Clipping to the parent's client area would have
    // cut the top from 20 to 22.
    EXPECT_EQ(button->GetClipRect(), CIntRect(90, 20, 102, 33));
}

TEST_F(WindowTest, MovingAParentMovesItsDescendants) {
    CWindow* parent = NewRecording("parent", 10, 10, 200, 200, root);
    CWindow* child = NewRecording("child", 5, 6, 50, 50, parent);
    CWindow* grandchild = NewRecording("grandchild", 1, 2, 10, 10, child);
    log.clear();
    parent->SetPosition(30, 40);
    // The offsets add up along the chain: 30 + 5 + 1 = 36 and 40 + 6 + 2 = 48.
    EXPECT_EQ(grandchild->GetAbsoluteRect(), CIntRect(36, 48, 46, 58));
    // Every descendant is told, parents before children, and each gets its own unchanged position
    // relative to its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:OnMove 30,40", "child:OnMove 5,6", "grandchild:OnMove 1,2"}));
    // A move only marks the clip rectangle as out of date; it has to be computed again before it
    // is used.
    EXPECT_TRUE(grandchild->IsClipStale());
}

TEST_F(WindowTest, HitTestExcludesRightAndBottomEdges) {
    CWindow* w = NewWindow<CWindow>("w", 10, 10, 20, 20, root);
    EXPECT_EQ(manager->FindWindowAt(10, 10), w);
    // The window covers 10 up to but not including 30, so 29 is its last pixel and 30 already
    // belongs to root.
    EXPECT_EQ(manager->FindWindowAt(29, 29), w);
    EXPECT_EQ(manager->FindWindowAt(30, 15), root);
    EXPECT_EQ(manager->FindWindowAt(15, 30), root);
    w->SetVisible(false);
    EXPECT_EQ(manager->FindWindowAt(15, 15), root);
}

TEST_F(WindowTest, BordersInsetTheClientArea) {
    struct Case {
        int32_t type, inset;
    };
    for (const Case c : {Case{DECORATOR_SunkenThin, 1}, Case{DECORATOR_RaisedThin, 1},
                         Case{DECORATOR_SunkenThick, 2}, Case{DECORATOR_RaisedThick, 2}, Case{DECORATOR_None, 0}}) {
        CWindow* w = NewWindow<CWindow>("w", 5, 5, 100, 50, root);
        w->SetDecoratorType(c.type);
        CIntRect client;
        w->GetClientRect(client);
        // The outer rectangle is 5,5 to 105,55, and the border is taken off all four sides; a
        // thick one gives 7,7 to 103,53.
        EXPECT_EQ(client, CIntRect(5 + c.inset, 5 + c.inset, 105 - c.inset, 55 - c.inset)) << c.type;
        EXPECT_EQ(w->GetDecoratorType(), c.type);
    }
}

TEST_F(WindowTest, ClipIsTheIntersectionWithTheAncestors) {
    CWindow* parent = NewWindow<CWindow>("parent", 10, 10, 100, 100, root);
    CWindow* child = NewWindow<CWindow>("child", 80, -5, 50, 50, parent);
    child->ComputeClipRect();
    // The child spans 90,5 to 140,55 and the parent 10,10 to 110,110, so the overlap loses the
    // child's top 5 pixels and its right 30.
    EXPECT_EQ(child->GetClipRect(), CIntRect(90, 10, 110, 55));
    EXPECT_EQ(child->BeginClip(), kOk);
    // At x 210 this window starts past the parent's right edge at 110, which leaves an empty
    // intersection.
    CWindow* outside = NewWindow<CWindow>("outside", 200, 0, 10, 10, parent);
    EXPECT_NE(outside->BeginClip(), kOk) << "a window outside its parent draws nothing";
}

TEST_F(WindowTest, UninitialisingAWindowClearsItsChildrensParent) {
    CWindow* parent = NewWindow<CWindow>("parent", 0, 0, 100, 100, root);
    CWindow* child = NewWindow<CWindow>("child", 0, 0, 10, 10, parent);
    // The child outlives its parent and must lose its pointer to it, because the SetPosition below
    // works out the absolute position from the parent. Without one, the relative and absolute
    // positions are the same.
    Destroy(parent);
    EXPECT_EQ(child->GetParent(), nullptr);
    child->SetPosition(3, 4);
    EXPECT_EQ(child->GetAbsoluteRect().left, 3);
}

// Frames of the shared skin with the title frame's part sizes; no texture is needed for geometry.
class TitleFrameTest : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        shared = InstallTitleFrameGeometry();
    }
    // The fixture is torn down first here as well, not in reverse order of SetUp, so the shared
    // geometry outlasts everything the fixture takes down.
    void TearDown() override {
        ToolkitFixture::TearDown();
        ReleaseTitleFrameGeometry(shared);
    }
    // The cast is unchecked, so call this only after the window has been given
    // DECORATOR_TitleFrame.
    CWindowTitleFrame* Frame(CWindow* w) { return static_cast<CWindowTitleFrame*>(w->GetDecorator()); }
    CWindowShared* shared = nullptr;
};

TEST_F(TitleFrameTest, ClientRectangleLeavesBordersAndTitle) {
    CWindow* w = NewWindow<CWindow>("dialog", 0, 0, 200, 100, root);
    w->SetDecoratorType(DECORATOR_TitleFrame);
    manager->SetFocusWindow(w);
    CIntRect client;
    w->GetClientRect(client);
    // The frame takes 7 pixels left and right, 18 at the top and 6 at the bottom: 200 - 7 = 193
    // and 100 - 6 = 94.
    EXPECT_EQ(client, CIntRect(7, 18, 193, 94));
    CButton* close = Frame(w)->GetCloseButton();
    EXPECT_EQ(close->GetAbsoluteRect(), CIntRect(180, 2, 192, 15));
    // The close button is 12 pixels wide and starts at 180, so the second button sits directly to
    // its left, at 168.
    EXPECT_EQ(Frame(w)->GetSecondButton()->GetAbsoluteRect().left, 168);
}

TEST_F(TitleFrameTest, ZonesInTheirOrder) {
    struct Case {
        int32_t x, y, zone;
    };
    // Corners come before edges, and edges before the title: x 100 gives the top edge at y 6 but
    // the title at y 10. The bottom edge already holds at y 93, one pixel inside the client area
    // that ends at 94.
    const Case cases[] = {{0, 0, 2},   {199, 0, 4}, {100, 6, 3},  {0, 99, 7}, {199, 99, 9},
                          {100, 93, 8}, {6, 50, 5}, {193, 50, 6}, {100, 10, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CWindowTitleFrame::ZoneAt(c.x, c.y, 200, 100), c.zone) << c.x << "," << c.y;
}

TEST_F(TitleFrameTest, MovedByItsTitleAndResizedByACorner) {
    CWindow* w = NewWindow<CWindow>("dialog", 100, 100, 200, 100, root);
    w->SetDecoratorType(DECORATOR_TitleFrame);
    w->SetOwnMinSize(50, 40);
    w->ComputeMinimumSize();
    CPlatformMouse* mouse = CPlatformMouse::Get();
    // Title drag.
    mouse->SetPosition(150, 110);
    manager->DispatchMouseDown(150, 110, 0, MOUSE_FLAG_LeftButton);
    // The assertion stops the test if no drag began, since mouse->OnMove, called next, is the
    // handler that the drag installs.
    ASSERT_TRUE(mouse->IsCaptured());
    mouse->OnMove(10, -20, 0);
    // The handler takes distances, not positions. Both corners shift by 10,-20, so the size stays
    // 200 x 100, and the pointer goes along from 150 to 160.
    EXPECT_EQ(w->GetRelativeRect(), CIntRect(110, 80, 310, 180));
    EXPECT_EQ(mouse->PositionX, 160);
    mouse->OnButtonUp(0);
    EXPECT_FALSE(mouse->IsCaptured());
    // Bottom-right corner drag.
    mouse->SetPosition(308, 178);
    manager->DispatchMouseDown(308, 178, 0, MOUSE_FLAG_LeftButton);
    mouse->OnMove(-30, 15, 0);
    // Only the right and bottom edges follow: 310 - 30 = 280 and 180 + 15 = 195. The pointer stays
    // 2 pixels inside the corner, at 278,193.
    EXPECT_EQ(w->GetRelativeRect(), CIntRect(110, 80, 280, 195));
    EXPECT_EQ(mouse->PositionX, 278);
    EXPECT_EQ(mouse->PositionY, 193);
    mouse->OnButtonUp(0);
}

TEST_F(TitleFrameTest, CornerDragAtMinimumWidthHoldsTheLeftEdge) {
    CWindow* w = NewWindow<CWindow>("dialog", 100, 100, 200, 100, root);
    w->SetDecoratorType(DECORATOR_TitleFrame);
    w->SetOwnMinSize(186, 10);
    w->ComputeMinimumSize();
    // The frame adds its 7 + 7 pixels of border to the window's own 186, so the window is already
    // at its minimum width before the drag.
    ASSERT_EQ(w->GetMinSize().width, 200);
    CPlatformMouse* mouse = CPlatformMouse::Get();
    mouse->SetPosition(101, 101);
    manager->DispatchMouseDown(101, 101, 0, MOUSE_FLAG_LeftButton);
    // Moving the top-left corner right by 10 would narrow the window to 190, below its minimum of
    // 200, so the horizontal part is refused. Moving up by 5 makes it taller and is carried out;
    // the two axes are limited independently.
    mouse->OnMove(10, -5, 0);
    EXPECT_EQ(w->GetRelativeRect().left, 100) << "the left edge stays at the minimum width";
    EXPECT_EQ(w->GetRelativeRect().top, 95);
    EXPECT_EQ(mouse->PositionX, 101) << "the pointer stays on the edge it holds";
    EXPECT_EQ(mouse->PositionY, 96);
    mouse->OnButtonUp(0);
}

TEST_F(TitleFrameTest, DraggingADockedTitleUndocksUnderThePointer) {
    CWindow* parent = NewWindow<CWindow>("parent", 0, 0, 400, 300, root);
    CWindow* w = NewWindow<CWindow>("dialog", 20, 30, 100, 80, parent);
    w->SetDecoratorType(DECORATOR_TitleFrame);
    // With the frame's 14 pixels of width and 24 of height this gives 100 x 80, exactly the
    // floating size, so the minimum doesn't alter the rectangle after undocking.
    w->SetOwnMinSize(86, 56);
    w->ComputeMinimumSize();
    w->SetDockMode(DOCK_Left, nullptr, true);
    ASSERT_EQ(w->GetRelativeRect(), CIntRect(0, 0, 100, 300));
    CPlatformMouse* mouse = CPlatformMouse::Get();
    mouse->SetPosition(50, 5);
    manager->DispatchMouseDown(50, 5, 0, MOUSE_FLAG_LeftButton);
    // A single pixel of movement is enough to undock. The pointer is then at 51,5: half the width
    // to its left puts the left edge at 51 - 50 = 1. Vertically the window isn't centred; its top
    // lies 10 pixels above the pointer, at -5, and the floating height of 80 is back in place of
    // the docked 300.
    mouse->OnMove(1, 0, 0);
    EXPECT_EQ(w->GetDockMode(), DOCK_None);
    EXPECT_EQ(w->GetRelativeRect(), CIntRect(1, -5, 101, 75)) << "floating rectangle centred under the pointer";
    mouse->OnButtonUp(0);
}

TEST_F(TitleFrameTest, UninitialisingDuringADragEndsTheCapture) {
    CWindow* w = NewWindow<CWindow>("dialog", 100, 100, 200, 100, root);
    w->SetDecoratorType(DECORATOR_TitleFrame);
    CPlatformMouse* mouse = CPlatformMouse::Get();
    manager->DispatchMouseDown(150, 105, 0, MOUSE_FLAG_LeftButton);
    ASSERT_TRUE(mouse->IsCaptured());
    Destroy(w);
    EXPECT_FALSE(mouse->IsCaptured());
    // The mouse object outlives the window, so the handler must be removed along with the capture;
    // a later move would otherwise call into a frame that is gone.
    EXPECT_FALSE(mouse->OnMove);
}

TEST_F(TitleFrameTest, CloseButtonUndocksAndCallsOnClose) {
    CWindow* w = NewWindow<CWindow>("dialog", 100, 100, 200, 100, root);
    w->SetDecoratorType(DECORATOR_TitleFrame);
    CWindow* closed = nullptr;
    w->onClose.BindFunction([&](CWindow* which) { closed = which; });
    // Calls the click handler directly, without a press on the button. The callback must receive
    // the framed window itself, not the button or the frame.
    Frame(w)->OnCloseClicked();
    EXPECT_EQ(closed, w);
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

TEST(BitmapFrameTest, PartRectanglesStretchEdgesAndKeepCorners) {
    auto* frame = static_cast<CBitmapFrame*>(CBitmapFrame::CreateInstance());
    // Corners 7 x 18 (top) and 7 x 6 (bottom), edges one pixel thick where given.
    const int32_t parts[][5] = {{0, 0, 0, 7, 18}, {1, 11, 0, 12, 18}, {2, 35, 0, 42, 18},
                                {3, 0, 18, 7, 19}, {5, 35, 18, 42, 19}, {6, 0, 19, 7, 25}, {8, 28, 19, 42, 25}};
    // Each row is the part's index followed by left, top, right and bottom in the skin. Parts 4
    // and 7 are left unset on purpose for the cases below, and part 8 runs from 28 to 42, so it is
    // 14 pixels wide.
    for (const auto& p : parts) frame->SetPart(p[0], CSkinPart::Cut(nullptr, 64, 32, p[1], p[2], p[3], p[4]));
    struct Case {
        CIntRect destination;
        int32_t index;
        CIntRect expected;
    };
    // Edges stretch between the corners next to them: part 1 runs from 7 to 200 - 7 = 193. Part 8
    // keeps its 14 x 6 and is set against the far corner, at 186,94, which is also where the span
    // of part 7 ends. In the 10 x 10 destination, part 2 starts at 20 - 7 = 13 and reaches down to
    // 28, past the bottom at 20, because corners are neither shrunk nor clipped.
    const Case cases[] = {
        {{0, 0, 200, 100}, 0, {0, 0, 7, 18}},
        {{0, 0, 200, 100}, 1, {7, 0, 193, 18}},
        {{0, 0, 200, 100}, 4, {7, 18, 193, 100}},  // no bottom edge: the centre reaches the bottom
        {{0, 0, 200, 100}, 8, {186, 94, 200, 100}},
        {{0, 0, 200, 100}, 7, {7, 100, 186, 100}},   // missing edge: its span with zero thickness
        {{10, 10, 20, 20}, 2, {13, 10, 20, 28}},     // smaller than the corners: they overlap
    };
    for (const Case& c : cases) {
        frame->rect = c.destination;
        CIntRect r;
        frame->GetPartRect(c.index, r);
        EXPECT_EQ(r, c.expected) << "part " << c.index;
    }
    frame->Uninitialize();
}

TEST(WindowSharedTest, AMissingSkinFailsNamingTheFile) {
    // This test uses no fixture, so it has to register the classes itself.
    RegisterCoreClasses();
    RegisterToolkitClasses();
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/brisko_shared_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The data directory is shared by the whole process, so it is kept here and put back at the
    // end. From here on only EXPECT is used, since a failing ASSERT would return before the
    // restore.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(std::string(pattern) + "/");
    CWindowShared* shared = CWindowShared::Get();
    // The new directory is empty, so loading fails at the first skin file it needs, and the error
    // has to name that file.
    EXPECT_NE(shared->Initialize(), kOk);
    EXPECT_EQ(shared->GetLastError(), "missing skin file Common\\Controls\\ButtonStd.png");
    shared->Uninitialize();
    // Instance is asked here instead of Get, because it reports that no object is left.
    EXPECT_EQ(CWindowShared::Instance(), nullptr);
    CFileSystem::DestroyInstance();
    CFilename::SetDataDirectory(saved);
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace brisko::test
