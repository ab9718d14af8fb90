/*
 * Checks the object model: class descriptors, live objects, properties, references that clear
 * themselves, ids, device objects and packages. Objects come from the registry by class name and
 * leave through Uninitialize, which must undo each link other objects or tables hold to them. The
 * registry, the id table, the device sets and the package hooks are shared by the whole process,
 * so TearDown empties what a test left behind. Several tests compare call logs or list order,
 * because the order is part of the behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "TestClasses.h"
#include "core/CClassInfo.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/ClassRegistration.h"
#include "core/PropertyAccessors.h"

using namespace brisko;
using namespace brisko::test;

namespace {

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
    void TearDown() override {
        // Leave no live test object behind for the next test.
        for (const char* name : {"CTestNode", "CTestOther", "CTestDevice"}) {
            CObjectRefArray objects = CObjectRegistry::Get()->GetObjectsOfClass(name);
            // The array holds clearing references, so an object that goes away with an earlier one
            // shows up as null and is skipped.
            for (size_t i = 0; i < objects.Count(); ++i)
                if (objects[i]) objects[i]->Uninitialize();
        }
        CObjectIdTable::Global().Clear();
        // The hooks are reset last, because an object that is still in a package uninitialises
        // through them.
        SetPackageHooks(PackageHooks{});
    }

    // The cast is unchecked, so cls must name T or a class derived from it. The object is created
    // but not initialised; tests that need that call Initialize themselves.
    template <typename T>
    T* Make(const char* cls) {
        return static_cast<T*>(CObjectRegistry::Get()->CreateObject(cls));
    }
};

std::vector<std::string> PropertyNames(const std::vector<CPropertyInfo*>& props) {
    std::vector<std::string> out;
    for (auto* p : props) out.push_back(p->GetName());
    return out;
}

// Each class continues from the next free bit of its parent. The root uses 1 and 2, CTestNode
// starts at 4 and CTestLeaf at 8. Siblings start from the same parent value, so a bit has a
// meaning only together with the class that declares it.
TEST_F(ObjectModelTest, FlagBitsFollowTheClassChain) {
    struct Case {
        const char* what;
        uint32_t bit;
        uint32_t expected;
    } cases[] = {
        {"IsDeviceObject", CBaseClass::IsDeviceObjectBit, 1},
        {"IsInitialized", CBaseClass::IsInitializedBit, 2},
        {"first flag of a direct subclass", CTestNode::IsVisibleBit, 4},
        {"first flag of a grandchild", CTestLeaf::IsSpecialBit, 8},
        {"sibling class reuses the bit", CTestOther::IsOtherBit, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bit, c.expected) << c.what;
    EXPECT_EQ(CTestLeaf::GetClassInfo()->GetNextFlagBit(), 16u);
    // CTestDevice adds no flag, so its next bit is still the one it inherited.
    EXPECT_EQ(CTestDevice::GetClassInfo()->GetNextFlagBit(), 4u);
}

TEST_F(ObjectModelTest, RegistryFindsCreatesAndKeepsTheFirstDescriptor) {
    CObjectRegistry* reg = CObjectRegistry::Get();
    EXPECT_EQ(reg->FindClass("CTestNode"), CTestNode::GetClassInfo());
    // Class names are compared with case.
    EXPECT_EQ(reg->FindClass("ctestnode"), nullptr);
    EXPECT_EQ(reg->CreateObject("CNoSuchClass"), nullptr);
    EXPECT_EQ(reg->CreateObject("CBaseClass"), nullptr);   // the root has no factory
    EXPECT_EQ(CBaseClass::GetClassInfo()->GetParent(), nullptr);
    EXPECT_TRUE(CTestOther::GetClassInfo()->IsSingleton());

    size_t before = reg->GetClasses().size();
    CClassInfo* second = nullptr;
    {
        // A second descriptor under a known name must neither replace the first nor add to the
        // class list. Its constructor still fills the pointer it is given.
        CClassInfo duplicate("CTestNode", nullptr, nullptr, &second, nullptr, false);
        EXPECT_EQ(reg->FindClass("CTestNode"), CTestNode::GetClassInfo());
        EXPECT_EQ(reg->GetClasses().size(), before);
    }
    // The duplicate went out of scope with the block, so the pointer is compared with null and not
    // followed.
    EXPECT_NE(second, nullptr);

    CBaseClass* o = reg->CreateObject("CTestLeaf");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetClassName(), "CTestLeaf");
    EXPECT_EQ(o->GetObjectClassInfo(), CTestLeaf::GetClassInfo());
    EXPECT_GE(reg->GetLiveObjects().IndexOf(o), 0);
    o->Uninitialize();
    // From here on the pointer serves only as a search key.
    EXPECT_EQ(reg->GetLiveObjects().IndexOf(o), -1);
}

TEST_F(ObjectModelTest, EveryClassIsRegisteredAfterItsParent) {
    const auto& order = CObjectRegistry::Get()->GetRegistrationOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), CBaseClass::GetClassInfo());
    for (size_t i = 0; i < order.size(); ++i) {
        CClassInfo* parent = order[i]->GetParent();
        if (!parent) continue;
        auto at = std::find(order.begin(), order.end(), parent);
        ASSERT_NE(at, order.end()) << order[i]->GetClassName();
        // A parent has to be registered first so that its child list and next flag bit are there
        // when the subclass needs them.
        EXPECT_LT(static_cast<size_t>(at - order.begin()), i) << order[i]->GetClassName();
        const auto& siblings = parent->GetChildren();
        EXPECT_NE(std::find(siblings.begin(), siblings.end(), order[i]), siblings.end());
    }
    const auto& children = CBaseClass::GetClassInfo()->GetChildren();
    auto node = std::find(children.begin(), children.end(), CTestNode::GetClassInfo());
    auto other = std::find(children.begin(), children.end(), CTestOther::GetClassInfo());
    EXPECT_LT(node, other);   // child lists keep registration order
}

// Compares the table of class names with fixed totals, so adding or removing a listed class means
// updating the numbers here.
TEST_F(ObjectModelTest, RegisteredClassesMatchTheProgramList) {
    size_t n = 0;
    const RegisteredClassEntry* list = RegisteredClassList(n);
    ASSERT_EQ(n, 392u);
    EXPECT_STREQ(list[0].name, "CBaseClass");
    std::map<std::string, std::string> parents;
    size_t singletons = 0, rootChildren = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            // The root is left out because its parent is not a listed class.
            EXPECT_TRUE(parents.count(list[i].parent)) << list[i].name << " listed before its parent";
        }
        parents[list[i].name] = list[i].parent;
        singletons += list[i].singleton;
        rootChildren += std::string(list[i].parent) == "CBaseClass";
    }
    // The map would be smaller than the list if a name occurred twice.
    EXPECT_EQ(parents.size(), 392u);
    EXPECT_EQ(singletons, 41u);
    EXPECT_EQ(rootChildren, 174u);
    // The deepest chain has seven levels.
    size_t depth = 0;
    // Climbs from child to parent until the root's parent name, None, ends the loop.
    for (std::string c = "CHudMenuRing"; c != "None"; c = parents[c]) ++depth;
    EXPECT_EQ(depth, 7u);

    std::vector<std::string> unlisted;
    EXPECT_TRUE(CheckRegisteredClasses(false, &unlisted).empty());
    // The test classes are registered but not in the table, and they are reported in registration
    // order.
    EXPECT_EQ(unlisted, (std::vector<std::string>{"CTestNode", "CTestLeaf", "CTestOther", "CTestDevice"}));
    // With true, listed classes that have not been registered are reported as well.
    EXPECT_FALSE(CheckRegisteredClasses(true).empty());   // most classes come with later modules
}

TEST_F(ObjectModelTest, IsKindOfAndObjectsOfClass) {
    auto* leaf = Make<CTestLeaf>("CTestLeaf");
    auto* node = Make<CTestNode>("CTestNode");
    auto* other = Make<CTestOther>("CTestOther");
    struct Case {
        const char* name;
        bool expected;
    } cases[] = {{"CTestLeaf", true}, {"CTestNode", true}, {"CBaseClass", true},
                 {"cbaseclass", false}, {"CTestOther", false}, {"", false}};
    // A match returns the object itself, so the result is compared with the pointer.
    for (const Case& c : cases) EXPECT_EQ(leaf->IsKindOf(c.name) == leaf, c.expected) << c.name;
    EXPECT_EQ(other->IsKindOf("CBaseClass"), other);

    std::vector<std::string> chain;
    CObjectRegistry::Get()->GetClassChain(chain, "CTestLeaf", "");
    EXPECT_EQ(chain, (std::vector<std::string>{"CTestLeaf", "CTestNode", "CBaseClass"}));
    chain.clear();
    // The end name is exclusive: the chain stops before CBaseClass. An empty end name, as above,
    // runs through to the root.
    CObjectRegistry::Get()->GetClassChain(chain, "CTestLeaf", "CBaseClass");
    EXPECT_EQ(chain, (std::vector<std::string>{"CTestLeaf", "CTestNode"}));

    CObjectRefArray nodes = CObjectRegistry::Get()->GetObjectsOfClass("CTestNode");
    ASSERT_EQ(nodes.Count(), 2u);
    EXPECT_EQ(nodes[0], leaf);   // live-list order
    EXPECT_EQ(nodes[1], node);
}

// A default can be applied at two moments. Count gets its 5 during construction, while Speed keeps
// the constructor's -1 until Initialize sets 2.5. A default on a property without a setter is not
// applied at all.
TEST_F(ObjectModelTest, DefaultsFollowTheHookOrder) {
    auto* n = Make<CTestNode>("CTestNode");
    EXPECT_FALSE(n->IsInitialized());
    EXPECT_EQ(n->GetCount(), 5);          // pre-initialisation default at construction
    EXPECT_EQ(n->GetSpeed(), -1.0f);      // setter-only default waits for Initialize
    EXPECT_EQ(n->GetSide(), TEST_SIDE_Right);
    EXPECT_EQ(n->GetLabel(), "built");    // no setter: the constructor's value stays
    // Set between creation and Initialize, this value has to survive, so that a caller can
    // configure an object before initialising it.
    n->SetCount(9);
    ASSERT_EQ(n->Initialize(), kOk);
    EXPECT_TRUE(n->IsInitialized());
    EXPECT_EQ(n->GetCount(), 9);          // not touched again by Initialize
    EXPECT_EQ(n->GetSpeed(), 2.5f);
    EXPECT_EQ(n->GetLabel(), "built");
    EXPECT_FALSE(n->HasFlag(CTestNode::IsVisibleBit));
}

TEST_F(ObjectModelTest, PropertyListOrderAndLookup) {
    auto* leaf = Make<CTestLeaf>("CTestLeaf");
    std::vector<CPropertyInfo*> props;
    leaf->GetProperties(props);
    // Properties run from the root class down to the leaf. Speed appears twice because the leaf
    // declares its own next to the node's.
    std::vector<std::string> expected = {"IsDeviceObject", "IsInitialized", "Name", "Id", "Package",
                                         "IsVisible", "Count", "Speed", "Label", "Parent", "Side",
                                         "Children", "Colors", "Reset", "IsSpecial", "Speed"};
    EXPECT_EQ(PropertyNames(props), expected);
    // Lookup by name goes the other way and meets the most derived class first.
    EXPECT_EQ(leaf->FindProperty("Speed")->GetTypeCode(), kTypeInt);   // the leaf's hides the node's
    EXPECT_EQ(leaf->FindProperty("speed"), nullptr);
    EXPECT_EQ(leaf->FindProperty("Name")->GetTypeName(), "String");
    EXPECT_EQ(leaf->FindProperty("Package")->GetTypeName(), "CPackage");
    EXPECT_FALSE(leaf->FindProperty("Id")->IsSaved());
    EXPECT_TRUE(leaf->FindProperty("Name")->IsSaved());
    EXPECT_EQ(leaf->FindProperty("IsInitialized")->GetEditorVisibility(), 0);

    // This property belongs to the one object, not to its class. Its flag, bit 20, lies well above
    // the bits the class chain uses. Ownership of the accessor moves into the property.
    CPropertyInfo* extra = leaf->AddObjectProperty(
        kTypeInt, "Int", "Count",
        std::make_unique<CPropertyFlagAccessor>(1u << 20, true), BoolConverter(), BoolSerializer());
    EXPECT_EQ(leaf->FindProperty("Count"), extra);   // extra properties come first
    props.clear();
    leaf->GetProperties(props);
    // Though found first by name, an extra property is listed last.
    EXPECT_EQ(props.back(), extra);
    EXPECT_EQ(extra->GetAccessor()->GetProperty(), extra);
}

// A dying object clears the references to it. Where an owner's property holds the reference, that
// happens through the property's setter, so the owner can react; a bare CObjectRef just becomes
// null.
TEST_F(ObjectModelTest, ReferencesClearThroughTheOwnersSetter) {
    auto* a = Make<CTestNode>("CTestNode");
    auto* b = Make<CTestNode>("CTestNode");
    auto* child1 = Make<CTestNode>("CTestNode");
    auto* child2 = Make<CTestNode>("CTestNode");
    b->SetParent(a);
    a->AddChild(child1);
    a->AddChild(child2);
    a->AddChild(child1);
    CObjectRef plain(child1);
    int calls = b->parentSetterCalls;
    a->Uninitialize();
    EXPECT_EQ(b->GetParent(), nullptr);
    // Exactly one more setter call shows that the reference was not reset behind the owner's back.
    EXPECT_EQ(b->parentSetterCalls, calls + 1);
    child1->Uninitialize();
    EXPECT_EQ(plain.Get(), nullptr);
    // An array owner that lost elements: renumbered in place.
    auto* holder = Make<CTestNode>("CTestNode");
    auto* x = Make<CTestNode>("CTestNode");
    auto* y = Make<CTestNode>("CTestNode");
    holder->AddChild(x);
    holder->AddChild(y);
    holder->AddChild(x);
    x->Uninitialize();
    // x filled the first and third places. Both are removed, not left null, and y moves to index
    // 0.
    ASSERT_EQ(holder->GetChildCount(), 1);
    EXPECT_EQ(holder->GetChildAt(0), y);
}

// Each reference is a node in a list that starts at its target, so elements that move in memory
// must be linked in again, and each one knows its index.
TEST_F(ObjectModelTest, RefArrayRenumbersAndSurvivesGrowth) {
    auto* t = Make<CTestNode>("CTestNode");
    CObjectRefArray arr;
    for (int i = 0; i < 100; ++i) arr.Add(t);   // reallocations move the links
    // 100 elements less one, plus a null at the front, makes 100 again, of which 99 point at t.
    arr.RemoveAt(10);
    arr.Insert(0, nullptr);
    for (size_t i = 0; i < arr.Count(); ++i) EXPECT_EQ(arr.At(i).GetIndex(), static_cast<int32_t>(i));
    int linked = 0;
    for (CObjectRef* r = t->GetFirstReferrer(); r; r = r->GetNextReferrer()) ++linked;
    EXPECT_EQ(linked, 99 + 1);   // plus the live list
    t->Uninitialize();
    // A bare array keeps its length when the target dies; the slots become null.
    for (size_t i = 0; i < arr.Count(); ++i) EXPECT_EQ(arr[i], nullptr);
}

// A reference is tied to the id, not to the object that carries it now. When first gives up A, the
// owner's Parent empties, and when third takes A, it is filled again.
TEST_F(ObjectModelTest, IdSequenceMovesReferences) {
    auto* first = Make<CTestNode>("CTestNode");
    auto* owner = Make<CTestNode>("CTestNode");
    auto* third = Make<CTestNode>("CTestNode");
    CPropertyInfo* parent = owner->FindProperty("Parent");
    CObjectIdTable& ids = CObjectIdTable::Global();

    first->SetId("A");
    EXPECT_EQ(ids.FindObject("A"), first);
    // The entry remembers owner and property together, since it fills the reference by setting
    // that property.
    ids.GetEntry("A")->AddReference(owner, parent);
    EXPECT_EQ(owner->GetParent(), first);   // filled at once
    std::string id;
    EXPECT_TRUE(ids.FindIdOfReference(owner, parent, id));
    EXPECT_EQ(id, "A");

    first->SetId("B");
    EXPECT_EQ(owner->GetParent(), nullptr);
    EXPECT_EQ(ids.FindObject("A"), nullptr);
    EXPECT_EQ(ids.FindObject("B"), first);

    third->SetId("A");
    EXPECT_EQ(owner->GetParent(), third);
    EXPECT_EQ(ids.GetObjectIds().at(third), "A");
    // An empty id takes the object out of the table and so clears what pointed at it.
    third->SetId("");
    EXPECT_EQ(ids.GetObjectIds().count(third), 0u);
    EXPECT_EQ(owner->GetParent(), nullptr);
}

TEST_F(ObjectModelTest, PendingReferenceWaitsUntilTheIdAppears) {
    auto* owner = Make<CTestNode>("CTestNode");
    CPropertyInfo* parent = owner->FindProperty("Parent");
    // GetEntry creates the entry when the id is new, so a reference can be noted before its target
    // exists.
    CObjectIdEntry* entry = CObjectIdTable::Global().GetEntry("ID_LATER");
    entry->AddReference(owner, parent);
    EXPECT_EQ(owner->GetParent(), nullptr);
    EXPECT_EQ(owner->GetPendingReferences().size(), 1u);
    auto* later = Make<CTestNode>("CTestNode");
    later->SetId("ID_LATER");
    EXPECT_EQ(owner->GetParent(), later);
    // It is kept so that a later change of the id's holder still reaches the owner.
    EXPECT_EQ(entry->GetReferences().size(), 1u);   // stays after being filled

    owner->Uninitialize();                          // drops its own pending references
    EXPECT_TRUE(entry->GetReferences().empty());

    auto* owner2 = Make<CTestNode>("CTestNode");
    CObjectIdTable::Global().GetEntry("NEVER")->AddReference(owner2, parent);
    // The link is noted on both sides, in the entry and in the owner. RemoveReference here and
    // Clear below each have to drop the owner's side too.
    CObjectIdTable::Global().GetEntry("NEVER")->RemoveReference(owner2, parent);
    EXPECT_TRUE(owner2->GetPendingReferences().empty());
    CObjectIdTable::Global().GetEntry("NEVER2")->AddReference(owner2, parent);
    CObjectIdTable::Global().Clear();
    EXPECT_TRUE(owner2->GetPendingReferences().empty());
}

// Objects initialised before the device is ready wait in the device set for the next create walk.
// Those initialised while it is ready go to the pending set and are created by a later call.
TEST_F(ObjectModelTest, DeviceObjectWalks) {
    auto* early = Make<CTestDevice>("CTestDevice");
    ASSERT_EQ(early->Initialize(), kOk);
    EXPECT_EQ(CBaseClass::GetDeviceObjects().count(early), 1u);
    EXPECT_TRUE(CBaseClass::GetPendingDeviceObjects().empty());

    ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(false), kOk);
    EXPECT_TRUE(CBaseClass::IsDeviceReady());
    EXPECT_EQ(early->creates, 1);

    auto* late = Make<CTestDevice>("CTestDevice");
    late->Initialize();
    auto* gone = Make<CTestDevice>("CTestDevice");
    gone->Initialize();
    EXPECT_EQ(CBaseClass::GetPendingDeviceObjects().size(), 2u);
    // This object was pending and nothing was created for it, so it just leaves the set.
    gone->Uninitialize();   // never created, never released
    EXPECT_EQ(CBaseClass::GetPendingDeviceObjects().size(), 1u);

    ASSERT_EQ(CBaseClass::ReleaseAllDeviceObjects(true), kOk);   // creates the pending one first
    EXPECT_EQ(late->creates, 1);
    EXPECT_EQ(late->releases, 1);
    EXPECT_TRUE(late->lastReset);
    EXPECT_TRUE(early->lastReset);
    EXPECT_FALSE(CBaseClass::IsDeviceReady());

    // One failing object fails the whole walk, and the device must not count as ready. A repeated
    // call succeeds once the object does.
    late->failCreate = true;
    EXPECT_EQ(CBaseClass::CreateAllDeviceObjects(true), kGenericFailure);
    EXPECT_FALSE(CBaseClass::IsDeviceReady());
    late->failCreate = false;
    ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(true), kOk);
    early->Uninitialize();
    EXPECT_EQ(CBaseClass::GetDeviceObjects().count(early), 0u);
    ASSERT_EQ(CBaseClass::ReleaseAllDeviceObjects(false), kOk);
}

TEST_F(ObjectModelTest, DeviceObjectReleasedWhenUninitialisedWhileReady) {
    auto* d = Make<CTestDevice>("CTestDevice");
    d->Initialize();
    ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(false), kOk);
    // A static counter is read because the object itself is not touched after Uninitialize.
    int before = CTestDevice::totalReleases;
    d->Uninitialize();
    EXPECT_EQ(CTestDevice::totalReleases, before + 1);
    ASSERT_EQ(CBaseClass::ReleaseAllDeviceObjects(false), kOk);
}

// A create or release call may uninitialise another device object in the middle of a walk. The
// walk must then pass over that object instead of calling into it.
TEST_F(ObjectModelTest, DeviceWalksSkipObjectsAnEarlierCallUninitialised) {
    using Walk = Result (*)();
    const std::pair<const char*, Walk> walks[] = {
        {"create all", [] { return CBaseClass::CreateAllDeviceObjects(false); }},
        {"create pending", [] { return CBaseClass::CreatePendingDeviceObjects(); }},
        {"release all", [] { return CBaseClass::ReleaseAllDeviceObjects(false); }},
    };
    for (const auto& [name, walk] : walks) {
        SCOPED_TRACE(name);
        if (std::string(name) == "create pending") {
            // New objects become pending only while the device is ready, so this walk needs a
            // ready device beforehand.
            ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(false), kOk);
        }
        auto* a = Make<CTestDevice>("CTestDevice");
        auto* b = Make<CTestDevice>("CTestDevice");
        a->Initialize();
        b->Initialize();
        // The walks go in address order: the first one uninitialises the second.
        CTestDevice* first = std::min(a, b);
        CTestDevice* second = std::max(a, b);
        first->victim = second;
        CTestDevice::log.clear();
        ASSERT_EQ(walk(), kOk);
        // The log collects the objects that were called; second may not be among them.
        EXPECT_EQ(std::count(CTestDevice::log.begin(), CTestDevice::log.end(), second), 0);
        EXPECT_EQ(CBaseClass::GetDeviceObjects().count(second), 0u);
        first->Uninitialize();
        // Leaves the device not ready, so that the next round starts like the first.
        ASSERT_EQ(CBaseClass::ReleaseAllDeviceObjects(false), kOk);
    }
}

TEST_F(ObjectModelTest, ObjectDeletedWithoutUninitializeLeavesNoIdEntryBehind) {
    auto* owner = Make<CTestNode>("CTestNode");
    auto* target = Make<CTestNode>("CTestNode");
    target->SetId("DELETED");
    delete target;   // not through Uninitialize
    CObjectIdTable& ids = CObjectIdTable::Global();
    EXPECT_EQ(ids.FindObject("DELETED"), nullptr);
    EXPECT_EQ(ids.GetObjectIds().count(target), 0u);
    // If the table still held the deleted object, this reference would be filled at once with a
    // dangling pointer.
    ids.GetEntry("DELETED")->AddReference(owner, owner->FindProperty("Parent"));
    EXPECT_EQ(owner->GetParent(), nullptr);
}

// The hook lambdas below capture nothing and reach the default package and the log through these
// globals.
CBaseClass* g_defaultPackage = nullptr;
std::vector<std::string> g_packageLog;

TEST_F(ObjectModelTest, PackageMovesGoThroughTheHooks) {
    auto* pkgDefault = Make<CTestOther>("CTestOther");
    auto* pkg = Make<CTestOther>("CTestOther");
    pkgDefault->SetName("[Unassigned]");
    pkg->SetName("Level");
    g_defaultPackage = pkgDefault;
    g_packageLog.clear();
    PackageHooks hooks;
    // Adding is where the object's package link gets set; the remove hook just logs.
    hooks.addObject = [](CBaseClass* p, CBaseClass* o) {
        g_packageLog.push_back("add " + p->GetName());
        o->GetPackageLink().Set(p);
    };
    hooks.removeObject = [](CBaseClass* p, CBaseClass*) { g_packageLog.push_back("remove " + p->GetName()); };
    hooks.defaultPackage = [] { return g_defaultPackage; };
    hooks.deleteObject = [](CBaseClass* p, CBaseClass* o) {
        g_packageLog.push_back("delete " + p->GetName());
        // The link is dropped before Uninitialize. An object that still has a package is
        // uninitialised through this hook, so the call would otherwise come back here.
        o->GetPackageLink().Reset();
        return o->Uninitialize();
    };
    SetPackageHooks(hooks);

    auto* other = Make<CTestOther>("CTestOther");
    other->SetName("Other");
    auto* n = Make<CTestNode>("CTestNode");
    n->SetPackage(nullptr);   // no package yet and none asked: nothing happens
    EXPECT_EQ(n->GetPackage(), nullptr);
    n->SetPackage(pkg);
    EXPECT_EQ(n->GetPackage(), pkg);
    // Setting the same package again adds nothing to the log.
    n->SetPackage(pkg);   // no change
    pkg->Uninitialize();  // the package dies: the object moves to the default package
    EXPECT_EQ(n->GetPackage(), pkgDefault);
    n->SetPackage(other);
    n->SetPackage(nullptr);
    EXPECT_EQ(n->GetPackage(), pkgDefault);
    n->Uninitialize();    // through its package
    // Each move logs a remove before its add, and leaving a package with null means moving to the
    // default one. The last entry is the single delete from n's Uninitialize.
    std::vector<std::string> expected = {"add Level",        "remove Level", "add [Unassigned]", "remove [Unassigned]",
                                         "add Other",        "remove Other", "add [Unassigned]",
                                         "delete [Unassigned]"};
    EXPECT_EQ(g_packageLog, expected);
}

TEST(StartupGlobalsTest, ConstantValues) {
    // Both folder strings end in a backslash, so a file name can be appended as it is.
    EXPECT_EQ(WallShapesFolder, "Games\\ZovoVize\\Quillmoor\\Shapes\\");
    EXPECT_EQ(HighScoreFolder, "Morvane Studios\\Brisko\\");
    EXPECT_EQ(HighScoreFileName, "HighScore.bin");
    EXPECT_EQ(PersistenceHeaderText, "Persistence File Format v1.0");
    EXPECT_EQ(UndefinedValueText, "#undefined#");
}

}  // namespace
