// The model converter run as its own process on real files: scenes in and out through the
// library's readers, the report it prints, its exit code, and what it leaves on disk when the
// input is damaged. Its naming and printing rules are checked directly as a table.
#include "../common/TestSupport.h"
// The converter is a program of its own; its small pure part is compiled into this test.
#include "../../meshpack/MP_Names.cpp"

#include "platform/Plat_Process.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Texture2D>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>

#include <regex>
#include <set>

using testsupport::CEnvGuard;
using testsupport::CTempDir;

namespace
{
struct TRun
{
    int code = -1;
    std::string out;
};

TRun RunMeshpack(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{PLAT_ExeDir() + "/DBGS/meshpack"};
    argv.insert(argv.end(), args.begin(), args.end());
    TRun run;
    EXPECT_TRUE(PLAT_SpawnCapture(argv, run.out, &run.code)) << "meshpack could not be started";
    return run;
}

// What a scene holds, counted the way the converter collects it (textures once each).
struct TSceneCount : osg::NodeVisitor
{
    TSceneCount() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    int geodes = 0, drawables = 0;
    std::set<osg::Texture*> textures;
    void Collect(osg::StateSet* ss)
    {
        if (!ss)
            return;
        for (unsigned int u = 0; u < ss->getTextureAttributeList().size(); ++u)
            if (auto* t = dynamic_cast<osg::Texture*>(ss->getTextureAttribute(u, osg::StateAttribute::TEXTURE)))
                textures.insert(t);
    }
    void apply(osg::Node& n) override
    {
        Collect(n.getStateSet());
        traverse(n);
    }
    void apply(osg::Geode& g) override
    {
        ++geodes;
        Collect(g.getStateSet());
        for (unsigned int i = 0; i < g.getNumDrawables(); ++i)
        {
            ++drawables;
            Collect(g.getDrawable(i)->getStateSet());
        }
        traverse(g);
    }
};

TSceneCount Count(osg::Node* node)
{
    TSceneCount c;
    if (node)
        node->accept(c);
    return c;
}

osg::ref_ptr<osg::Image> MakeImage(int w, int h, GLenum format, const std::string& fileName)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(w, h, 1, format, GL_UNSIGNED_BYTE);
    for (unsigned int i = 0; i < image->getTotalSizeInBytes(); ++i)
        image->data()[i] = static_cast<unsigned char>(i * 7);
    image->setFileName(fileName);
    return image;
}

osg::ref_ptr<osg::Geode> Quad(osg::StateSet* ss)
{
    osg::ref_ptr<osg::Geometry> geom = osg::createTexturedQuadGeometry(osg::Vec3(), osg::X_AXIS, osg::Y_AXIS);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geom);
    geode->setStateSet(ss);
    return geode;
}

// The terrain generator's mesh: two tiles, each with its own picture on unit 0 (clamped in S
// and T) and one detail texture shared on unit 1, in the text form, beside its pictures.
void WriteTerrainScene(const CTempDir& dir)
{
    osg::ref_ptr<osg::Texture2D> detail = new osg::Texture2D(MakeImage(64, 64, GL_RGB, "detail.png"));
    detail->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
    detail->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
    detail->setWrap(osg::Texture::WRAP_R, osg::Texture::REPEAT);
    ASSERT_TRUE(osgDB::writeImageFile(*detail->getImage(), dir / "detail.png"));
    osg::ref_ptr<osg::Group> root = new osg::Group;
    for (int i = 0; i < 2; ++i)
    {
        const std::string name = "tile" + std::to_string(i) + ".png";
        osg::ref_ptr<osg::Image> picture = MakeImage(512, 256, GL_RGB, name);
        ASSERT_TRUE(osgDB::writeImageFile(*picture, dir / name));
        osg::ref_ptr<osg::Texture2D> tile = new osg::Texture2D(picture);
        tile->setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP);
        tile->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP);
        tile->setWrap(osg::Texture::WRAP_R, osg::Texture::REPEAT);
        osg::ref_ptr<osg::StateSet> ss = new osg::StateSet;
        ss->setTextureAttributeAndModes(0, tile);
        ss->setTextureAttributeAndModes(1, detail);
        root->addChild(Quad(ss));
    }
    ASSERT_TRUE(osgDB::writeNodeFile(*root, dir / "mesh.osg"));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);)
        lines.push_back(line);
    return lines;
}
}   // namespace

