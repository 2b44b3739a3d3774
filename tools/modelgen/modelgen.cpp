// modelgen - writes the 3-D objects of the shipped models with their ground shadows and
// thumbnails into Data/:
//   Trainer40.osgb ParkFlyer.osgb Glider2m.osgb Heli50.osgb Quad450.osgb SportJet.osgb
//   and the two previews of the controller set-up screen, Cessna182.ive and
//   TBS-DiscoveryPRO.ive, whose joints and switches the screen moves by name; and
//   Zidavoz40A.ive, the control overview's indicator (the trainer at 100 times its size);
//   Shadow_<name>.tga (128 x 128, white where the model covers the ground) and <name>.png
//   (128 x 128 picture for the model lists).
//
// Every size and position comes from the model's file (Data/*.MDL): wings are laid out as the
// wing part lays out its segments, so each control surface hinges on the line where the part
// puts it; wheels, propellers and rotors sit at their parts' positions. The joints and nodes
// carry the names the model files give them. Each object's shadow texture spans SHADOW_SCALE
// metres, the value its model file holds (printed here when it is written).
//
// Deterministic output: run after changing this folder, and commit what it writes.
//   tools/modelgen/build.sh && tools/modelgen/modelgen <repository root>
#include <cmath>
#include <cstdio>
#include <string>

#include <osg/ComputeBoundsVisitor>
#include <osg/MatrixTransform>
#include <osgDB/WriteFile>

#include "ModelParts.h"

using namespace modelgen;

namespace
{
const osg::Vec4 TYRE = Rgb(0.08f, 0.08f, 0.08f), METAL = Rgb(0.65f, 0.66f, 0.7f), BLACK = Rgb(0.1f, 0.1f, 0.11f);

std::string Hex(const osg::Vec4& c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", (int)(c.x() * 255 + 0.5f), (int)(c.y() * 255 + 0.5f),
                  (int)(c.z() * 255 + 0.5f));
    return text;
}

float InchesToMetres(float inches) { return inches * 0.0254f; }

// The pitch angle at three quarters of the radius of a propeller of that size.
float PropPitchDeg(float diameterIn, float pitchIn) { return std::atan(pitchIn / (PI * 0.75f * diameterIn)) / DEG; }

// One model under construction: the painted body, the parts in their own colours, the joints,
// the discs, and what the highlight and the options need.
struct CModel
{
    explicit CModel(const std::string& modelName, const TWingPaint& wingPaint) : name(modelName), paint(wingPaint)
    {
        root = new osg::Group;
        root->setName(name);
        joints = new osg::Group;
        joints->setName("Joints");
        discs = new osg::Group;
        // Drawn only: the discs are pictures of blurred blades, nothing to collide with.
        discs->setName("RenderOnlyDiscs");
    }

    void Wing(const TPanel& panel) { AddWing(panel, paint, body, tips, joints.get(), &silhouette); }

    // A two-option canopy (the first the default) and the colour groups, then the highlight.
    osg::Group* Finish(const CMesh& canopyShape, const osg::Vec4& tinted, const osg::Vec4& clear)
    {
        root->addChild(body.Make("Body", Rgb(1, 1, 1)));
        if (!parts.Empty())
            root->addChild(parts.Make("Parts", Rgb(1, 1, 1), true, 40.0f));
        if (!tips.Empty())
        {
            // Recolourable by the graphics options: one geode, its material colour only.
            osg::Group* tipGroup = new osg::Group;
            tipGroup->setName(".C:Tips:" + Hex(paint.tip));
            tipGroup->addChild(tips.Make("Tips", paint.tip, false));
            root->addChild(tipGroup);
        }
        if (!trim.Empty())
        {
            osg::Group* trimGroup = new osg::Group;
            trimGroup->setName(".C:Trim:" + Hex(trimColour));
            trimGroup->addChild(trim.Make("Trim", trimColour, false));
            root->addChild(trimGroup);
        }
        if (!canopyShape.Empty())
        {
            osg::Group* shown = new osg::Group;
            shown->setName("SW:Canopy:*Tinted");
            shown->addChild(canopyShape.Make("CanopyTinted", tinted, false, 90.0f));
            osg::Group* other = new osg::Group;
            other->setName("SW:Canopy:Clear");
            other->addChild(canopyShape.Make("CanopyClear", clear, false, 90.0f));
            // Until the options are applied only the default shows.
            other->setNodeMask(0);
            root->addChild(shown);
            root->addChild(other);
        }
        root->addChild(joints.get());
        root->addChild(discs.get());
        silhouette.Append(body);
        silhouette.Append(tips);
        osg::ComputeBoundsVisitor bounds;
        root->accept(bounds);
        root->addChild(MakeEnhance(silhouette, bounds.getBoundingBox().center(), Rgb(1.0f, 0.95f, 0.55f)));
        return root.get();
    }

    std::string name;
    TWingPaint paint;
    osg::ref_ptr<osg::Group> root, joints, discs;
    CMesh body, tips, parts, trim, silhouette;
    osg::Vec4 trimColour = Rgb(1, 1, 1);
};

// A wing part's panel: root leading edge, half span, root and tip chords, thickness as a share
// of the chord and the outer share of the span painted in the tip colour.
TPanel Panel(const osg::Vec3& rootLeadingEdge, float halfSpan, float rootChord, float tipChord, float thickness,
             float tipBand)
{
    TPanel p;
    p.position = rootLeadingEdge;
    p.halfSpan = halfSpan;
    p.rootChord = rootChord;
    p.tipChord = tipChord;
    p.thickness = thickness;
    p.tipBand = tipBand;
    return p;
}

// A fin: one panel stood up by a roll of 90 degrees.
TPanel Fin(const osg::Vec3& rootLeadingEdge, float halfSpan, float rootChord, float tipChord, float thickness, float tipBand)
{
    TPanel p = Panel(rootLeadingEdge, halfSpan, rootChord, tipChord, thickness, tipBand);
    p.roll = 90;
    p.symmetrical = false;
    return p;
}

// A control surface on a segment, with the joints of the panel's own half and of its mirror.
void Hinged(TPanel& p, int segment, float fraction, const char* joint, const char* mirrorJoint = "")
{
    p.controlFraction[segment] = fraction;
    p.dof[segment] = joint;
    p.dofMirror[segment] = mirrorJoint;
}

// The whole panel pivots, each half on its own joint.
void AllMoving(TPanel& p, const char* joint, const char* mirrorJoint)
{
    p.allMoving = true;
    p.dof[0] = joint;
    p.dofMirror[0] = mirrorJoint;
}

