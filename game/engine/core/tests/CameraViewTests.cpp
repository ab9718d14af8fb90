/*
 * Checks that the view and camera matrices are rebuilt from the placement only when they are asked
 * for after a change.
 */
#include <gtest/gtest.h>

#include "core/CCameraView.h"

using namespace brisko;

TEST(CameraViewTest, MatricesFollowThePlacement) {
    CCameraView cam({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    // Translation is in the last row: an eye at z = -10 gives +10 in the view matrix and -10 in
    // its inverse.
    EXPECT_TRUE(cam.GetViewMatrix() == CMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1));
    EXPECT_TRUE(cam.GetCameraMatrix() == CMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1));
    EXPECT_FALSE(cam.IsStale());
    const CMatrix* before = &cam.GetViewMatrix();
    EXPECT_FALSE(cam.IsStale());   // nothing changed, nothing rebuilt
    EXPECT_EQ(before, &cam.GetViewMatrix());

    cam.SetTarget({10, 0, -10});   // now looking along +X
    EXPECT_TRUE(cam.IsStale());
    const CMatrix& view = cam.GetViewMatrix();
    CVector3 p;
    view.TransformPoint({0, 0, -10}, p);
    EXPECT_NEAR(p.Length(), 0.0f, 1e-6f);
    view.TransformPoint({5, 0, -10}, p);
    EXPECT_NEAR(p.z, 5.0f, 1e-6f);   // in front of the camera
    // The third row holds the viewing direction, here +X.
    EXPECT_NEAR(cam.GetCameraMatrix().m[2][0], 1.0f, 1e-6f);
}
