#include "LevelDecorations.h"

#include "LevelGen.h"
#include "core/CMatrix.h"
#include "core/CPackage.h"
#include "decorations/CDecorationObject.h"
#include "decorations/CDecorationType.h"
#include "decorations/DecorationAnimations.h"
#include "wall/CLevelData.h"

namespace brisko::tools {

std::vector<CBaseClass*> DecorationTypeStandIns() {
    std::vector<CBaseClass*> types;
    for (const char* id : kDecorationTypeIds) {
        types.push_back(CDecorationType::CreateInstance());
        types.back()->SetId(id);
    }
    return types;
}

// Needs a positive bpm and a non-empty types list, whose size is the divisor below. At 120 bpm and
// length 60 a bar is 2 seconds, so rows run from 2 to 58.
void AddLevelDecorations(CPackage* package, CSceneNode* objects, CLevelData* data, const SLevelText& level,
                         const std::vector<CBaseClass*>& types, std::vector<CBaseClass*>& held) {
    constexpr float kSide = 4.5f;
    const float beat = 60.0f / level.bpm;
    const std::string prefix = "ID_" + level.name + "_DECORATION_";
    int32_t row = 0, index = 0;
    // From the second bar to a bar before the end.
    for (float t = 4.0f * beat; t + 4.0f * beat <= level.length; t += 4.0f * beat, ++row) {
        for (const float side : {-kSide, kSide}) {
            // The right side is one type ahead of the left: row 0 has types 0 and 1, row 2 has
            // types 2 and 0.
            const size_t kind = static_cast<size_t>(row + (side > 0.0f ? 1 : 0)) % types.size();
            auto* o = static_cast<CDecorationObject*>(CDecorationObject::CreateInstance());
            o->Initialize();
            o->SetId(prefix + std::to_string(index++));
            o->SetDecorationType(static_cast<CDecorationType*>(types[kind]));
            o->SetLevelData(data);
            o->StoreTrackTimePosition(t);
            CMatrix m = CMatrix::Identity();
            m.m[3][0] = side;
            // Distance is time multiplied by track speed, so the object is reached at t.
            m.m[3][2] = t * level.speed;
            o->SetLocalMatrix(m);
            // Type 0 falls on an odd row first at row 3 (left), then at row 5 (right).
            if (kind == 0 && row % 2 == 1) {
                // Its own bounce instead of the type's animations: up and back twice as it passes.
                auto* hop = static_cast<CDecorationAnimationPosition*>(CDecorationAnimationPosition::CreateInstance());
                held.push_back(hop);
                hop->Initialize();
                hop->SetParameterType(DECORATION_PARAMETER_TYPE_Position);
                hop->SetStartTime(1.0f);
                hop->SetForwardDuration(0.25f);
                hop->SetBackwardDuration(0.25f);
                hop->SetCycleCount(2);
                hop->SetEndPosition(CVector3(0.0f, 0.5f, 0.0f));
                o->AddAnimation(hop);
                o->SetUseDefaultAnimations(false);
            }
            objects->AddChild(o);
            package->AddObject(o);
        }
    }
}

}  // namespace brisko::tools