// A wheel turning on its joint, under a steering joint when it steers.
osg::Node* MakeWheel(const std::string& wheelName, const osg::Vec3& centre, float radius, float width,
                     const osg::Vec4& hub)
{
    osgSim::DOFTransform* wheel = MakeJoint(wheelName, centre, osg::Vec3(1, 0, 0));
    CMesh m;
    AddWheel(m, centre, radius, width, TYRE, hub);
    wheel->addChild(m.Make(wheelName + "Tyre", Rgb(1, 1, 1), true, 5.0f));
    return wheel;
}

// Steering turns about the vertical through the pivot; a positive steering angle turns the
// wheel to the left and the part turns the joint by minus that angle, so the joint's axis
// points down.
osgSim::DOFTransform* MakeSteering(const std::string& steerName, const osg::Vec3& pivot)
{
    return MakeJoint(steerName, pivot, osg::Vec3(0, 0, -1));
}

osg::ref_ptr<osg::Node> Trainer40(CMesh& canopy)
{
    TWingPaint paint{{Rgb(0.97f, 0.94f, 0.82f), Rgb(0.12f, 0.17f, 0.38f)}, Rgb(0.86f, 0.13f, 0.1f),
                     Rgb(0.98f, 0.62f, 0.1f)};
    CModel model("Trainer40", paint);
    const TPaint fuselage = paint.surface;
    AddLoft(model.body,
            {{0.405f, 0.0f, 0.045f, 0.045f, 0.045f},
             {0.38f, 0.0f, 0.056f, 0.058f, 0.058f},
             {0.25f, 0.02f, 0.062f, 0.08f, 0.07f},
             {0.02f, 0.025f, 0.062f, 0.08f, 0.075f},
             {-0.26f, 0.025f, 0.055f, 0.078f, 0.06f},
             {-0.5f, 0.03f, 0.036f, 0.05f, 0.036f},
             {-0.85f, 0.04f, 0.015f, 0.02f, 0.015f},
             {-0.93f, 0.04f, 0.005f, 0.008f, 0.006f}},
            3.5f, 14, fuselage);
    // Wing, tailplane and fin as their blocks give them.
    TPanel wing = Panel({0, 0.02f, 0.12f}, 0.8f, 0.28f, 0.28f, 0.14f, 0.12f);
    wing.incidence = 1;
    wing.dihedral = 3;
    wing.segments = 2;
    Hinged(wing, 1, 0.22f, "AileronR", "AileronL");
    model.Wing(wing);
    TPanel stab = Panel({0, -0.82f, 0.03f}, 0.3f, 0.17f, 0.13f, 0.09f, 0.15f);
    Hinged(stab, 0, 0.35f, "ElevatorR", "ElevatorL");
    model.Wing(stab);
    TPanel fin = Fin({0, -0.85f, 0.05f}, 0.22f, 0.2f, 0.12f, 0.09f, 0.15f);
    Hinged(fin, 0, 0.4f, "Rudder");
    model.Wing(fin);

    // Cabin windows ahead of the wing.
    AddEllipsoid(canopy, osg::Vec3(0, 0.1f, 0.085f), osg::Vec3(0.05f, 0.13f, 0.04f), 14, TPaint{Rgb(1, 1, 1), Rgb(1, 1, 1)},
                 true);
    // Glow engine: the cylinder head stands out on the right, the silencer on the left.
    AddCylinder(model.parts, osg::Vec3(0.03f, 0.345f, 0.02f), osg::Vec3(0.085f, 0.345f, 0.02f), 0.017f, 10, METAL);
    AddBox(model.parts, osg::Vec3(-0.09f, 0.3f, -0.03f), osg::Vec3(-0.055f, 0.37f, 0.0f), METAL);
    // Main gear: a bent wire from the fuselage floor to each axle.
    for (float side : {-1.0f, 1.0f})
    {
        AddStrut(model.parts, osg::Vec3(side * 0.03f, -0.04f, -0.045f), osg::Vec3(side * 0.16f, -0.2f, -0.19f), 0.004f,
                 BLACK);
        model.joints->addChild(MakeWheel(side < 0 ? "LeftWheel" : "RightWheel", osg::Vec3(side * 0.18f, -0.2f, -0.19f),
                                         0.04f, 0.025f, Rgb(0.9f, 0.9f, 0.9f)));
    }
    // Nose gear steered by the rudder servo.
    osgSim::DOFTransform* steer = MakeSteering("NoseSteer", osg::Vec3(0, 0.3f, -0.03f));
    CMesh leg;
    AddStrut(leg, osg::Vec3(0, 0.3f, -0.03f), osg::Vec3(0, 0.3f, -0.16f), 0.004f, METAL);
    AddStrut(leg, osg::Vec3(-0.016f, 0.3f, -0.16f), osg::Vec3(-0.016f, 0.3f, -0.19f), 0.003f, METAL);
    AddStrut(leg, osg::Vec3(0.016f, 0.3f, -0.16f), osg::Vec3(0.016f, 0.3f, -0.19f), 0.003f, METAL);
    AddBox(leg, osg::Vec3(-0.018f, 0.295f, -0.165f), osg::Vec3(0.018f, 0.305f, -0.157f), METAL);
    steer->addChild(leg.Make("NoseLeg", Rgb(1, 1, 1)));
    steer->addChild(MakeWheel("NoseWheel", osg::Vec3(0, 0.3f, -0.19f), 0.035f, 0.02f, Rgb(0.9f, 0.9f, 0.9f)));
    model.joints->addChild(steer);

    TBlades prop;
    prop.hub = {0, 0.42f, 0};
    prop.axis = {0, 1, 0};
    prop.radius = InchesToMetres(11) / 2;
    prop.chord = 0.075f * InchesToMetres(11);
    prop.pitchDeg = PropPitchDeg(11, 6);
    prop.hubRadius = 0.02f;
    prop.colour = Rgb(0.1f, 0.1f, 0.1f);
    prop.discColour = Rgb(0.1f, 0.1f, 0.1f, 0.3f);
    osgSim::DOFTransform* hub = AddBlades(prop, "PropHub", "PropBlades", "PropStubs", "PropDisc", model.discs.get());
    CMesh spinner;
    AddCone(spinner, osg::Vec3(0, 0.408f, 0), osg::Vec3(0, 0.47f, 0), 0.028f, 14, Rgb(0.86f, 0.13f, 0.1f));
    hub->addChild(spinner.Make("Spinner", Rgb(1, 1, 1), true, 60.0f));
    model.joints->addChild(hub);

    // Fuel tank under a clear hatch on the nose, showing its level.
    model.root->addChild(MakeTank(osg::Vec3(-0.025f, 0.17f, 0.075f), osg::Vec3(0.025f, 0.27f, 0.112f), Rgb(0.75f, 0.2f, 0.55f)));
    // Trim: a stripe along each side.
    model.trimColour = paint.tip;
    for (float side : {-1.0f, 1.0f})
        AddBox(model.trim, osg::Vec3(side * 0.062f - 0.002f, -0.5f, 0.03f), osg::Vec3(side * 0.062f + 0.002f, 0.3f, 0.045f),
               paint.tip);
    model.Finish(canopy, Rgb(0.12f, 0.16f, 0.22f), Rgb(0.62f, 0.78f, 0.9f));
    return model.root;
}

