// The actions manager's listener records and entry changes.
#include <gtest/gtest.h>

#include "core/ClassRegistration.h"
#include "editorcore/CActionsManager.h"
#include "editorcore/EditorServices.h"

namespace brisko::test {
namespace {

TEST(ActionsManager, OneRecordPerObjectAndCallbackAndEveryChangeCallsThemAll) {
    RegisterEditorCoreClasses();
    auto* actions = static_cast<CActionsManager*>(CActionsManager::CreateInstance());
    EXPECT_EQ(CActionsManager::CreateInstance(), actions) << "a singleton";
    auto* first = static_cast<CActionsManager*>(actions);   // any object serves as a registrant
    int calls[3] = {0, 0, 0};
    int keys[2] = {0, 0};
    // The index tells the records apart when they are called, while the key is just an address
    // that serves as an identity.
    auto listener = [&](CBaseClass* object, const void* key, int index) {
        ActionsListener l;
        l.object = object;
        l.callbackKey = key;
        l.callback.BindFunction([&calls, index] { ++calls[index]; });
        return l;
    };
    // This is only an address that differs from the first object; nothing may call through it.
    CBaseClass* other = reinterpret_cast<CBaseClass*>(&keys[1]);
    // A record is identified by object and key together. The second call repeats the first pair
    // and adds nothing, while a new key or a new object makes a record of its own: four calls,
    // three records.
    actions->AddChangeCallback(listener(first, &keys[0], 0));
    actions->AddChangeCallback(listener(first, &keys[0], 0));
    actions->AddChangeCallback(listener(first, &keys[1], 1));
    actions->AddChangeCallback(listener(other, &keys[0], 2));
    EXPECT_EQ(actions->GetChangeCallbacks().size(), 3u);

    EXPECT_TRUE(actions->AddAction(ActionEntry{"Light", 3, "CSceneLight"}));
    EXPECT_EQ((std::vector<int>{calls[0], calls[1], calls[2]}), (std::vector<int>{1, 1, 1}));
    // The list has one entry, so index 1 is out of range. The failed removal calls no listener,
    // which is why the counts go from 1 to 2 and not to 3.
    EXPECT_FALSE(actions->RemoveActionAt(1));
    EXPECT_TRUE(actions->RemoveActionAt(0));
    EXPECT_EQ((std::vector<int>{calls[0], calls[1], calls[2]}), (std::vector<int>{2, 2, 2}));

    // Removes both records of this object, whatever their keys.
    actions->RemoveChangeCallbacks(first);
    ASSERT_EQ(actions->GetChangeCallbacks().size(), 1u);
    EXPECT_EQ(actions->GetChangeCallbacks()[0].object, other);
    // The list is empty again here, so exactly kMaxEntries entries fit. Equal entries are
    // accepted.
    for (int i = 0; i < CActionsManager::kMaxEntries; ++i) EXPECT_TRUE(actions->AddAction(ActionEntry{"E", 0, "C"}));
    EXPECT_FALSE(actions->AddAction(ActionEntry{"E", 0, "C"})) << "only 101 build modes exist";
    actions->Uninitialize();
    EXPECT_EQ(CActionsManager::Instance(), nullptr);
}

}  // namespace
}  // namespace brisko::test