TEST(MeshpackNames, OutputNameRule)
{
    const struct
    {
        const char* input;
        const char* format;
        const char* output;
    } cases[] = {
        {"runway.3ds", "ive", "runway.ive"},
        {"x.3ds", "osg", "x.osg"},
        {"model.jpeg", "ive", "model.ive"},
        {"abc", "ive", "abc.ive"},
        {"site.v2/mesh", "ive", "site.v2/mesh.ive"},
        {"site.v2/mesh.osg", "IVE", "site.v2/mesh.IVE"},
        {"/tmp/a.b/c.osgt", "osgb", "/tmp/a.b/c.osgb"},
        {"mesh.ive", "ive", "mesh.ive"},   // equal to the input: the program refuses it
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeshpackOutputPath(c.input, c.format), c.output) << c.input << " + " << c.format;
}

TEST(MeshpackNames, FormatWordsAndTextureLine)
{
    const struct
    {
        const char* word;
        int mode;
    } words[] = {{"IMAGE", 0}, {"USER", 1}, {"ARB", 2}, {"DXT1", 3}, {"DXT3", 4}, {"DXT5", 5}};
    for (const auto& w : words)
    {
        ASSERT_NE(MeshpackFindMode(w.word), nullptr) << w.word;
        EXPECT_EQ(MeshpackFindMode(w.word)->mode, w.mode) << w.word;
        EXPECT_EQ(std::strlen(MeshpackModeName(w.mode)), 5u) << w.word;
    }
    EXPECT_EQ(MeshpackFindMode("dxt5"), nullptr);
    EXPECT_EQ(MeshpackFindMode(""), nullptr);

    const bool st[3] = {true, true, false}, none[3] = {false, false, false};
    EXPECT_EQ(MeshpackTextureLine(512, 256, 512, 256, 24, 0x1907, 5, st, "C:\\terrain\\tile0.png"),
              "512x256 -> 512x256  24bps GL_RGB DXT5  CL(ST ) tile0.png");
    EXPECT_EQ(MeshpackTextureLine(4, 2, 4, 2, 32, 0x80E1, 1, none, "a/b/c.tga"),
              "4x2 -> 4x2  32bps Pixel Format Unknown USER  CL(   ) c.tga");
    EXPECT_EQ(MeshpackTextureLine(1, 1, 1, 1, 8, 0x1909, 9, none, "lum"), "1x1 -> 1x1  8bps GL_LUMINANCE Format? CL(   ) lum");
    EXPECT_EQ(MeshpackBaseName("dir/"), "dir/");

    // Text scenes are refused when their braces do not close (their readers keep what came
    // before the cut).
    EXPECT_TRUE(MeshpackBracesClose("Group {\n name \"a { \\\" b\"\n Geode { }\n}\n"));
    EXPECT_FALSE(MeshpackBracesClose("Group {\n Geode {\n}\n"));
    EXPECT_FALSE(MeshpackBracesClose("} {"));
    EXPECT_FALSE(MeshpackBracesClose("Group { name \"open }"));
    // Nor when they hold control characters: the reader spun for ever on a NUL in an index list
    // (found by the fuzz target).
    EXPECT_TRUE(MeshpackBracesClose("Group {\r\n\tGeode { }\n}\n"));
    EXPECT_FALSE(MeshpackBracesClose(std::string("Group {\n 0 1 \0\0 2\n}\n", 20)));
    EXPECT_FALSE(MeshpackBracesClose("Group {\x01}"));
    // Lists of indices hold whole numbers only: the reader spun for ever on any other word there.
    const struct
    {
        const char* text;
        const char* bad;   // null: accepted
    } lists[] = {
        {"Geometry { PrimitiveSets 1 { DrawElementsUShort TRIANGLES 3 { 0 1 2 } } }", nullptr},
        {"DrawElementsUInt TRIANGLES 3 {0 0x1F 2}", nullptr},
        {"DrawArrayLengths TRIANGLES 0 1 { 3 } VertexArray Vec3Array 1 { 0.5 ? 1e3 }", nullptr},
        {"name \"DrawElementsUShort\" Vec3Array 1 { 0.5 0 0 }", nullptr},
        {"DrawElementsUShort TRIANGLES 3 { 0 ? 2 }", "?"},
        {"DrawElementsUByte TRIANGLES 3 {\n 0 1 x\n}", "x"},
        {"DrawElementsUInt TRIANGLES 3 { 0 1.5 2 }", "1.5"},
        {"DrawElementsUShort TRIANGLES 3 { 0 \"a\" 2 }", "\"a\""},
        {"DrawElementsUShort TRIANGLES 3 { 0 -1 2 }", "-1"},
        {"DrawArrayLengths TRIANGLES 0 1 { 0x }", "0x"},
        {"DrawElementsUShort TRIANGLES 3 { 0 { 1 } }", "{"},
        // The reader takes a word that begins with the name for it (found by the fuzz target).
        {"DrawElementsUShort$ TRIANGLES 3 {\n 0 1 2osg::ElementBufferObjec\n }", "2osg::ElementBufferObjec"},
    };
    for (const auto& l : lists)
    {
        std::string bad;
        EXPECT_EQ(MeshpackIndexListsNumeric(l.text, &bad), l.bad == nullptr) << l.text;
        EXPECT_EQ(bad, l.bad ? l.bad : "") << l.text;
    }
    // Nor may an object be used inside itself: the reader crashed on the loop (found by the fuzz
    // target). Used beside itself, or named again once closed, it is no loop.
    const struct
    {
        const char* text;
        const char* id;   // null: accepted
    } loops[] = {
        {"Group { UniqueID G1 num_children 1 Geode { } } Use G1", nullptr},
        {"Group { num_children 2 Geode { UniqueID G1 } Geode { UniqueID G1 } }", nullptr},
        {"Group { UniqueID G1 num_children 1 Group { Use G1 } }", "G1"},
        {"Group { UniqueID Group_0 num_children 1 Geode { UniqueID Group_0 } }", "Group_0"},
        {"Group { UniqueID G1 name \"Use G1\" }", nullptr},
    };
    for (const auto& l : loops)
    {
        std::string id;
        EXPECT_EQ(MeshpackNoObjectInsideItself(l.text, &id), l.id == nullptr) << l.text;
        EXPECT_EQ(id, l.id ? l.id : "") << l.text;
    }
    EXPECT_TRUE(MeshpackTextScene("a/b.OSGT"));
    EXPECT_FALSE(MeshpackTextScene("a.osg/b.osgb"));
}