osg::ref_ptr<osg::Node> ParkFlyer(CMesh& canopy)
{
    TWingPaint paint{{Rgb(0.98f, 0.83f, 0.16f), Rgb(0.2f, 0.22f, 0.32f)}, Rgb(0.92f, 0.27f, 0.06f),
                     Rgb(0.15f, 0.3f, 0.75f)};
    CModel model("ParkFlyer", paint);
    AddLoft(model.body,
            {{0.37f, 0.0f, 0.028f, 0.028f, 0.028f},
             {0.33f, 0.0f, 0.036f, 0.042f, 0.038f},
             {0.15f, 0.008f, 0.04f, 0.058f, 0.042f},
             {0.05f, 0.005f, 0.038f, 0.055f, 0.042f},
             {-0.15f, 0.005f, 0.03f, 0.04f, 0.03f},
             {-0.35f, 0.012f, 0.018f, 0.025f, 0.018f},
             {-0.56f, 0.02f, 0.005f, 0.008f, 0.006f}},
            3.0f, 12, paint.surface);
    TPanel wing = Panel({0, 0.05f, -0.03f}, 0.5f, 0.2f, 0.14f, 0.11f, 0.12f);
    wing.dihedral = 4;
    wing.segments = 2;
    Hinged(wing, 1, 0.25f, "AileronR", "AileronL");
    model.Wing(wing);
    TPanel stab = Panel({0, -0.5f, 0.01f}, 0.2f, 0.11f, 0.09f, 0.08f, 0.15f);
    Hinged(stab, 0, 0.4f, "ElevatorR", "ElevatorL");
    model.Wing(stab);
    TPanel fin = Fin({0, -0.52f, 0.03f}, 0.14f, 0.13f, 0.08f, 0.08f, 0.15f);
    Hinged(fin, 0, 0.45f, "Rudder");
    model.Wing(fin);

    AddEllipsoid(canopy, osg::Vec3(0, 0.14f, 0.05f), osg::Vec3(0.03f, 0.1f, 0.035f), 12, TPaint{Rgb(1, 1, 1), Rgb(1, 1, 1)},
                 true);
    // Outrunner on the firewall.
    AddCylinder(model.parts, osg::Vec3(0, 0.365f, 0), osg::Vec3(0, 0.385f, 0), 0.017f, 12, METAL);
    // Taildragger gear: legs forward of the wing, a steered tail wheel.
    for (float side : {-1.0f, 1.0f})
    {
        AddStrut(model.parts, osg::Vec3(side * 0.02f, 0.17f, -0.035f), osg::Vec3(side * 0.09f, 0.15f, -0.12f), 0.003f, BLACK);
        model.joints->addChild(MakeWheel(side < 0 ? "LeftWheel" : "RightWheel", osg::Vec3(side * 0.1f, 0.15f, -0.12f), 0.03f,
                                         0.015f, Rgb(0.95f, 0.5f, 0.1f)));
    }
    osgSim::DOFTransform* steer = MakeSteering("TailSteer", osg::Vec3(0, -0.55f, 0.005f));
    CMesh wire;
    AddStrut(wire, osg::Vec3(0, -0.53f, 0.005f), osg::Vec3(0, -0.55f, -0.02f), 0.0015f, BLACK);
    steer->addChild(wire.Make("TailWire", Rgb(1, 1, 1)));
    steer->addChild(MakeWheel("TailWheel", osg::Vec3(0, -0.55f, -0.02f), 0.012f, 0.006f, Rgb(0.9f, 0.9f, 0.9f)));
    model.joints->addChild(steer);

    TBlades prop;
    prop.hub = {0, 0.39f, 0};
    prop.axis = {0, 1, 0};
    prop.radius = InchesToMetres(9) / 2;
    prop.chord = 0.075f * InchesToMetres(9);
    prop.pitchDeg = PropPitchDeg(9, 4.7f);
    prop.hubRadius = 0.014f;
    prop.colour = Rgb(0.9f, 0.9f, 0.9f);
    prop.discColour = Rgb(0.9f, 0.9f, 0.9f, 0.3f);
    osgSim::DOFTransform* hub = AddBlades(prop, "PropHub", "PropBlades", "PropStubs", "PropDisc", model.discs.get());
    CMesh spinner;
    AddCone(spinner, osg::Vec3(0, 0.386f, 0), osg::Vec3(0, 0.43f, 0), 0.02f, 12, METAL);
    hub->addChild(spinner.Make("Spinner", Rgb(1, 1, 1), true, 60.0f));
    model.joints->addChild(hub);
    model.Finish(canopy, Rgb(0.1f, 0.12f, 0.18f), Rgb(0.6f, 0.75f, 0.88f));
    return model.root;
}

