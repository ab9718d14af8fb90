#pragma once
// Decorations and animations without a device: an untyped decoration to bind animations to,
// and a step helper that moves the track time.
#include <vector>

#include "brisko_wall_objects_testing/WallObjectsFixture.h"
#include "decorations/CDecorationObject.h"
#include "decorations/DecorationAnimations.h"
#include "decorations/DecorationClasses.h"

namespace brisko::test {

class DecorationTest : public WallObjectsTest {
protected:
    void SetUp() override {
        WallObjectsTest::SetUp();
        RegisterDecorationClasses();
        decoration = Make<CDecorationObject>();
    }
    void TearDown() override {
        decoration->ClearAnimations();   // the decoration's own animations go with it
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        m_made.clear();
        WallObjectsTest::TearDown();
    }
    template <typename T>
    T* Make() {
        auto* o = static_cast<T*>(T::CreateInstance());
        o->Initialize();
        m_made.push_back(o);
        return o;
    }
    // An animation owned by the decoration (its own list).
    template <typename T>
    T* Own() {
        auto* a = static_cast<T*>(T::CreateInstance());
        a->Initialize();
        decoration->SetUseDefaultAnimations(false);
        decoration->AddAnimation(a);
        return a;
    }
    // Moves the track time to `t` and updates the decoration (and so its animations).
    void At(float t, float dt = 0.0f) {
        decoration->SetTrackCurrentTime(t);
        decoration->Update(dt);
    }

    CDecorationObject* decoration = nullptr;
    std::vector<CBaseClass*> m_made;
};

}  // namespace brisko::test
