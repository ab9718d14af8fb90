// The input helpers of the process tests against a program whose frames come slowly, as on a loaded
// machine: a button is held until the program has put three frames however long they take, and a
// wait on the program's probe lasts as many of its frames as it would on an idle machine.
#include <gtest/gtest.h>
// After the test framework: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MenuPointer.h"
#include "PrivateXServer.h"
#include "XKeys.h"

namespace {

using Clock = std::chrono::steady_clock;

// A stand-in program on `display`: a small window that, every `gapMs`, reads the primary button's
// state (as the program reads its input once a frame) and puts a frame (PutImage), noting the state.
// Given several gaps, the n-th comes after the n-th frame, the last one repeated.
class SlowFrames {
public:
    SlowFrames(const std::string& display, int gapMs) : SlowFrames(display, std::vector<int>{gapMs}) {}
    SlowFrames(const std::string& display, std::vector<int> gapsMs)
        : thread([this, display, gaps = std::move(gapsMs)] { Run(display, gaps); }) {}
    ~SlowFrames() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stop = true;
        }
        woken.notify_all();
        thread.join();
    }
    SlowFrames(const SlowFrames&) = delete;
    SlowFrames& operator=(const SlowFrames&) = delete;

    // The window, once the first frame is on the screen; 0 before.
    unsigned long Window() const { return window; }
    // The button's state at each frame so far.
    std::vector<bool> Downs() {
        std::lock_guard<std::mutex> guard(lock);
        return downs;
    }
    // Where the pointer was in the window at each frame so far.
    std::vector<std::pair<int, int>> Pointers() {
        std::lock_guard<std::mutex> guard(lock);
        return pointers;
    }

private:
    void Run(const std::string& name, const std::vector<int>& gapsMs) {
        Display* d = XOpenDisplay(name.c_str());
        if (!d) return;
        const int screen = DefaultScreen(d);
        const ::Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 64, 64, 0, 0, 0);
        XMapRaised(d, w);
        XSync(d, False);
        GC gc = XCreateGC(d, w, 0, nullptr);
        std::vector<char> bytes(64 * 64 * 4, 0);
        XImage* image = XCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)),
                                     ZPixmap, 0, bytes.data(), 64, 64, 32, 0);
        for (size_t frame = 0; !stop; ++frame) {
            if (frame > 0) {
                // The gap ends early when the test is over.
                const int gapMs = gapsMs[std::min(frame, gapsMs.size()) - 1];
                std::unique_lock<std::mutex> guard(lock);
                if (woken.wait_for(guard, std::chrono::milliseconds(gapMs), [this] { return stop.load(); })) break;
            }
            ::Window root = 0, child = 0;
            int rx = 0, ry = 0, x = 0, y = 0;
            unsigned mask = 0;
            XQueryPointer(d, w, &root, &child, &rx, &ry, &x, &y, &mask);
            XPutImage(d, w, gc, image, 0, 0, 0, 0, 64, 64);
            XSync(d, False);
            {
                std::lock_guard<std::mutex> guard(lock);
                downs.push_back((mask & Button1Mask) != 0);
                pointers.emplace_back(x, y);
            }
            window = w;
        }
        image->data = nullptr;   // the vector's
        XDestroyImage(image);
        XFreeGC(d, gc);
        XCloseDisplay(d);
    }

    std::atomic<bool> stop{false};
    std::atomic<unsigned long> window{0};
    std::mutex lock;
    std::condition_variable woken;
    std::vector<bool> downs;
    std::vector<std::pair<int, int>> pointers;
    std::thread thread;
};

// An X server of the test's own, ended with it.
struct StandInServer : brisko::test::PrivateXServer {
    StandInServer() : PrivateXServer("640x480x24") {}
};