osg::ref_ptr<osg::Node> Glider2m(CMesh& canopy)
{
    TWingPaint paint{{Rgb(0.97f, 0.97f, 0.95f), Rgb(0.2f, 0.26f, 0.42f)}, Rgb(1.0f, 0.42f, 0.05f),
                     Rgb(0.8f, 0.84f, 0.9f)};
    CModel model("Glider2m", paint);
    AddLoft(model.body,
            {{0.465f, -0.005f, 0.005f, 0.005f, 0.005f},
             {0.43f, -0.003f, 0.028f, 0.028f, 0.028f},
             {0.3f, 0.0f, 0.037f, 0.045f, 0.04f},
             {0.1f, 0.0f, 0.035f, 0.045f, 0.045f},
             {-0.05f, 0.01f, 0.028f, 0.034f, 0.034f},
             {-0.25f, 0.02f, 0.013f, 0.013f, 0.013f},
             {-1.0f, 0.03f, 0.008f, 0.008f, 0.008f},
             {-1.06f, 0.03f, 0.004f, 0.004f, 0.004f}},
            2.5f, 12, paint.surface);
    TPanel wing = Panel({0, 0, 0.04f}, 1.0f, 0.22f, 0.12f, 0.11f, 0.1f);
    wing.incidence = 4;
    wing.dihedral = 5;
    wing.segments = 2;
    Hinged(wing, 0, 0.2f, "FlapR", "FlapL");
    Hinged(wing, 1, 0.2f, "AileronR", "AileronL");
    model.Wing(wing);
    TPanel stab = Panel({0, -0.95f, 0.02f}, 0.22f, 0.11f, 0.07f, 0.08f, 0.15f);
    stab.incidence = -1.4f;  // trims the glide at 8.5 m/s with the centre of gravity at 38 %
    AllMoving(stab, "StabR", "StabL");
    model.Wing(stab);
    TPanel fin = Fin({0, -1.0f, 0.04f}, 0.18f, 0.15f, 0.07f, 0.08f, 0.15f);
    Hinged(fin, 0, 0.4f, "Rudder");
    model.Wing(fin);

    AddEllipsoid(canopy, osg::Vec3(0, 0.22f, 0.03f), osg::Vec3(0.03f, 0.13f, 0.038f), 14, TPaint{Rgb(1, 1, 1), Rgb(1, 1, 1)},
                 true);
    // Tow hook ahead of the centre of gravity.
    AddStrut(model.parts, osg::Vec3(0, 0.08f, -0.025f), osg::Vec3(0, 0.09f, -0.04f), 0.002f, METAL);
    model.joints->addChild(MakeWheel("Wheel", osg::Vec3(0, 0.05f, -0.07f), 0.025f, 0.015f, METAL));
    model.Finish(canopy, Rgb(0.1f, 0.12f, 0.18f), Rgb(0.6f, 0.75f, 0.88f));
    return model.root;
}

osg::ref_ptr<osg::Node> Heli50(CMesh& canopy)
{
    TWingPaint paint{{Rgb(0.96f, 0.96f, 0.93f), Rgb(0.16f, 0.16f, 0.22f)}, Rgb(0.85f, 0.12f, 0.1f),
                     Rgb(0.85f, 0.12f, 0.1f)};
    CModel model("Heli50", paint);
    AddLoft(model.body,
            {{0.36f, 0.05f, 0.01f, 0.01f, 0.01f},
             {0.32f, 0.05f, 0.055f, 0.065f, 0.06f},
             {0.2f, 0.06f, 0.078f, 0.11f, 0.09f},
             {0.0f, 0.07f, 0.075f, 0.13f, 0.1f},
             {-0.12f, 0.09f, 0.05f, 0.075f, 0.05f},
             {-0.18f, 0.1f, 0.025f, 0.03f, 0.025f}},
            2.6f, 14, paint.surface);
    // Main shaft and tail boom with its fins and gearbox.
    AddCylinder(model.parts, osg::Vec3(0, 0, 0.19f), osg::Vec3(0, 0, 0.3f), 0.008f, 8, METAL);
    AddCylinder(model.parts, osg::Vec3(0, -0.15f, 0.1f), osg::Vec3(0, -0.78f, 0.1f), 0.013f, 10, METAL);
    AddBox(model.parts, osg::Vec3(-0.02f, -0.79f, 0.085f), osg::Vec3(0.015f, -0.73f, 0.115f), METAL);
    AddBox(model.body, osg::Vec3(-0.08f, -0.6f, 0.097f), osg::Vec3(0.08f, -0.55f, 0.103f), paint.tip);
    AddBox(model.body, osg::Vec3(-0.002f, -0.8f, 0.02f), osg::Vec3(0.002f, -0.74f, 0.2f), paint.tip);
    model.trimColour = paint.tip;
    for (float side : {-1.0f, 1.0f})
        AddBox(model.trim, osg::Vec3(side * 0.0755f - 0.002f, -0.08f, 0.04f), osg::Vec3(side * 0.0755f + 0.002f, 0.18f, 0.07f),
               paint.tip);
    // Skids.
    for (float side : {-1.0f, 1.0f})
    {
        const float x = side * 0.12f;
        AddCylinder(model.parts, osg::Vec3(x, -0.17f, -0.2f), osg::Vec3(x, 0.2f, -0.2f), 0.006f, 8, BLACK);
        AddCylinder(model.parts, osg::Vec3(x, 0.2f, -0.2f), osg::Vec3(x, 0.25f, -0.17f), 0.006f, 8, BLACK);
        AddStrut(model.parts, osg::Vec3(x, 0.12f, -0.2f), osg::Vec3(side * 0.05f, 0.12f, -0.02f), 0.005f, BLACK);
        AddStrut(model.parts, osg::Vec3(x, -0.1f, -0.2f), osg::Vec3(side * 0.05f, -0.1f, -0.0f), 0.005f, BLACK);
    }
    AddEllipsoid(canopy, osg::Vec3(0, 0.2f, 0.1f), osg::Vec3(0.07f, 0.13f, 0.08f), 14, TPaint{Rgb(1, 1, 1), Rgb(1, 1, 1)},
                 true);

    // Main rotor: the head turns the blades and the flybar with its paddles.
    TBlades rotor;
    rotor.hub = {0, 0, 0.3f};
    rotor.axis = {0, 0, 1};
    rotor.count = 2;
    rotor.radius = 1.34f / 2;
    rotor.chord = 0.055f;
    rotor.pitchDeg = 5;
    rotor.hubRadius = 0.035f;
    rotor.clockwise = true;   // the rotor always turns its joint forward
    rotor.colour = Rgb(0.92f, 0.92f, 0.88f);
    rotor.discColour = Rgb(0.5f, 0.5f, 0.5f, 0.25f);
    osgSim::DOFTransform* head = AddBlades(rotor, "RotorHead", "RotorBlades", "RotorStubs", "RotorDisc", model.discs.get());
    CMesh headParts;
    AddBox(headParts, osg::Vec3(-0.02f, -0.04f, 0.29f), osg::Vec3(0.02f, 0.04f, 0.315f), BLACK);
    AddCylinder(headParts, osg::Vec3(-0.2f, 0, 0.325f), osg::Vec3(0.2f, 0, 0.325f), 0.0025f, 6, METAL);
    for (float side : {-1.0f, 1.0f})
        AddBox(headParts, osg::Vec3(side * 0.2f - (side > 0 ? 0 : 0.06f), -0.025f, 0.322f),
               osg::Vec3(side * 0.2f + (side > 0 ? 0.06f : 0), 0.025f, 0.328f), BLACK);
    head->addChild(headParts.Make("HeadAndFlybar", Rgb(1, 1, 1), true, 40.0f));
    model.joints->addChild(head);

    // Tail rotor on the left of the boom, its thrust to the left.
    TBlades tail;
    tail.hub = {-0.03f, -0.75f, 0.1f};
    tail.axis = {-1, 0, 0};
    tail.radius = 0.12f;
    tail.chord = 0.03f;
    tail.pitchDeg = 8;
    tail.hubRadius = 0.012f;
    tail.clockwise = true;
    tail.colour = Rgb(0.1f, 0.1f, 0.1f);
    tail.discColour = Rgb(0.3f, 0.3f, 0.3f, 0.25f);
    model.joints->addChild(
        AddBlades(tail, "TailRotorHub", "TailRotorBlades", "TailRotorStubs", "TailRotorDisc", model.discs.get()));

    model.root->addChild(MakeTank(osg::Vec3(-0.03f, 0.0f, -0.075f), osg::Vec3(0.03f, 0.1f, -0.03f), Rgb(0.75f, 0.2f, 0.55f)));
    model.Finish(canopy, Rgb(0.08f, 0.1f, 0.16f), Rgb(0.6f, 0.75f, 0.88f));
    return model.root;
}