TEST(Meshpack, UsageAndFormatModeErrors)
{
    CTempDir dir;
    WriteTerrainScene(dir);
    const std::string usage = "Este programa convierte un fichero 3D a formato OSG o IVE\n"
                              "Convert.exe  fichero  [formato_salida]  [FormatMode]\n"
                              " formato_salida = [ive | osg]\n"
                              " FormatMode     = [ARB | DXT1 | DXT3 | DXT5 | USER]\n"
                              "ejemplo Convert.exe runway.3ds ive DXT3\n";
    TRun none = RunMeshpack({});
    EXPECT_NE(none.code, 0);
    EXPECT_EQ(none.out, usage);

    TRun lower = RunMeshpack({dir / "mesh.osg", "ive", "dxt5"});
    EXPECT_NE(lower.code, 0);
    EXPECT_EQ(lower.out, usage + "\nERROR parametro incorrecto FormatMode <dxt5>\n");
    EXPECT_FALSE(dir.Has("mesh.ive"));

    // Without the word the mode is USER and nothing is announced.
    TRun plain = RunMeshpack({dir / "mesh.osg"});
    EXPECT_EQ(plain.code, 0) << plain.out;
    EXPECT_EQ(plain.out.rfind("Loading <", 0), 0u) << plain.out;
    EXPECT_EQ(plain.out.find("Texture Format"), std::string::npos);
    EXPECT_NE(plain.out.find(" USER  CL(ST ) tile0.png"), std::string::npos) << plain.out;
    EXPECT_TRUE(dir.Has("mesh.ive"));

    // A result equal to the input is refused, and the input stays as it was.
    const std::string before = dir.Read("mesh.ive");
    TRun same = RunMeshpack({dir / "mesh.ive", "ive", "DXT1"});
    EXPECT_NE(same.code, 0);
    EXPECT_NE(same.out.find("Output would overwrite the input"), std::string::npos) << same.out;
    EXPECT_EQ(dir.Read("mesh.ive"), before);
}