// Whether the stand-in has put its first frame, waited for a generous while.
bool PutsAFrame(const SlowFrames& program) {
    for (const auto end = Clock::now() + std::chrono::seconds(60); !program.Window() && Clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return program.Window() != 0;
}

// A press held for a program whose frames are 6 s apart (a fixed limit of 5 s let it go after one
// frame): the button is still down at the second frame the program begins after the press.
TEST(SlowProgramInput, APressIsHeldUntilTheProgramHasPutThreeFramesHoweverSlowly) {
    const StandInServer server;
    const std::string& display = server.display;
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    {
        SlowFrames program(display, 6000);
        ASSERT_TRUE(PutsAFrame(program)) << "the stand-in program put no frame";
        ASSERT_TRUE(brisko::test::SetButton(display, 1, true));
        const std::vector<bool> held = program.Downs();
        // Let go at once: what was held is all the test looks at.
        Display* d = XOpenDisplay(display.c_str());
        ASSERT_NE(d, nullptr);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XCloseDisplay(d);
        int down = 0;
        for (bool d : held) down += d;
        EXPECT_GE(down, 2) << "frames that saw the button down while it was held: " << down << " of " << held.size();
    }
}

// A program whose frames come ever slower, each gap within three times the last (the next frame
// always seemed near): a hold lets go at its ceiling, three times its bound without frames, not at
// the third frame, which comes more than three times later.
TEST(SlowProgramInput, AHoldEndsAtItsCeilingWhenFramesComeEverSlower) {
    const StandInServer server;
    const std::string& display = server.display;
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    const double load = brisko::test::BusyMachineFactor();
    const auto ms = [load](double idle) { return static_cast<int>(idle * 1000.0 * load); };
    SlowFrames program(display, {ms(0.9), ms(2.6), ms(7.5), ms(60)});
    ASSERT_TRUE(PutsAFrame(program)) << "the stand-in program put no frame";
    const auto start = Clock::now();
    EXPECT_FALSE(brisko::test::HoldForFrames(display, 1000));
    const auto held = std::chrono::duration<double>(Clock::now() - start).count();
    // The hold reads the load itself, which may have risen meanwhile.
    const double ceiling = std::min(brisko::test::kHoldCeilingTimes * std::max(load, brisko::test::BusyMachineFactor()),
                                    brisko::test::kHoldCeilingMs / 1000.0);
    EXPECT_LT(held, ceiling + 0.5) << "held " << held << " s";
    EXPECT_GE(held, 2.6 * load) << "held " << held << " s: let go before the second frame";
}

// A probe whose frame count rises at a third of the tests' frame rate: a wait of 1 s lasts the
// 15 frames the program draws in a second on an idle machine, 3 s here, and sees what the program
// reaches at its 12th frame (a wait on the clock alone gave up after 1 s).
TEST(SlowProgramInput, AProbeWaitLastsTheFramesOfItsTimeOnAnIdleMachine) {
    const double slowdown = 3.0 * brisko::test::BusyMachineFactor();
    const double rate = std::atoi(brisko::test::kTestFrameRateLimit) / slowdown;
    const auto start = Clock::now();
    const auto frames = [&] {
        return static_cast<long long>(std::chrono::duration<double>(Clock::now() - start).count() * rate);
    };
    const auto probe = [&] {
        const long long drawn = frames();
        return "flow.state=" + std::string(drawn >= 12 ? "11" : "4") + "\nprogram.frames=" + std::to_string(drawn) + "\n";
    };
    EXPECT_TRUE(brisko::test::WaitForProbe(
        probe, [](const std::string& text) { return text.find("flow.state=11\n") != std::string::npos; }, 1));
    // And it ends once those frames are drawn: a state the program never reaches is not waited for
    // much longer.
    const auto before = frames();
    EXPECT_FALSE(brisko::test::WaitForProbe(probe, [](const std::string&) { return false; }, 1));
    EXPECT_LT(frames() - before, 15 + 8);
}

// Frames that come while the program's time stands still (each over half a second, counted as no
// time): a wait gives up within a few seconds instead of its full bound (which frames alone
// would have stretched without end).
TEST(SlowProgramInput, AWaitEndsEarlyWhenFramesComeButTheProgramsTimeStandsStill) {
    const auto start = Clock::now();
    const auto probe = [&] {
        const auto drawn = static_cast<long long>(std::chrono::duration<double>(Clock::now() - start).count() * 15);
        return "flow.state=4\nprogram.frames=" + std::to_string(drawn) + "\nprogram.time=7.250\n";
    };
    EXPECT_FALSE(brisko::test::WaitForProbe(probe, [](const std::string&) { return false; }, 60));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

// The program's time, not its frames, bounds a wait: with time running at a third of the clock's
// pace, a wait of 1 s sees what the program reaches at 0.8 s of its time.
TEST(SlowProgramInput, AProbeWaitLastsTheProgramsTime) {
    const auto start = Clock::now();
    const auto probe = [&] {
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double time = wall / (3.0 * brisko::test::BusyMachineFactor());
        return "flow.state=" + std::string(time >= 0.8 ? "11" : "4") + "\nprogram.frames=" +
               std::to_string(static_cast<long long>(wall * 15)) + "\nprogram.time=" + std::to_string(time) + "\n";
    };
    EXPECT_TRUE(brisko::test::WaitForProbe(
        probe, [](const std::string& text) { return text.find("flow.state=11\n") != std::string::npos; }, 1));
}

// A wait for more frames counts them however slowly they come, the program's time standing still
// (every frame over half a second) included, from the count it started at; it gives up only once
// frames stop coming for its time.
TEST(SlowProgramInput, AWaitForFramesCountsThemHoweverSlowlyAndEndsWhenTheyStop) {
    const auto start = Clock::now();
    long long stopAt = -1;
    const auto probe = [&] {
        auto drawn = 100 + static_cast<long long>(std::chrono::duration<double>(Clock::now() - start).count() * 10);
        if (stopAt >= 0) drawn = stopAt;
        return "flow.state=4\nprogram.frames=" + std::to_string(drawn) + "\nprogram.time=7.250\n";
    };
    ASSERT_TRUE(brisko::test::WaitForFrames(probe, 25, 60));
    EXPECT_GE(brisko::test::ProbeFrames(probe()), 125);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2500));
    stopAt = brisko::test::ProbeFrames(probe());
    const auto stopped = Clock::now();
    EXPECT_FALSE(brisko::test::WaitForFrames(probe, 1, 1));
    EXPECT_GE(Clock::now() - stopped, std::chrono::seconds(1));
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(10));
}