osg::ref_ptr<osg::Node> Quad450(CMesh& canopy)
{
    const osg::Vec4 front = Rgb(0.95f, 0.35f, 0.08f), rear = Rgb(0.14f, 0.14f, 0.16f);
    TWingPaint paint{{Rgb(0.93f, 0.93f, 0.9f), Rgb(0.18f, 0.18f, 0.22f)}, front, front};
    CModel model("Quad450", paint);
    // Frame plates and the battery slung beneath.
    AddBox(model.body, osg::Vec3(-0.06f, -0.075f, 0.024f), osg::Vec3(0.06f, 0.075f, 0.03f), paint.surface.top);
    AddBox(model.body, osg::Vec3(-0.055f, -0.07f, -0.012f), osg::Vec3(0.055f, 0.07f, -0.006f), paint.surface.bottom);
    AddBox(model.parts, osg::Vec3(-0.025f, -0.07f, -0.048f), osg::Vec3(0.025f, 0.07f, -0.012f), Rgb(0.15f, 0.3f, 0.7f));
    AddEllipsoid(model.body, osg::Vec3(0, 0.0f, 0.03f), osg::Vec3(0.045f, 0.06f, 0.03f), 12, paint.surface, true);
    // The nose of the dome in the front colour, so heading shows from above.
    AddCone(model.trim, osg::Vec3(0, 0.05f, 0.035f), osg::Vec3(0, 0.075f, 0.035f), 0.012f, 8, front);
    model.trimColour = front;
    const char* corner[4] = {"FL", "FR", "RR", "RL"};
    const float xs[4] = {-0.16f, 0.16f, 0.16f, -0.16f}, ys[4] = {0.16f, 0.16f, -0.16f, -0.16f};
    const bool clockwise[4] = {false, true, false, true};
    for (int i = 0; i < 4; i++)
    {
        const osg::Vec4& arm = ys[i] > 0 ? front : rear;
        const osg::Vec3 motor(xs[i], ys[i], 0.0f);
        AddStrut(model.parts, osg::Vec3(xs[i] * 0.2f, ys[i] * 0.2f, 0.012f), osg::Vec3(xs[i], ys[i], 0.012f), 0.008f, arm);
        AddCylinder(model.parts, motor, motor + osg::Vec3(0, 0, 0.04f), 0.014f, 12, METAL);
        // Landing legs under the arms.
        AddStrut(model.parts, osg::Vec3(xs[i] * 0.62f, ys[i] * 0.62f, -0.006f), osg::Vec3(xs[i] * 0.75f, ys[i] * 0.75f, -0.11f),
                 0.004f, rear);
        AddBox(model.parts, osg::Vec3(xs[i] * 0.75f - 0.01f, ys[i] * 0.75f - 0.01f, -0.115f),
               osg::Vec3(xs[i] * 0.75f + 0.01f, ys[i] * 0.75f + 0.01f, -0.105f), rear);
        TBlades prop;
        prop.hub = {xs[i], ys[i], 0.05f};
        prop.axis = {0, 0, 1};
        prop.radius = InchesToMetres(10) / 2;
        prop.chord = 0.075f * InchesToMetres(10);
        prop.pitchDeg = PropPitchDeg(10, 4.5f);
        prop.hubRadius = 0.012f;
        prop.clockwise = clockwise[i];
        prop.colour = ys[i] > 0 ? front : Rgb(0.2f, 0.2f, 0.2f);
        prop.discColour = Rgb(prop.colour.x(), prop.colour.y(), prop.colour.z(), 0.25f);
        const std::string base = std::string("Prop") + corner[i];
        model.joints->addChild(AddBlades(prop, base + "Hub", base + "Blades", base + "Stubs", base + "Disc", model.discs.get()));
    }
    // Camera gimbal: pan about the vertical, tilt about the lateral axis, roll about the
    // forward axis, nested in the order the camera combines them. Pan to the right and tilt
    // upward are the positive turns; the roll joint turns as the camera's own rotation does.
    const osg::Vec3 gimbal(0, 0.08f, -0.06f);
    osgSim::DOFTransform* pan = MakeJoint("GimbalPan", osg::Vec3(0, 0.08f, -0.012f), osg::Vec3(0, 0, -1));
    osgSim::DOFTransform* tilt = MakeJoint("GimbalTilt", gimbal, osg::Vec3(1, 0, 0));
    osgSim::DOFTransform* roll = MakeJoint("GimbalRoll", gimbal, osg::Vec3(0, -1, 0));
    CMesh yoke;
    AddStrut(yoke, osg::Vec3(0, 0.08f, -0.012f), osg::Vec3(0, 0.08f, -0.035f), 0.004f, BLACK);
    AddBox(yoke, osg::Vec3(-0.03f, 0.075f, -0.04f), osg::Vec3(0.03f, 0.085f, -0.035f), BLACK);
    for (float side : {-1.0f, 1.0f})
        AddBox(yoke, osg::Vec3(side * 0.03f - 0.003f, 0.075f, -0.065f), osg::Vec3(side * 0.03f + 0.003f, 0.085f, -0.035f), BLACK);
    pan->addChild(yoke.Make("GimbalYoke", Rgb(1, 1, 1)));
    CMesh camera;
    AddBox(camera, osg::Vec3(-0.022f, 0.06f, -0.075f), osg::Vec3(0.022f, 0.1f, -0.045f), Rgb(0.25f, 0.25f, 0.28f));
    AddCylinder(camera, osg::Vec3(0, 0.1f, -0.06f), osg::Vec3(0, 0.112f, -0.06f), 0.011f, 12, BLACK);
    // The camera hides itself while it is the view.
    osgSim::MultiSwitch* body = MakeSwitch("CameraBody", true);
    body->addChild(camera.Make("Camera", Rgb(1, 1, 1), true, 60.0f));
    roll->addChild(body);
    tilt->addChild(roll);
    pan->addChild(tilt);
    model.joints->addChild(pan);
    model.Finish(canopy, Rgb(0, 0, 0), Rgb(0, 0, 0));
    return model.root;
}