// The generator's call, with and without a display: the report, one line per distinct
// texture, the clamp wraps turned to CLAMP_TO_EDGE and the mode stored with each texture.
class MeshpackDisplay : public ::testing::TestWithParam<bool>
{
};

TEST_P(MeshpackDisplay, TerrainMeshToIveDxt5)
{
    CEnvGuard env;
    if (!GetParam())
        env.Set("DISPLAY", nullptr);
    CTempDir dir;
    WriteTerrainScene(dir);
    TRun run = RunMeshpack({dir / "mesh.osg", "ive", "DXT5"});
    ASSERT_EQ(run.code, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    EXPECT_EQ(lines[0], "Texture Format DXT5");
    EXPECT_EQ(lines[1], "Loading <" + dir / "mesh.osg" + ">");
    EXPECT_EQ(lines[2].rfind("Realized window", 0), 0u);
    std::multiset<std::string> textureLines;
    for (int i = 2; i <= 4; ++i)
        textureLines.insert(i == 2 ? lines[i].substr(std::strlen("Realized window")) : lines[i]);
    EXPECT_EQ(textureLines, (std::multiset<std::string>{"512x256 -> 512x256  24bps GL_RGB DXT5  CL(ST ) tile0.png",
                                                        "512x256 -> 512x256  24bps GL_RGB DXT5  CL(ST ) tile1.png",
                                                        "64x64 -> 64x64  24bps GL_RGB DXT5  CL(   ) detail.png"}));
    EXPECT_EQ(lines[5], "Saving <" + dir / "mesh.ive" + ">");

    osg::ref_ptr<osg::Node> back = osgDB::readNodeFile(dir / "mesh.ive");
    TSceneCount c = Count(back.get());
    ASSERT_EQ(c.textures.size(), 3u);
    for (osg::Texture* t : c.textures)
    {
        EXPECT_EQ(t->getInternalFormatMode(), osg::Texture::USE_S3TC_DXT5_COMPRESSION);
        EXPECT_NE(t->getWrap(osg::Texture::WRAP_S), osg::Texture::CLAMP);
        EXPECT_NE(t->getWrap(osg::Texture::WRAP_T), osg::Texture::CLAMP);
    }
    // The tiles' wraps now read CLAMP_TO_EDGE.
    int clampedToEdge = 0;
    for (osg::Texture* t : c.textures)
        clampedToEdge += t->getWrap(osg::Texture::WRAP_S) == osg::Texture::CLAMP_TO_EDGE;
    EXPECT_EQ(clampedToEdge, 2);
    // Nothing but the output is left beside the input.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.path().filename().string()[0] == '.';
    EXPECT_EQ(files, 0) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDisplay, MeshpackDisplay, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Xvfb" : "NoDisplay"; });

TEST(Meshpack, ShippedModelToIveAndOsg)
{
    CTempDir dir;
    for (const char* name : {"Trainer40.osgb", "Trainer40.png"})
        std::filesystem::copy_file(std::string(KORVANE_DATA_DIR) + name, dir / name);
    osg::ref_ptr<osg::Node> source = osgDB::readNodeFile(dir / "Trainer40.osgb");
    ASSERT_TRUE(source.valid());
    const TSceneCount want = Count(source.get());
    ASSERT_GT(want.geodes, 0);

    for (const char* format : {"ive", "osg"})
    {
        TRun run = RunMeshpack({dir / "Trainer40.osgb", format, "DXT3"});
        ASSERT_EQ(run.code, 0) << run.out;
        osg::ref_ptr<osg::Node> back = osgDB::readNodeFile(dir / (std::string("Trainer40.") + format));
        ASSERT_TRUE(back.valid()) << format;
        const TSceneCount got = Count(back.get());
        EXPECT_EQ(got.geodes, want.geodes) << format;
        EXPECT_EQ(got.drawables, want.drawables) << format;
        EXPECT_EQ(got.textures.size(), want.textures.size()) << format;
        for (osg::Texture* t : got.textures)
            EXPECT_EQ(t->getInternalFormatMode(), osg::Texture::USE_S3TC_DXT3_COMPRESSION) << format;
    }
}

TEST(Meshpack, ObjWithMaterialAndPictureToOsgb)
{
    CTempDir dir;
    ASSERT_TRUE(osgDB::writeImageFile(*MakeImage(32, 16, GL_RGB, "wood.png"), dir / "wood.png"));
    dir.Write("crate.mtl", "newmtl wood\nKd 1 1 1\nmap_Kd wood.png\n");
    dir.Write("crate.obj", "mtllib crate.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                           "usemtl wood\nf 1/1 2/2 3/3\n");
    TRun run = RunMeshpack({dir / "crate.obj", "osgb", "DXT1"});
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("32x16 -> 32x16  24bps GL_RGB DXT1  CL(   ) wood.png"), std::string::npos) << run.out;
    osg::ref_ptr<osg::Node> back = osgDB::readNodeFile(dir / "crate.osgb");
    TSceneCount c = Count(back.get());
    ASSERT_EQ(c.textures.size(), 1u);
    EXPECT_EQ((*c.textures.begin())->getInternalFormatMode(), osg::Texture::USE_S3TC_DXT1_COMPRESSION);
}

TEST(Meshpack, UserModeSetsEightBitFormatsOnRgbAndRgbaOnly)
{
    CTempDir dir;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    const GLenum formats[3] = {GL_RGB, GL_RGBA, GL_LUMINANCE};
    for (GLenum f : formats)
    {
        osg::ref_ptr<osg::StateSet> ss = new osg::StateSet;
        ss->setTextureAttributeAndModes(0, new osg::Texture2D(MakeImage(8, 8, f, "")));
        ss->setName(std::to_string(f));
        root->addChild(Quad(ss));
    }
    ASSERT_TRUE(osgDB::writeNodeFile(*root, dir / "pictures.osgb"));
    TRun run = RunMeshpack({dir / "pictures.osgb", "osgt", "USER"});
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("GL_LUMINANCE USER "), std::string::npos) << run.out;

    osg::ref_ptr<osg::Node> back = osgDB::readNodeFile(dir / "pictures.osgt");
    ASSERT_TRUE(back.valid());
    osg::Group* group = back->asGroup();
    ASSERT_TRUE(group && group->getNumChildren() == 3);
    const GLint want[3] = {0x8051, 0x8058, 0};   // GL_RGB8, GL_RGBA8, untouched
    for (unsigned int i = 0; i < 3; ++i)
    {
        osg::StateSet* ss = group->getChild(i)->getStateSet();
        ASSERT_TRUE(ss);
        auto* t = dynamic_cast<osg::Texture*>(ss->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
        ASSERT_TRUE(t);
        if (want[i])
        {
            EXPECT_EQ(t->getInternalFormatMode(), osg::Texture::USE_USER_DEFINED_FORMAT) << ss->getName();
            EXPECT_EQ(t->getInternalFormat(), want[i]) << ss->getName();
        }
        else
        {
            EXPECT_EQ(t->getInternalFormatMode(), osg::Texture::USE_IMAGE_DATA_FORMAT) << ss->getName();
        }
    }
}

// Damaged inputs: each prints its message, fails, and leaves an older output as it was.
TEST(Meshpack, DamagedInputsFailAndKeepTheOlderOutput)
{
    CTempDir dir;
    WriteTerrainScene(dir);
    const std::string model = std::string(KORVANE_DATA_DIR) + "Trainer40.osgb";
    osg::ref_ptr<osg::Node> trainer = osgDB::readNodeFile(model);
    ASSERT_TRUE(trainer.valid());
    ASSERT_TRUE(osgDB::writeNodeFile(*trainer, dir / "whole.ive"));
    ASSERT_TRUE(osgDB::writeNodeFile(*trainer, dir / "whole.3ds"));
    const std::string ive = dir.Read("whole.ive"), tds = dir.Read("whole.3ds");
    const std::string osgb = CTempDir::ReadFile(model);
    std::string noise;
    for (int i = 0; i < 4096; ++i)
        noise.push_back(static_cast<char>((i * 2654435761u) >> 13));
    std::filesystem::create_directory(dir / "folder.osg");

    const struct
    {
        const char* name;
        std::string bytes;   // written unless the case is the missing file or the folder
        const char* message;
    } cases[] = {
        {"missing.osg", "", "File not found <"},
        {"folder.osg", "", "Failed to read Node File <"},
        {"empty.osg", "", "Failed to read Node File <"},
        {"cut.ive", ive.substr(0, ive.size() / 3), "Failed to read Node File <"},
        {"cut.osgb", osgb.substr(0, osgb.size() / 2), "Failed to read Node File <"},
        // The 3-D Studio reader gives an empty scene for a file cut inside its first chunk.
        {"cut.3ds", tds.substr(0, 4), "Failed to read Node File <"},
        {"noise.osg", noise, "Failed to read Node File <"},
        {"unclosed.osg", "Group {\n  name \"a\"\n  Geode {\n", "Failed to read Node File <"},
        {"index.osg", "Geode {\n num_drawables 1\n Geometry {\n  PrimitiveSets 1\n  {\n   DrawElementsUShort TRIANGLES 3\n"
                      "   {\n    0 ? 2\n   }\n  }\n  VertexArray Vec3Array 3\n  {\n   0 0 0\n   1 0 0\n   0 1 0\n  }\n }\n}\n",
         "Failed to read Node File <"},
        {"loop.osg", "Group {\n num_children 1\n Group {\n  UniqueID G1\n  num_children 1\n  Group {\n   num_children 1\n"
                     "   Use G1\n  }\n }\n}\n",
         "Failed to read Node File <"},
    };
    for (const auto& c : cases)
    {
        const std::string name = c.name;
        if (name != "missing.osg" && name != "folder.osg")
            dir.Write(name, c.bytes);
        const std::string output = MeshpackOutputPath(dir / name, name == "cut.ive" ? "osgb" : "ive");
        std::ofstream(output) << "older output";
        TRun run = RunMeshpack({dir / name, name == "cut.ive" ? "osgb" : "ive", "DXT5"});
        EXPECT_NE(run.code, 0) << name << ": " << run.out;
        EXPECT_NE(run.out.find(c.message + (dir / name) + ">"), std::string::npos) << name << ": " << run.out;
        EXPECT_TRUE(CTempDir::ReadFile(output) == "older output") << name << ": the older output was replaced";
        std::filesystem::remove(output);
    }
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
}

// A writer that cannot write (no plug-in for the extension) is a failure with its message.
TEST(Meshpack, FailedWriteIsReported)
{
    CTempDir dir;
    WriteTerrainScene(dir);
    std::ofstream(dir / "mesh.nowriter") << "older output";
    TRun run = RunMeshpack({dir / "mesh.osg", "nowriter", "DXT5"});
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.out.find("Failed to write <" + dir / "mesh.nowriter" + ">"), std::string::npos) << run.out;
    EXPECT_EQ(dir.Read("mesh.nowriter"), "older output");
}

// Inputs that once crashed the converter or ran it out of stack or memory: each is refused with
// its own message and a failure code, and nothing is left under the output name.
TEST(Meshpack, ImpossibleReferencesAndCountsAreRefused)
{
    CTempDir dir;
    std::string tenPoints;
    for (int i = 0; i < 10; ++i)
        tenPoints += "v " + std::to_string(i) + " 0 0\n";
    const std::string oldForm = "#Ascii Scene \n#Version 78 \n#Generator OpenSceneGraph 3.0.1 \n\nosg::Geode {\n"
                                "  UniqueID 1 \n  Drawables 1 {\n    osg::Geometry {\n      UniqueID 2 \n"
                                "      PrimitiveSetList 1 {\n        DrawElementsUInt GL_TRIANGLES 2000000000 {\n"
                                "          0 1 2 \n        }\n      }\n      VertexData {\n"
                                "        Array TRUE ArrayID 3 Vec3Array 3 {\n          0 0 0 \n          1 0 0 \n"
                                "          0 1 0 \n        }\n        Indices FALSE \n        Binding BIND_PER_VERTEX \n"
                                "        Normalize 0 \n      }\n    }\n  }\n}\n";
    const struct
    {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"index.obj", tenPoints + "f 1 2 100000\n", "A face uses <100000>, which the file does not have"},
        {"self.osg", "Group {\n  num_children 1\n  ProxyNode {\n    FileNameList 1 {\n      self.osg\n    }\n"
                     "    num_children 0\n  }\n}\n",
         "The file <self.osg> is used inside itself"},
        {"count.osgt", oldForm, "A list announces <2000000000> entries, more than the file could hold"},
        // Found by the fuzz target: a name the reader knows no primitive set for.
        {"kind.osgt", std::regex_replace(oldForm, std::regex("DrawElementsUInt GL_TRIANGLES 2000000000"),
                                         "0DrawElementsUInt GL_TRIANGLES 3"),
         "A list of primitives holds <0DrawElementsUInt>, not a kind of primitive"},
    };
    for (const auto& c : cases)
    {
        dir.Write(c.name, c.bytes);
        TRun run = RunMeshpack({dir / c.name, "osgb"});
        EXPECT_NE(run.code, 0) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find("Failed to read Node File <" + (dir / c.name) + ">"), std::string::npos) << run.out;
        EXPECT_FALSE(std::filesystem::exists(MeshpackOutputPath(dir / c.name, "osgb"))) << c.name;
    }
}

