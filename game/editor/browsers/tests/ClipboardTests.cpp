// The editor clipboard: one instance, one value of one kind, and no object that has died.
#include <gtest/gtest.h>

#include "core/ClassRegistration.h"
#include "core/CObjectRegistry.h"
#include "editorbrowsers/CClipboard.h"
#include "editortools/CSnapContext.h"

namespace brisko::test {
namespace {

// Takes the clipboard through its kinds in turn, so each step also checks that the value before it
// was replaced.
TEST(Clipboard, HoldsOneValueAndEmptiesWhenItsObjectDies) {
    static const ClassInfoGetter table[] = {&CClipboard::GetClassInfo, &CSnapContext::GetClassInfo};
    RegisterClassTable(table, 2);
    CClipboard* clipboard = CClipboard::GetInstance();
    EXPECT_EQ(CClipboard::GetInstance(), clipboard);
    EXPECT_EQ(clipboard->kind, CClipboard::kEmpty);
    EXPECT_EQ(clipboard->vector, CVector3(0, 0, 0));

    clipboard->PutVector(CVector3(1, 2, 3));
    EXPECT_EQ(clipboard->kind, CClipboard::kVector);
    clipboard->PutMatrix(CMatrix(CVector3(4, 5, 6)));
    EXPECT_EQ(clipboard->kind, CClipboard::kMatrix);
    EXPECT_EQ(clipboard->matrix.GetTranslation(), CVector3(4, 5, 6));

    CBaseClass* object = CSnapContext::CreateInstance();
    object->Initialize();
    clipboard->PutObject(object);
    EXPECT_EQ(clipboard->kind, CClipboard::kObject);
    EXPECT_EQ(clipboard->GetObject(), object);
    // Nothing is called on the clipboard here: the object's end alone has to reset both the kind
    // and the pointer.
    object->Uninitialize();
    EXPECT_EQ(clipboard->kind, CClipboard::kEmpty);
    EXPECT_EQ(clipboard->GetObject(), nullptr);

    // A later value of another kind lets go of the object.
    object = CSnapContext::CreateInstance();
    object->Initialize();
    clipboard->PutObject(object);
    clipboard->PutVector(CVector3(7, 8, 9));
    // If the clipboard still followed the object, this would empty it; the kind staying kVector
    // shows that PutVector let go.
    object->Uninitialize();
    EXPECT_EQ(clipboard->kind, CClipboard::kVector);
    // Ends the single instance so that it does not outlive the test; Instance then gives null.
    clipboard->Uninitialize();
    EXPECT_EQ(CClipboard::Instance(), nullptr);
}

}  // namespace
}  // namespace brisko::test
