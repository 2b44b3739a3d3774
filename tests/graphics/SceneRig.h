// The small test scene set up for drawing, shared by the render tests and the scene
// benchmark: terrain and a box obstacle in the static scenery, the model in the near part
// hovering over the terrain with its ground shadow, and a viewport looking at it from behind
// and above. Needs the program window (and its GL context) to exist.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <osg/GL>

#include "core/DirTable.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_SceneCollision.h"
#include "graphics/GR_Shadow.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"

namespace scenetest
{
struct CSceneRig
{
    CScene scene;
    CViewPort viewport;
    CShadow shadow;
    CSceneObject* terrain = nullptr;
    CSceneObject* box = nullptr;
    CSceneObject* model = nullptr;
    TVec3 modelAt;          // model origin (world)
    TVec3 shadowAt;         // shadow centre on the ground
    TVec3 eye;
    std::string folder;     // the 3D and TEXTURES folder while the rig exists
    const char* saved3D = nullptr;
    const char* savedTextures = nullptr;

    // folder: where Terrain.ive, Box.ive, Model.ive and Sh-Model.tga are (ends with '/').
    explicit CSceneRig(const std::string& dataFolder, int width = 1024, int height = 768) : folder(dataFolder)
    {
        saved3D = g_DirTable[DIR_3D];
        savedTextures = g_DirTable[DIR_TEXTURES];
        g_DirTable[DIR_3D] = folder.c_str();
        g_DirTable[DIR_TEXTURES] = folder.c_str();
        scene.Init();
        terrain = scene.CreateSceneObject(0, "Terrain.ive", SCENE_KIND_TERRAIN, 1, false, false);
        box = scene.CreateSceneObject(0, "Box.ive", SCENE_KIND_OBSTAC, 1, false, false);
        TVec3 p;
        p.Set(9, 30, GroundZ(9, 30));
        box->SetPosition(p, false);
        // The flown model: near part, kind OBSTAC, no collision.
        model = scene.CreateSceneObject(1, "Model.ive", SCENE_KIND_OBSTAC, 0, true, false);
        modelAt.Set(3, 6, GroundZ(3, 6) + 2.0f);
        model->SetPositionRotation(modelAt, CMatrix3(), false);

        // The shadow lies on the terrain under the model, tilted with the ground.
        TVec3 from, to, normal;
        from.Set(modelAt.x, modelAt.y, 100);
        to.Set(modelAt.x, modelAt.y, -100);
        SceneCollisionDB(&scene)->IntersectSegment(1, from, to, &shadowAt, &normal, nullptr, nullptr, nullptr, nullptr,
                                                 false);
        if (normal.z < 0)
            normal = -normal;
        shadow.Init("Sh-Model.tga", &scene);
        shadow.SetIntensity(0.5f);
        shadowAt.z += 0.001f;
        shadow.Place(shadowAt, normal, 0, 0, 0, 2.5f, 0, 0);

        viewport.Init();
        viewport.SetRect(CRect(0, 0, width, height));
        viewport.SetClearColor(TColorRGBA8{120, 170, 230, 255});
        TColorRGBA8 ambient{90, 90, 90, 255}, diffuse{230, 230, 220, 255}, specular{40, 40, 40, 255};
        TVec3 sun;
        sun.Set(0.3f, 0.5f, -1.0f);
        viewport.SetDirectionalLight(ambient, diffuse, specular, sun);
        viewport.SetFOV(45);
        viewport.SetPerspective(1.0f, 5000.0f);
        viewport.SetVeryNearPlanes(1.0f, 5000.0f, 0.05f, 50.0f);
        viewport.SetScene(scene.GetRenderRoot());
        viewport.SetFarPartScene(scene.GetFarPart());
        viewport.SetNearPartScene(scene.GetNearPart());
        // Close behind and above: sky at the top, the shadow near the bottom.
        eye.Set(modelAt.x, modelAt.y - 4.5f, modelAt.z + 1.2f);
        TVec3 centre, up;
        centre.Set(modelAt.x, modelAt.y, modelAt.z - 0.3f);
        up.Set(0, 0, 1);
        viewport.SetLookAt(eye, centre, up);
    }
    ~CSceneRig()
    {
        shadow.Detach();
        viewport.ReleaseSceneView();
        g_DirTable[DIR_3D] = saved3D;
        g_DirTable[DIR_TEXTURES] = savedTextures;
    }

    float GroundZ(float x, float y)
    {
        float h = 0;
        scene.GetTerrainHeight(x, y, &h);
        return h;
    }

    void Render(bool twoPass)
    {
        viewport.SetVeryNear(twoPass);
        viewport.Render(nullptr, 1);
        viewport.Render(nullptr, 2);
        glFinish();
    }

    // The viewport's pixels, RGB, top row first.
    std::vector<unsigned char> ReadPixels(int screenHeight)
    {
        const CRect& r = viewport.GetRect();
        std::vector<unsigned char> rgb((size_t)r.w * r.h * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        std::vector<unsigned char> rows((size_t)r.w * r.h * 3);
        glReadPixels(r.x, screenHeight - r.y - r.h, r.w, r.h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        for (int y = 0; y < r.h; y++)
            std::copy(rows.begin() + (size_t)(r.h - 1 - y) * r.w * 3, rows.begin() + (size_t)(r.h - y) * r.w * 3,
                      rgb.begin() + (size_t)y * r.w * 3);
        return rgb;
    }
};
}
