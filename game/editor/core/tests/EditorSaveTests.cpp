// Edits of the selection saved through the package manager and read back; a save that fails
// part-way keeps the old file.
#include "brisko_editor_core_testing/EditorFixture.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/CFilename.h"
#include "core/FilePaths.h"

namespace brisko::test {
namespace {

// Holds plain values and the parent's name rather than pointers, so a snapshot outlives the frames
// it was taken from and can be compared with frames created by a later load.
struct Saved {
    CMatrix local;
    CVector3 scale;
    std::string parent;
};

// Binary mode keeps every byte as it is on disk. A file that cannot be opened gives an empty
// string, not an error, so a caller must check the size before trusting a comparison.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class EditorSaveTest : public EditorFixture {
protected:
    // Frames are keyed by name, so two frames with the same name would collapse into one entry;
    // the tests must give each frame its own.
    std::map<std::string, Saved> Snapshot(CPackage* p) {
        std::map<std::string, Saved> out;
        for (int32_t i = 0; i < p->GetObjectCount(); ++i) {
            CBaseClass* o = p->GetObjectAt(i);
            // The kind is checked before the static_cast below, which does no checking itself;
            // empty slots and other kinds of object are passed over.
            if (!o || !o->IsKindOf("CSceneFrame")) continue;
            auto* f = static_cast<CSceneFrame*>(o);
            out[f->GetName()] = Saved{f->GetLocalMatrix(), f->GetScale(), f->GetParent() ? f->GetParent()->GetName() : ""};
        }
        return out;
    }
};

TEST_F(EditorSaveTest, EditedFramesComeBackEqualFromTheirPackage) {
    std::filesystem::create_directories(CFilename::GetDataDirectory() + "Editor");
    graph->GetRoot()->SetId("ID_EDITOR_TEST_ROOT");
    const CFilename name = MakeFilename("Editor\\Scene.pkg", 1);
    package = packages->CreatePackage(name);
    CSceneFrame* a = NewFrame<CSceneFrame>(CVector3(0, 0, 0), nullptr, "A");
    NewFrame<CSceneFrame>(CVector3(0, 1, 0), a, "A1");
    CSceneFrame* b = NewFrame<CSceneFrame>(CVector3(3, 0, 0), nullptr, "B");
    NewFrame<CSceneFrame>(CVector3(0, 2, 0), b, "B1");
    CSceneFrame* c = NewFrame<CSceneFrame>(CVector3(-3, 0, 0), nullptr, "C");

    edition->SelectObject(a);
    context->BeginTransform(TRANSFORM_Translate);
    context->Translate(CVector3(1, 0, 2));
    edition->SelectObject(b);
    CMatrix turn;
    turn.SetRotationY(0.5f);
    context->BeginTransform(TRANSFORM_Rotate);
    context->Rotate(turn);
    edition->SelectObject(c);
    context->BeginTransform(TRANSFORM_Scale);
    context->Scale(CVector3(1.5f, 1, 1));
    // Key 16 (Shift) has to be down only while BeginTransform runs. The Translate below then makes
    // the copy and moves it, leaving C where it was.
    Hold(16, true);
    context->BeginTransform(TRANSFORM_Translate);
    Hold(16, false);
    context->Translate(CVector3(0, 0, 1));
    ASSERT_EQ(Selected().size(), 1u);
    // The copy is now the selected object. Its own name keeps it apart from C in the snapshot.
    Selected()[0]->SetName("CCopy");
    edition->SelectObject(b);
    context->DeleteSelection();

    // Five frames were made, one was copied and B was deleted, which leaves A, A1, B1, C and
    // CCopy. B1 outlives its parent and hangs from the root.
    const std::map<std::string, Saved> before = Snapshot(package);
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(before.at("B1").parent, "Root");
    EXPECT_EQ(before.at("CCopy").scale, CVector3(1.5f, 1, 1));
    ASSERT_EQ(packages->SavePackage(package), kOk);

    // A fresh start: the frames go, the package is read again.
    context->ClearSelection();
    // Counts down because removing a child shifts the indices of those after it.
    for (int32_t i = graph->GetRoot()->GetChildCount() - 1; i >= 0; --i)
        if (CSceneNode* n = graph->GetRoot()->GetChildAt(i)) DeleteTree(n);
    packages->UnloadPackageAt(packages->IndexOfPackage(package));
    package = packages->LoadPackageFile(name);
    const std::map<std::string, Saved> after = Snapshot(package);
    ASSERT_EQ(after.size(), before.size());
    // With equal sizes, finding each old name in the new map proves that the two sets of names
    // match; at() throws if one is missing.
    for (const auto& [frame, saved] : before) {
        const Saved& read = after.at(frame);
        EXPECT_EQ(read.parent, saved.parent) << frame;
        EXPECT_EQ(read.scale, saved.scale) << frame;
        // The text form keeps what single precision prints.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) EXPECT_NEAR(read.local.m[r][col], saved.local.m[r][col], 2e-6f) << frame;
    }
}

TEST_F(EditorSaveTest, ASaveThatFailsPartWayKeepsTheOldFile) {
    std::filesystem::create_directories(CFilename::GetDataDirectory() + "Editor");
    const CFilename name = MakeFilename("Editor\\Big.pkg", 1);
    package = packages->CreatePackage(name);
    for (int i = 0; i < 20; ++i) NewFrame<CSceneFrame>(CVector3(static_cast<float>(i), 0, 0), nullptr, "F" + std::to_string(i));
    ASSERT_EQ(packages->SavePackage(package), kOk);
    const std::string path = CFilename::GetDataDirectory() + "Editor/Big.pkg";
    const std::string old = ReadBytes(path);
    // The old file must be well over the 256-byte limit set below, so that saving the same frames
    // again is sure to run into it.
    ASSERT_GT(old.size(), 512u);
    packages->DispatchPackageChanges();
    int heard = 0;
    package->SetChangeListener([&](CPackage*) { ++heard; });
    // Three edits follow with no dispatch between them, so the package stays pending after the
    // first and the listener is called once, not three times.
    edition->SelectObject(package->GetObjectAt(0));
    context->ApplyTranslation(CVector3(0, 5, 0), TransformOptions{2, true, 0xFF});
    context->ApplyRotation(CMatrix::Identity(), TransformOptions{2, true, 0xFF});
    context->ApplyScale(CVector3(2, 2, 2), TransformOptions{2, false, 0xFF});
    EXPECT_TRUE(package->IsNotificationPending()) << "the edit marks its package modified";
    EXPECT_EQ(heard, 1) << "the listener hears of the first edit only";

    // The size limit and the signal setting apply to a whole process, and a lowered hard limit
    // cannot normally be raised again. A child process takes them with it when it ends.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past 256 bytes fail here, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write over the limit returns an error instead of killing the
        // process, so SavePackage gets the chance to handle it.
        rlimit limit{256, 256};
        setrlimit(RLIMIT_FSIZE, &limit);
        Warnings().clear();
        const Result r = packages->SavePackage(package);
        const bool reported = !Warnings().empty() && Warnings()[0].find("Could not save package") != std::string::npos;
        // Test assertions made in the child would not reach the parent, so the outcome travels as
        // the exit code. _exit also skips the exit handlers and buffered output inherited from the
        // parent.
        _exit(r == kErrWriteFile && reported && package->IsNotificationPending() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended normally; a crash during the save stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save reports its failure and leaves the package modified";
    EXPECT_EQ(ReadBytes(path), old) << "the old file stays byte for byte";
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
}  // namespace brisko::test