// The bound of a wait for frames is on the gap between two of them, not on the whole wait: frames
// two a second, six of them, within a bound of one second.
TEST(SlowProgramInput, AWaitForFramesOutlastsItsTimeWhileEachFrameComesWithinIt) {
    const auto start = Clock::now();
    const auto probe = [&] {
        const auto drawn = static_cast<long long>(std::chrono::duration<double>(Clock::now() - start).count() * 2);
        return "flow.state=4\nprogram.frames=" + std::to_string(drawn) + "\nprogram.time=7.250\n";
    };
    EXPECT_TRUE(brisko::test::WaitForFrames(probe, 6, 1));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2500));
}

// A program that no longer draws: a wait for its frames ends at once when it has ended, and every
// wait ends at the test's deadline whatever its own bound.
TEST(SlowProgramInput, WaitsEndWhenTheProgramEndedOrAtTheTestsDeadline) {
    using brisko::test::TestDeadline;
    const auto still = [] { return std::string("flow.state=4\nprogram.frames=100\nprogram.time=7.250\n"); };
    const auto none = [] { return std::string(); };
    const auto never = [](const std::string&) { return false; };

    const auto from = Clock::now();
    EXPECT_FALSE(brisko::test::WaitForFrames(still, 1, 60, [] { return true; }));
    EXPECT_LT(Clock::now() - from, std::chrono::seconds(5)) << "the wait went on after the program's end";

    const std::pair<const char*, std::function<bool(const TestDeadline&)>> waits[] = {
        {"frames", [&](const TestDeadline& d) { return brisko::test::WaitForFrames(still, 1, 60, [] { return false; }, d.at); }},
        {"probe", [&](const TestDeadline& d) { return brisko::test::WaitForProbe(still, never, 60, d.at); }},
        {"no probe", [&](const TestDeadline& d) { return brisko::test::WaitForProbe(none, never, 60, d.at); }},
    };
    for (const auto& [name, wait] : waits) {
        SCOPED_TRACE(name);
        const TestDeadline deadline(1);
        EXPECT_FALSE(wait(deadline));
        EXPECT_GE(Clock::now(), deadline.at);
        EXPECT_LT(Clock::now() - deadline.at, std::chrono::seconds(5)) << "the wait went on past the test's deadline";
        EXPECT_EQ(deadline.MsFor(60), 0);
    }
}

