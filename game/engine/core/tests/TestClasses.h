/*
 * Declares a node class with every property shape, a leaf derived from it, a plain sibling and a
 * device object, all built on CBaseClass. The classes record what is done to them in public
 * counters and fields, which a test can compare before and after an operation. Constructors set
 * member values first and then run BRISKO_CONSTRUCT_CLASS. For a leaf the node's constructor, with
 * its own macro call, runs before the leaf's.
 */
#pragma once
// Small reflected classes that exercise every kind of property.
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"

namespace brisko::test {

// Top is 7 and not 2, so code that mixes up an enumerator's value with its place in the list gives
// a visibly wrong result.
enum ETestSide : int32_t { TEST_SIDE_Left = 0, TEST_SIDE_Right = 1, TEST_SIDE_Top = 7 };
const CStringConverterEnum& TestSideConverter();
const CSerializerEnum& TestSideSerializer();

class CTestNode : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTestNode, CBaseClass)
public:
    static uint32_t IsVisibleBit;

    CTestNode() {
        m_speed = -1.0f;   // member value until Initialize applies the default
        m_label = "built";
        BRISKO_CONSTRUCT_CLASS();
    }

    int32_t GetCount() const { return m_count; }
    // Counts calls and not changes: setting the same value twice adds two.
    void SetCount(int32_t v) {
        m_count = v;
        ++countSetterCalls;
    }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float v) {
        m_speed = v;
        ++speedSetterCalls;
        // Taken inside the setter, so it keeps whatever property is current while the call runs.
        lastProperty = CPropertyInfo::Current();
    }
    const std::string& GetLabel() const { return m_label; }
    // The reference stores a base pointer, so the cast is valid only while nothing but a CTestNode
    // is put into m_parent.
    CTestNode* GetParent() const { return static_cast<CTestNode*>(m_parent.Get()); }
    void SetParent(CTestNode* p) {
        m_parent.Set(p);
        ++parentSetterCalls;
    }
    ETestSide GetSide() const { return m_side; }
    void SetSide(ETestSide s) { m_side = s; }

    // Children: an array of object pointers.
    void AddChild(CTestNode* c) { m_children.Add(c); }
    void ClearChildren() { m_children.Clear(); }
    int32_t GetChildCount() const { return static_cast<int32_t>(m_children.Count()); }
    // The index must lie in 0 to GetChildCount() - 1. A negative one turns into a huge size_t in
    // the cast.
    CTestNode* GetChildAt(int32_t i) const { return static_cast<CTestNode*>(m_children[static_cast<size_t>(i)]); }
    void SetChildAt(int32_t i, CTestNode* c) { m_children.SetAt(static_cast<size_t>(i), c); }
    void RemoveChildAt(int32_t i) { m_children.RemoveAt(static_cast<size_t>(i)); }

    // Colours: the value array.
    void AddColor(CColor c) { colors.push_back(c); }
    void ClearColors() { colors.clear(); }
    int32_t GetColorCount() const { return static_cast<int32_t>(colors.size()); }
    CColor GetColorAt(int32_t i) const { return colors[static_cast<size_t>(i)]; }
    void SetColorAt(int32_t i, CColor c) { colors[static_cast<size_t>(i)] = c; }
    // Changes the capacity only; GetColorCount stays the same.
    void ReserveColors(int32_t n) { colors.reserve(static_cast<size_t>(n)); }

    void ResetAction() { ++actionCalls; }

    int countSetterCalls = 0;
    int speedSetterCalls = 0;
    int parentSetterCalls = 0;
    int actionCalls = 0;
    CPropertyInfo* lastProperty = nullptr;
    // Public, unlike m_children, so the vector's size and capacity can be looked at directly.
    std::vector<CColor> colors;

protected:
    // Drops the child slot whose reference was cleared. The listener has no state, so one static
    // instance serves all nodes and the owner argument tells which node to change.
    struct ChildListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override {
            static_cast<CTestNode*>(owner)->RemoveChildAt(index);
        }
    };
    static ChildListener s_childListener;

private:
    int32_t m_count = 0;
    float m_speed = 0.0f;
    std::string m_label;
    CObjectRef m_parent;
    // Passes this node as the owner, which is what makes the listener's cast to CTestNode valid.
    CObjectRefArray m_children{this, &s_childListener};
    ETestSide m_side = TEST_SIDE_Left;
};

class CTestLeaf : public CTestNode {
    BRISKO_REFLECTED_CLASS(CTestLeaf, CTestNode)
public:
    static uint32_t IsSpecialBit;
    CTestLeaf() { BRISKO_CONSTRUCT_CLASS(); }
    // Hides the node's Speed property.
    int32_t GetOwnSpeed() const { return 3; }
};

class CTestOther : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTestOther, CBaseClass)
public:
    static uint32_t IsOtherBit;
    CTestOther() { BRISKO_CONSTRUCT_CLASS(); }
};

// A device object that counts its device calls.
class CTestDevice : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTestDevice, CBaseClass)
public:
    CTestDevice() {
        BRISKO_CONSTRUCT_CLASS();
        // Set for each instance in the constructor, after the class macro has run.
        SetFlag(IsDeviceObjectBit, true);
    }
    Result CreateDeviceObjects(bool reset) override {
        ++creates;
        lastReset = reset;
        // Logged before the victim is uninitialised, so whatever the victim logs in turn comes
        // after this entry.
        log.push_back(this);
        UninitializeVictim();
        // A forced failure is still counted and logged, and the victim is still uninitialised;
        // only the result differs.
        return failCreate ? kGenericFailure : kOk;
    }
    Result ReleaseDeviceObjects(bool reset) override {
        ++releases;
        // Static, so the total can still be read after the device itself is gone.
        ++totalReleases;
        lastReset = reset;
        log.push_back(this);
        UninitializeVictim();
        return kOk;
    }
    // Uninitialises another object in the middle of a device call, which lets a test change the
    // set of objects while it is being walked.
    void UninitializeVictim() {
        if (CBaseClass* v = victim) {
            // Cleared before the call, so a nested device call on this object finds null and the
            // victim is uninitialised only once. Clearing it afterwards could recurse.
            victim = nullptr;
            v->Uninitialize();
        }
    }
    CBaseClass* victim = nullptr;   // uninitialised by the next device call
    int creates = 0;
    int releases = 0;
    // Holds the argument of the latest create or release call, whichever came last.
    bool lastReset = false;
    bool failCreate = false;
    static std::vector<CBaseClass*> log;
    static int totalReleases;
};

void RegisterTestClasses();

}  // namespace brisko::test
