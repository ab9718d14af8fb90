#pragma once
// The menu screens' fixture: the widget, wall-game and menu classes registered, the menu manager
// and the level-selection manager with a cursor gauge, and a helper that makes a board with its
// entries under its root frame.
#include <gtest/gtest.h>

#include "brisko_hud_testing/HudTestSupport.h"
#include "shell/CGame.h"
#include "core/CObjectRegistry.h"
#include "hud/CHudGauge.h"
#include "hud/CSceneFrame2d.h"
#include "menus/CBoardQXL.h"
#include "menus/MenuClasses.h"
#include "wall/WallClasses.h"
#include "wall/WallLinks.h"
#include "wallgame/CLevelSelectionManager.h"
#include "wallgame/WallGameClasses.h"
#include "widgets/CCoolButton.h"
#include "widgets/CMenuManager.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {

class MenuTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        RegisterScreenWidgetClasses();
        RegisterWallClasses();
        RegisterWallGameClasses();
        RegisterMenuScreenClasses();
        menus = static_cast<CMenuManager*>(CMenuManager::CreateInstance());
        menus->Initialize();
        selection = CLevelSelectionManager::GetInstance();
        selection->Initialize();
        gauge = Make<CHudGauge>();
        gauge->SetMovingSpeed(1.0f);
        selection->SetHudCursorGauge(gauge);
    }
    void TearDown() override {
        selection->Uninitialize();
        menus->Uninitialize();
        ResetWallTracking();
        HudTest::TearDown();
    }
    // A board of class T with n entries (shown, interactive after activation).
    template <typename T>
    T* MakeBoard(int n) {
        T* board = Make<T>();
        for (int i = 1; i <= n; ++i) {
            auto* entry = Make<CCoolButton>();
            entry->SetPercentageX(10.0f * static_cast<float>(i));
            entry->SetPercentageY(20.0f);
            board->SetMenuEntry(i, entry);
        }
        return board;
    }
    // The gauge as the menu manager leaves it while an entry is hovered and the gauge is full.
    void FillGauge(float value) {
        gauge->SetTargetGaugePercentage(value);
        gauge->SnapToTarget(false);
    }

    CMenuManager* menus = nullptr;
    CLevelSelectionManager* selection = nullptr;
    CHudGauge* gauge = nullptr;
};

}  // namespace brisko::test