osg::ref_ptr<osg::Node> SportJet(CMesh& canopy)
{
    TWingPaint paint{{Rgb(0.93f, 0.93f, 0.96f), Rgb(0.1f, 0.15f, 0.36f)}, Rgb(0.88f, 0.12f, 0.1f),
                     Rgb(0.98f, 0.75f, 0.1f)};
    CModel model("SportJet", paint);
    AddLoft(model.body,
            {{0.97f, 0.0f, 0.004f, 0.004f, 0.004f},
             {0.85f, 0.0f, 0.04f, 0.04f, 0.035f},
             {0.6f, 0.01f, 0.075f, 0.08f, 0.07f},
             {0.3f, 0.01f, 0.095f, 0.1f, 0.09f},
             {0.0f, 0.01f, 0.1f, 0.11f, 0.1f},
             {-0.4f, 0.02f, 0.09f, 0.1f, 0.085f},
             {-0.8f, 0.04f, 0.06f, 0.07f, 0.05f},
             {-1.1f, 0.05f, 0.04f, 0.045f, 0.035f}},
            2.4f, 16, paint.surface);
    AddCylinder(model.parts, osg::Vec3(0, -1.09f, 0.05f), osg::Vec3(0, -1.15f, 0.05f), 0.033f, 14, Rgb(0.3f, 0.3f, 0.32f));
    // Intakes on the flanks.
    for (float side : {-1.0f, 1.0f})
    {
        AddBox(model.body, osg::Vec3(side > 0 ? 0.085f : -0.13f, -0.3f, -0.03f), osg::Vec3(side > 0 ? 0.13f : -0.085f, 0.15f, 0.05f),
               paint.surface.top);
        AddBox(model.parts, osg::Vec3(side > 0 ? 0.09f : -0.125f, 0.15f, -0.025f),
               osg::Vec3(side > 0 ? 0.125f : -0.09f, 0.152f, 0.045f), BLACK);
    }
    TPanel wing = Panel({0, -0.2f, -0.02f}, 0.85f, 0.55f, 0.22f, 0.09f, 0.1f);
    wing.sweep = 25;
    wing.dihedral = 1;
    wing.segments = 2;
    Hinged(wing, 0, 0.2f, "FlapR", "FlapL");
    Hinged(wing, 1, 0.22f, "AileronR", "AileronL");
    model.Wing(wing);
    TPanel stab = Panel({0, -0.95f, 0.05f}, 0.38f, 0.3f, 0.12f, 0.07f, 0.15f);
    stab.sweep = 30;
    AllMoving(stab, "StabR", "StabL");
    model.Wing(stab);
    TPanel fin = Fin({0, -0.95f, 0.12f}, 0.3f, 0.35f, 0.12f, 0.07f, 0.15f);
    fin.sweep = 40;
    Hinged(fin, 0, 0.3f, "Rudder");
    model.Wing(fin);

    AddEllipsoid(canopy, osg::Vec3(0, 0.45f, 0.085f), osg::Vec3(0.06f, 0.22f, 0.085f), 16, TPaint{Rgb(1, 1, 1), Rgb(1, 1, 1)},
                 true);

    // Retractable gear: each leg folds backward about its pivot (positive angle swings the wheel
    // back and up); the nose leg steers. The "RetractGear" switch shows the legs while they are
    // out or moving.
    osgSim::MultiSwitch* gear = MakeSwitch("RetractGear", true);
    struct TLeg
    {
        const char* retract;
        const char* wheel;
        osg::Vec3 pivot, centre;
        float radius, width;
        bool steers;
    };
    const TLeg legs[3] = {{"NoseGearDof", "NoseWheel", {0, 0.55f, -0.07f}, {0, 0.55f, -0.24f}, 0.04f, 0.025f, true},
                          {"LeftGearDof", "LeftWheel", {-0.22f, -0.6f, -0.05f}, {-0.22f, -0.6f, -0.24f}, 0.05f, 0.03f, false},
                          {"RightGearDof", "RightWheel", {0.22f, -0.6f, -0.05f}, {0.22f, -0.6f, -0.24f}, 0.05f, 0.03f, false}};
    for (const TLeg& leg : legs)
    {
        osgSim::DOFTransform* retract = MakeJoint(leg.retract, leg.pivot, osg::Vec3(-1, 0, 0));
        osg::Group* carrier = retract;
        if (leg.steers)
        {
            osgSim::DOFTransform* steer = MakeSteering("NoseSteer", leg.pivot);
            retract->addChild(steer);
            carrier = steer;
        }
        CMesh strut;
        const float side = leg.width / 2 + 0.006f;
        AddCylinder(strut, leg.pivot, leg.centre + osg::Vec3(0, 0, leg.radius + 0.01f), 0.007f, 8, METAL);
        AddStrut(strut, leg.centre + osg::Vec3(-side, 0, leg.radius + 0.01f), leg.centre + osg::Vec3(side, 0, leg.radius + 0.01f),
                 0.004f, METAL);
        for (float s : {-1.0f, 1.0f})
            AddStrut(strut, leg.centre + osg::Vec3(s * side, 0, leg.radius + 0.01f), leg.centre + osg::Vec3(s * side, 0, 0), 0.004f,
                     METAL);
        carrier->addChild(strut.Make(std::string(leg.retract) + "Leg", Rgb(1, 1, 1), true, 60.0f));
        carrier->addChild(MakeWheel(leg.wheel, leg.centre, leg.radius, leg.width, METAL));
        gear->addChild(retract);
    }
    model.joints->addChild(gear);

    model.root->addChild(MakeTank(osg::Vec3(-0.04f, 0.08f, 0.095f), osg::Vec3(0.04f, 0.22f, 0.128f), Rgb(0.85f, 0.6f, 0.1f)));
    model.trimColour = paint.tip;
    AddBox(model.trim, osg::Vec3(-0.101f, 0.55f, -0.01f), osg::Vec3(0.101f, 0.62f, 0.03f), paint.tip);
    model.Finish(canopy, Rgb(0.1f, 0.08f, 0.04f), Rgb(0.6f, 0.75f, 0.88f));
    return model.root;
}

float ShadowExtent(osg::Node* model)
{
    osg::ComputeBoundsVisitor bounds;
    model->accept(bounds);
    const osg::BoundingBox& b = bounds.getBoundingBox();
    const float reach = std::max(std::max(std::fabs(b.xMin()), std::fabs(b.xMax())), std::max(std::fabs(b.yMin()), std::fabs(b.yMax())));
    // A margin for the soft edge; rounded so the model file holds the same figure.
    return std::ceil(reach * 2.0f * 1.06f * 20.0f) / 20.0f;
}