// The .obj check takes what the form allows: references counted back from the end of the list
// so far, texture coordinates and normals each against their own count.
TEST(MeshpackNames, ObjReferencesFitTheirLists)
{
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    const struct
    {
        std::string text;
        bool fits;
    } cases[] = {
        {three + "f 1 2 3\n", true},
        {three + "f -3 -2 -1\n", true},
        {three + "f 1/1/1 2/1/1 3//1\n", true},
        {"f 1 2 3\n" + three, true},   // a positive reference may point further down
        {three + "f 1 2 4\n", false},
        {three + "f 0 1 2\n", false},
        {three + "f -4 -2 -1\n", false},
        {"f -1 -2 -3\n" + three, false},   // nothing given yet to count back from
        {three + "f 1/2 2/1 3/1\n", false},
        {three + "f 1//2 2//1 3//1\n", false},
        {three + "f 1 2 x\n", false},
        // Found by the fuzz target: the reader ends a line at a carriage return too, and passes
        // over a point given with two numbers.
        {"v 0 0 0\nv 1 0 0\nv 0 1\nv 2 2 2\rf 1 2 3\n", true},
        {"v 0 0 0\nv 1 0 0\nv 0 1\nf 1 2 3\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\rf 1 2 4\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeshpackObjIndicesFit(c.text), c.fits) << c.text;
}