// The test's end as the test program keeps it bounds every wait that is given no end of its own,
// and goes back to it once the shorter end is gone.
TEST(SlowProgramInput, WaitsGivenNoEndEndAtTheTestsEnd) {
    const auto still = [] { return std::string("flow.state=4\nprogram.frames=100\nprogram.time=7.250\n"); };
    const auto none = [] { return std::string(); };
    const auto never = [](const std::string&) { return false; };
    const auto end = brisko::test::TestsEnd();
    ASSERT_NE(end, Clock::time_point::max()) << "no end kept by the test program";
    // Enough of it left to tell it from the shorter end below (late in a slow single-entry run too).
    ASSERT_GT(end, Clock::now() + std::chrono::seconds(10)) << "the test's end is too close";

    const std::pair<const char*, std::function<bool()>> waits[] = {
        {"frames", [&] { return brisko::test::WaitForFrames(still, 1, 60, [] { return false; }); }},
        {"probe", [&] { return brisko::test::WaitForProbe(still, never, 60); }},
        {"no probe", [&] { return brisko::test::WaitForProbe(none, never, 60); }},
        {"settled picture", [&] {
             int shots = 0;
             return !brisko::test::SettledPicture([&] { return std::vector<uint32_t>{static_cast<uint32_t>(++shots)}; },
                                                  still, 2, std::chrono::milliseconds(100), 60).empty();
         }},
        {"test deadline", [] { return Clock::now() < brisko::test::TestDeadline(60).at - std::chrono::seconds(5); }},
    };
    for (const auto& [name, wait] : waits) {
        SCOPED_TRACE(name);
        const auto from = Clock::now();
        {
            const brisko::test::TestEndWithin shorter(1);
            EXPECT_FALSE(wait());
        }
        EXPECT_LT(Clock::now() - from, std::chrono::seconds(6)) << "the wait went on past the test's end";
        EXPECT_EQ(brisko::test::TestsEnd(), end);
    }
}

// An entry chosen by the hover's gauge rather than the click: the pointer leaves it all the same,
// before the next page's entry at its place fills its own gauge.
TEST(SlowProgramInput, AnEntryChosenByTheHoverLeavesThePointerAtLeave) {
    const StandInServer server;
    const std::string& display = server.display;
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    {
        SlowFrames program(display, 50);
        ASSERT_TRUE(PutsAFrame(program)) << "the stand-in program put no frame";
        ASSERT_TRUE(brisko::test::MovePointer(display, program.Window(), 30, 30, false));
        const auto probe = [] { return std::string("flow.state=11\nprogram.frames=1\n"); };
        std::string last;
        ASSERT_TRUE(brisko::test::ClickEntryUntil(
            display, program.Window(), 30, 30, probe,
            [](const std::string& text) { return text.find("flow.state=11\n") != std::string::npos; }, last, 1,
            std::pair{5, 7}));
        Display* d = XOpenDisplay(display.c_str());
        ASSERT_NE(d, nullptr);
        ::Window root = 0, child = 0;
        int rx = 0, ry = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(d, program.Window(), &root, &child, &rx, &ry, &x, &y, &mask);
        XCloseDisplay(d);
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, 7);
    }
}

// A menu click through the menu scan, the stand-in's probe showing its menu until a frame sees the
// button released on the entry (the first frame up after one down), then the next board: the pointer
// leaves the entries once the click is taken, not before (the release would be seen off the entry),
// so that an entry of the next board at its place is not chosen by its hover gauge before the test
// looks for it.
TEST(SlowProgramInput, AMenuClickLeavesTheEntriesOnceTaken) {
    const StandInServer server;
    const std::string& display = server.display;
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    SlowFrames program(display, 50);
    ASSERT_TRUE(PutsAFrame(program)) << "the stand-in program put no frame";
    brisko::test::XWindowInfo window;
    window.id = program.Window();
    window.width = window.height = 64;
    const auto probe = [&] {
        const std::vector<bool> downs = program.Downs();
        const std::vector<std::pair<int, int>> pointers = program.Pointers();
        for (size_t frame = 1; frame < downs.size(); ++frame)
            if (downs[frame - 1] && !downs[frame] && pointers[frame] == std::pair{30, 40})
                return std::string("flow.state=23\nprogram.frames=1\n");
        int x = 0, y = 0;
        brisko::test::PointerPosition(display, window.id, x, y);
        const std::string at = std::to_string(x) + "," + std::to_string(y);
        return "flow.state=22\nmenu.board.state=5 still=1\nmenu.mouse=" + at + " active=1\nmenu.focus=" +
               (at == "30,40" ? at : "none") + "\nprogram.frames=1\n";
    };
    brisko::test::MenuScan menus(display, window, probe);
    ASSERT_TRUE(menus.ClickTo(30, 40, 23));
    int x = 0, y = 0;
    ASSERT_TRUE(brisko::test::PointerPosition(display, program.Window(), x, y));
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 2);
}

}  // namespace