bool WriteModel(osg::ref_ptr<osg::Node> (*make)(CMesh&), const std::string& name, const std::string& data)
{
    CMesh canopy;
    osg::ref_ptr<osg::Node> model = make(canopy);
    const std::string file = data + name + ".osgb";
    // Compressed: the reader inflates it, and Data/ stays small.
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options("Compressor=zlib");
    if (!osgDB::writeNodeFile(*model, file, options.get()))
    {
        std::fprintf(stderr, "modelgen: cannot write %s\n", file.c_str());
        return false;
    }
    const float extent = ShadowExtent(model.get());
    osg::ref_ptr<osg::Image> shadow = MakeShadowImage(model.get(), 128, extent);
    osg::ref_ptr<osg::Image> thumb = MakeThumbnail(model.get(), 128);
    const bool ok = osgDB::writeImageFile(*shadow, data + "Shadow_" + name + ".tga") &&
                    osgDB::writeImageFile(*thumb, data + name + ".png");
    if (!ok)
        std::fprintf(stderr, "modelgen: cannot write the pictures of %s\n", name.c_str());
    std::printf("wrote %s: %d triangles, SHADOW_SCALE %.2f\n", file.c_str(), CountTriangles(model.get()), extent);
    return ok;
}
// ---------------------------------------------------------------- the set-up screen's previews
// Small, plain models seen from behind: only what moves with the sticks needs to be clear.

// A high-wing four-seater: the ailerons, elevator and rudder turn on joints named "LAileron",
// "RAileron", "Elev" and "Rudder" about their hinge lines.
osg::ref_ptr<osg::Node> Cessna182Preview()
{
    const osg::Vec4 white = Rgb(0.94f, 0.94f, 0.92f), stripe = Rgb(0.75f, 0.12f, 0.1f), glass = Rgb(0.35f, 0.5f, 0.65f);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->setName("Cessna182");
    CMesh body;
    TPaint paint{white, Rgb(0.8f, 0.8f, 0.78f)};
    AddEllipsoid(body, osg::Vec3(0, 0.1f, 0.0f), osg::Vec3(0.16f, 0.62f, 0.18f), 16, paint);
    AddBox(body, osg::Vec3(-0.04f, -1.2f, -0.05f), osg::Vec3(0.04f, -0.4f, 0.08f), white);
    AddBox(body, osg::Vec3(-0.13f, 0.05f, 0.1f), osg::Vec3(0.13f, 0.35f, 0.2f), glass);
    AddCone(body, osg::Vec3(0, 0.66f, 0), osg::Vec3(0, 0.78f, 0), 0.06f, 12, BLACK);
    // The high wing on its struts, the fixed parts of the tail.
    AddBox(body, osg::Vec3(-1.8f, -0.05f, 0.2f), osg::Vec3(1.8f, 0.28f, 0.24f), white);
    AddBox(body, osg::Vec3(-1.8f, 0.2f, 0.2f), osg::Vec3(1.8f, 0.28f, 0.245f), stripe);
    for (float side : {-1.0f, 1.0f})
    {
        AddStrut(body, osg::Vec3(side * 0.15f, 0.1f, -0.1f), osg::Vec3(side * 0.9f, 0.12f, 0.2f), 0.012f, white);
        AddWheel(body, osg::Vec3(side * 0.4f, 0.05f, -0.38f), 0.09f, 0.06f, TYRE, white);
        AddStrut(body, osg::Vec3(side * 0.12f, 0.05f, -0.12f), osg::Vec3(side * 0.4f, 0.05f, -0.36f), 0.01f, METAL);
    }
    AddWheel(body, osg::Vec3(0, 0.62f, -0.38f), 0.08f, 0.05f, TYRE, white);
    AddStrut(body, osg::Vec3(0, 0.62f, -0.15f), osg::Vec3(0, 0.62f, -0.36f), 0.01f, METAL);
    AddBox(body, osg::Vec3(-0.65f, -1.2f, 0.02f), osg::Vec3(0.65f, -1.0f, 0.05f), white);
    AddBox(body, osg::Vec3(-0.02f, -1.25f, 0.05f), osg::Vec3(0.02f, -1.05f, 0.45f), white);
    root->addChild(body.Make("Fuselage", Rgb(1, 1, 1)));

    auto surface = [&](const char* name, const osg::Vec3& hingeA, const osg::Vec3& hingeB, const osg::Vec3& lo,
                       const osg::Vec3& hi, const osg::Vec4& colour) {
        osgSim::DOFTransform* joint = MakeJoint(name, hingeA, hingeB - hingeA);
        CMesh m;
        AddBox(m, lo, hi, colour);
        joint->addChild(m.Make(std::string(name) + "Surface", Rgb(1, 1, 1)));
        root->addChild(joint);
    };
    surface("LAileron", osg::Vec3(-1.75f, -0.05f, 0.22f), osg::Vec3(-1.0f, -0.05f, 0.22f), osg::Vec3(-1.75f, -0.2f, 0.205f),
            osg::Vec3(-1.0f, -0.05f, 0.235f), stripe);
    surface("RAileron", osg::Vec3(1.0f, -0.05f, 0.22f), osg::Vec3(1.75f, -0.05f, 0.22f), osg::Vec3(1.0f, -0.2f, 0.205f),
            osg::Vec3(1.75f, -0.05f, 0.235f), stripe);
    surface("Elev", osg::Vec3(-0.65f, -1.2f, 0.035f), osg::Vec3(0.65f, -1.2f, 0.035f), osg::Vec3(-0.65f, -1.4f, 0.022f),
            osg::Vec3(0.65f, -1.2f, 0.048f), stripe);
    surface("Rudder", osg::Vec3(0, -1.25f, 0.05f), osg::Vec3(0, -1.25f, 0.45f), osg::Vec3(-0.018f, -1.45f, 0.05f),
            osg::Vec3(0.018f, -1.25f, 0.45f), stripe);
    // Drawn only when the screen asks for a clearer outline.
    osgSim::MultiSwitch* enhance = MakeSwitch("Enhance", false);
    CMesh tips;
    for (float side : {-1.0f, 1.0f})
        AddBox(tips, osg::Vec3(side * 1.8f - 0.03f, -0.05f, 0.19f), osg::Vec3(side * 1.8f + 0.03f, 0.28f, 0.25f), stripe);
    enhance->addChild(tips.Make("EnhanceTips", Rgb(1, 1, 1)));
    root->addChild(enhance);
    return root;
}

