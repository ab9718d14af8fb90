/*
 * Prepares the engine for tests that load and animate skinned meshes. SetUp registers the classes
 * and channel types, chooses a device, starts the renderer and then writes the sample files; tests
 * create objects through Own, and TearDown releases them before the renderer and the channel
 * types. The free helpers turn an animation key into a matrix and compare matrices element by
 * element.
 */
#pragma once
// Shared fixture of the skeletal-animation and free-object tests: the renderer on a device,
// the scene, mesh and animation classes, and the generated sample files in a scratch data folder.
#include <cmath>
#include <string>
#include <vector>

#include "MeshFileWriter.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "SampleAssets.h"
#include "animation/AnimationKinds.h"
#include "animation/SceneAnimationClasses.h"
#include "core/CMatrix.h"
#include "meshloading/CMeshAsset.h"
#include "meshloading/MeshLoading.h"
#include "render/CAssetLoaderContext.h"
#include "render/CRenderer.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko::test {

class SkeletalFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        RegisterSceneAnimationClasses();
        RegisterAnimationChannelTypes();
        if (m_useGl) {
            ASSERT_NE(UseGlDevice(48, 48), nullptr);
        } else {
            UseRecordingDevice();
        }
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        for (const tools::SampleFile& f : tools::SampleFiles()) WriteFile(f.path, f.bytes);
    }
    void TearDown() override {
        // Reverse order of creation, so an object is released before the older ones it may use.
        // The renderer is kept out of m_owned because it has to go after them.
        for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it) (*it)->Uninitialize();
        m_owned.clear();
        CPackageManager::DestroyInstance();
        m_renderer->Uninitialize();
        UnregisterAnimationChannelTypes();
        RenderFixture::TearDown();
    }
    template <typename T>
    T* Own(T* object) {
        // Uninitialize is put off until TearDown. A test that ends an object itself must first
        // take it out of m_owned, or it would be uninitialized twice.
        m_owned.push_back(object);
        return object;
    }
    CMeshAsset* Asset(const std::string& path) {
        auto* a = Own(static_cast<CMeshAsset*>(CMeshAsset::CreateInstance()));
        a->Initialize();
        a->SetAssetFilename(Name(path));
        return a;
    }
    void WriteMesh(const std::string& path, const CMeshFileReader& m) { WriteFile(path, tools::WriteMeshFile(m, {})); }
    void WriteAnimation(const std::string& path, const CMeshFileReader& a) {
        WriteFile(path, tools::WriteAnimationFile(a, {}));
    }

    // Read once in SetUp, so a derived fixture has to set it before calling the base SetUp.
    bool m_useGl = false;
    CRenderer* m_renderer = nullptr;
    std::vector<CBaseClass*> m_owned;
};

inline CMatrix PoseMatrix(const AnimKey& k) {
    CMatrix m;
    m.SetRotationQuaternion(k.Rotation.x, k.Rotation.y, k.Rotation.z, k.Rotation.w);
    // The translation sits in row 3. The key's scale is ignored, so the result matches a bone only
    // for keys of unit scale.
    m.m[3][0] = k.Translation.x, m.m[3][1] = k.Translation.y, m.m[3][2] = k.Translation.z;
    return m;
}

inline void ExpectMatrixNear(const CMatrix& a, const CMatrix& b, float tolerance, const std::string& what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

}  // namespace brisko::test