// A GPS quadcopter: the motors spin on "M1-DOF" to "M4-DOF"; the switches of the arm lights
// ("SW:Arm n:Red", "SW:Arm n:*Black", "SW:Arm n:White"), the fast-prop discs ("Mn-Fast") and
// the GPS mast ("SW:GPS:*Option 1") are set by the screen.
osg::ref_ptr<osg::Node> TbsDiscoveryPreview()
{
    const osg::Vec4 frame = Rgb(0.15f, 0.15f, 0.17f), top = Rgb(0.85f, 0.85f, 0.88f);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->setName("TBS-DiscoveryPRO");
    CMesh body;
    AddBox(body, osg::Vec3(-0.09f, -0.11f, -0.02f), osg::Vec3(0.09f, 0.11f, 0.0f), frame);
    AddBox(body, osg::Vec3(-0.07f, -0.09f, 0.0f), osg::Vec3(0.07f, 0.09f, 0.04f), top);
    AddBox(body, osg::Vec3(-0.03f, -0.08f, -0.06f), osg::Vec3(0.03f, 0.08f, -0.02f), Rgb(0.2f, 0.3f, 0.7f));
    root->addChild(body.Make("Frame", Rgb(1, 1, 1)));
    osgSim::MultiSwitch* gps = MakeSwitch("SW:GPS:*Option 1", false);
    CMesh mast;
    AddCylinder(mast, osg::Vec3(0, -0.05f, 0.04f), osg::Vec3(0, -0.05f, 0.14f), 0.004f, 8, frame);
    AddCylinder(mast, osg::Vec3(0, -0.05f, 0.14f), osg::Vec3(0, -0.05f, 0.15f), 0.025f, 16, top);
    gps->addChild(mast.Make("GpsMast", Rgb(1, 1, 1)));
    root->addChild(gps);
    const float xs[4] = {0.2f, -0.2f, -0.2f, 0.2f}, ys[4] = {0.2f, 0.2f, -0.2f, -0.2f};
    for (int i = 0; i < 4; i++)
    {
        const std::string n = std::to_string(i + 1);
        const osg::Vec3 motor(xs[i], ys[i], 0.0f);
        CMesh arm;
        AddStrut(arm, osg::Vec3(xs[i] * 0.3f, ys[i] * 0.3f, -0.01f), motor + osg::Vec3(0, 0, -0.01f), 0.01f, frame);
        AddCylinder(arm, motor, motor + osg::Vec3(0, 0, 0.03f), 0.016f, 12, METAL);
        root->addChild(arm.Make("Arm" + n, Rgb(1, 1, 1)));
        // The arm's lamp in three colours; the screen lights red and black.
        const char* lamps[3] = {"Red", "*Black", "White"};
        const osg::Vec4 colours[3] = {Rgb(0.95f, 0.1f, 0.1f), BLACK, Rgb(1, 1, 1)};
        for (int k = 0; k < 3; k++)
        {
            osgSim::MultiSwitch* s = MakeSwitch("SW:Arm " + n + ":" + lamps[k], false);
            CMesh lamp;
            AddBox(lamp, motor + osg::Vec3(-0.012f, -0.012f, -0.03f) + osg::Vec3(0, 0, -0.004f * k),
                   motor + osg::Vec3(0.012f, 0.012f, -0.012f), colours[k]);
            s->addChild(lamp.Make("Lamp" + n + lamps[k], Rgb(1, 1, 1)));
            root->addChild(s);
        }
        osgSim::DOFTransform* spin = MakeJoint("M" + n + "-DOF", motor, osg::Vec3(0, 0, 1));
        CMesh prop;
        AddBox(prop, motor + osg::Vec3(-0.12f, -0.012f, 0.032f), motor + osg::Vec3(0.12f, 0.012f, 0.038f),
               i < 2 ? Rgb(0.95f, 0.45f, 0.1f) : BLACK);
        spin->addChild(prop.Make("Prop" + n, Rgb(1, 1, 1)));
        osgSim::MultiSwitch* fast = MakeSwitch("M" + n + "-Fast", false);
        CMesh disc;
        AddDisc(disc, motor + osg::Vec3(0, 0, 0.035f), osg::Vec3(0, 0, 1), 0.02f, 0.12f, 24, Rgb(0.6f, 0.6f, 0.6f, 0.25f));
        fast->addChild(disc.Make("Disc" + n, Rgb(1, 1, 1, 0.25f)));
        spin->addChild(fast);
        root->addChild(spin);
    }
    return root;
}

// The control overview's indicator: the trainer's object, with its control-surface joints and
// its "Enhance" switch, at 100 times its size (the lesson scales it by 0.01). The scale sits in
// one transform above the trainer, so the joints keep their own pivots and axes.
osg::ref_ptr<osg::Node> Zidavoz40A()
{
    CMesh canopy;
    osg::ref_ptr<osg::MatrixTransform> big = new osg::MatrixTransform(osg::Matrix::scale(100.0, 100.0, 100.0));
    big->setName("Zidavoz40A");
    // Shown at other scales than 1 the normals are scaled too: light them as unit vectors.
    big->getOrCreateStateSet()->setMode(GL_NORMALIZE, osg::StateAttribute::ON);
    big->addChild(Trainer40(canopy));
    return big;
}

bool WritePreview(osg::ref_ptr<osg::Node> (*make)(), const std::string& file, const std::string& data,
                  bool compressed = false)
{
    osg::ref_ptr<osg::Node> model = make();
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options(compressed ? "compressed" : "");
    if (!osgDB::writeNodeFile(*model, data + file, options.get()))
    {
        std::fprintf(stderr, "modelgen: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("wrote %s: %d triangles\n", file.c_str(), CountTriangles(model.get()));
    return true;
}
}

int main(int argc, char** argv)
{
    const std::string data = (argc > 1 ? std::string(argv[1]) + "/" : std::string("./")) + "Data/";
    bool ok = true;
    ok &= WriteModel(Trainer40, "Trainer40", data);
    ok &= WriteModel(ParkFlyer, "ParkFlyer", data);
    ok &= WriteModel(Glider2m, "Glider2m", data);
    ok &= WriteModel(Heli50, "Heli50", data);
    ok &= WriteModel(Quad450, "Quad450", data);
    ok &= WriteModel(SportJet, "SportJet", data);
    ok &= WritePreview(Cessna182Preview, "Cessna182.ive", data);
    ok &= WritePreview(TbsDiscoveryPreview, "TBS-DiscoveryPRO.ive", data);
    ok &= WritePreview(Zidavoz40A, "Zidavoz40A.ive", data, true);
    return ok ? 0 : 1;
}
