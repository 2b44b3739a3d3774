// meshpack: converts one 3-D scene file into another format through OpenSceneGraph and sets how
// its textures are to be stored on the graphics card (internal format or compression mode,
// GL_CLAMP wraps turned into GL_CLAMP_TO_EDGE). The terrain generator runs it as the last stage
// of a generation; everything it reports goes to standard output.
//
// It never re-encodes image data itself: it changes texture attributes and leaves storing them
// to the library's writer. The exit code is 0 only when the output file was written, and the
// output is written under a temporary name and renamed, so a failed or killed run never leaves
// a partial file under the output name nor destroys an older one.
#include "MP_Names.h"

#include <osg/GraphicsContext>
#include <osg/Geode>
#include <osg/Texture2D>
#include <osg/Texture3D>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#include <osgUtil/Optimizer>
#include <osgViewer/GraphicsWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <set>
#include <system_error>
#include <vector>
#include <exception>

namespace fs = std::filesystem;

// Registers the viewer library's windowing system, which makes the off-screen context.
USE_GRAPHICSWINDOW()

namespace
{
const GLenum GL_CLAMP_WRAP = 0x2900;          // GL_CLAMP: samples the border colour at the edge
const GLenum GL_CLAMP_TO_EDGE_WRAP = 0x812F;  // GL_CLAMP_TO_EDGE
const GLenum GL_RGB_FORMAT = 0x1907, GL_RGBA_FORMAT = 0x1908;
const GLint GL_RGB8_FORMAT = 0x8051, GL_RGBA8_FORMAT = 0x8058;

void PrintUsage()
{
    std::printf("Este programa convierte un fichero 3D a formato OSG o IVE\n"
                "Convert.exe  fichero  [formato_salida]  [FormatMode]\n"
                " formato_salida = [ive | osg]\n"
                " FormatMode     = [ARB | DXT1 | DXT3 | DXT5 | USER]\n"
                "ejemplo Convert.exe runway.3ds ive DXT3\n");
}

// A 1 x 1 off-screen context that lives for the texture pass; nothing is drawn in it. Without a
// display none is made and the pass runs all the same: the converter never needs one.
class GraphicsContext
{
public:
    GraphicsContext()
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
        traits->readDISPLAY();
        traits->x = 0;
        traits->y = 0;
        traits->width = 1;
        traits->height = 1;
        traits->windowDecoration = false;
        traits->doubleBuffer = false;
        traits->pbuffer = true;
        m_context = osg::GraphicsContext::createGraphicsContext(traits.get());
        if (m_context.valid())
            m_context->realize();
    }
    virtual ~GraphicsContext()
    {
        if (m_context.valid())
            m_context->close();
    }

private:
    osg::ref_ptr<osg::GraphicsContext> m_context;
};

// Collects every texture of the scene once (a texture shared by several state sets is treated
// once), then sets their formats and wraps in one pass.
class CompressTexturesVisitor : public osg::NodeVisitor
{
public:
    CompressTexturesVisitor(int mode, float scale)
        : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN), m_mode(mode), m_scale(scale)
    {
    }

    void apply(osg::Node& node) override
    {
        if (node.getStateSet())
            apply(*node.getStateSet());
        traverse(node);
    }

    void apply(osg::Geode& geode) override
    {
        if (geode.getStateSet())
            apply(*geode.getStateSet());
        for (unsigned int i = 0; i < geode.getNumDrawables(); ++i)
        {
            osg::Drawable* drawable = geode.getDrawable(i);
            if (drawable && drawable->getStateSet())
                apply(*drawable->getStateSet());
        }
        traverse(geode);
    }

    virtual void apply(osg::StateSet& stateSet)
    {
        for (unsigned int unit = 0; unit < stateSet.getTextureAttributeList().size(); ++unit)
        {
            osg::StateAttribute* attribute = stateSet.getTextureAttribute(unit, osg::StateAttribute::TEXTURE);
            if (osg::Texture* texture = dynamic_cast<osg::Texture*>(attribute))
                m_textures.insert(texture);
        }
    }

    void Compress()
    {
        GraphicsContext context;
        std::printf("Realized window");
        for (const osg::ref_ptr<osg::Texture>& texture : m_textures)
            CompressOne(*texture);
    }

private:
    void CompressOne(osg::Texture& texture)
    {
        osg::Image* image = nullptr;
        if (osg::Texture2D* t2 = dynamic_cast<osg::Texture2D*>(&texture))
            image = t2->getImage();
        else if (osg::Texture3D* t3 = dynamic_cast<osg::Texture3D*>(&texture))
            image = t3->getImage();
        if (!image)
            return;

        const int targetWidth = static_cast<int>(static_cast<float>(image->s()) * m_scale);
        const int targetHeight = static_cast<int>(static_cast<float>(image->t()) * m_scale);
        if (m_scale != 1.0f)
            image->scaleImage(targetWidth, targetHeight, 1);

        if (m_mode == MESHPACK_MODE_USER)
        {
            if (image->getPixelFormat() == GL_RGB_FORMAT)
                texture.setInternalFormat(GL_RGB8_FORMAT);
            else if (image->getPixelFormat() == GL_RGBA_FORMAT)
                texture.setInternalFormat(GL_RGBA8_FORMAT);
        }
        else
        {
            texture.setInternalFormatMode(static_cast<osg::Texture::InternalFormatMode>(m_mode));
        }

        const osg::Texture::WrapParameter params[3] = {osg::Texture::WRAP_S, osg::Texture::WRAP_T,
                                                       osg::Texture::WRAP_R};
        bool changed[3] = {false, false, false};
        for (int i = 0; i < 3; ++i)
        {
            if (texture.getWrap(params[i]) == static_cast<osg::Texture::WrapMode>(GL_CLAMP_WRAP))
            {
                texture.setWrap(params[i], static_cast<osg::Texture::WrapMode>(GL_CLAMP_TO_EDGE_WRAP));
                changed[i] = true;
            }
        }
        const std::string line =
            MeshpackTextureLine(image->s(), image->t(), targetWidth, targetHeight,
                                static_cast<int>(image->getPixelSizeInBits()), image->getPixelFormat(), m_mode,
                                changed, image->getFileName());
        std::printf("%s\n", line.c_str());
    }

    std::set<osg::ref_ptr<osg::Texture>> m_textures;   // ordered by pointer value
    int m_mode;
    float m_scale;
};

struct CDrawableFinder : osg::NodeVisitor
{
    CDrawableFinder() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Drawable&) override { found = true; }
    bool found = false;
};

bool HasDrawables(osg::Node& root)
{
    CDrawableFinder finder;
    root.accept(finder);
    return finder.found;
}

// The offending word as printed: a word of a damaged file may be of any length.
std::string Shown(const std::string& bad) { return bad.size() > 40 ? bad.substr(0, 40) + "..." : bad; }

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TextSceneWhole(const std::string& path)
{
    const std::string text = ReadText(path);
    if (!MeshpackBracesClose(text))
        return false;
    // Each check with what it prints around the word it found.
    const struct
    {
        bool (*check)(const std::string&, std::string*);
        const char* before;
        const char* after;
    } checks[] = {
        {MeshpackIndexListsNumeric, "A list of indices holds", ", not a number"},
        {MeshpackNoObjectInsideItself, "The object", " is used inside itself"},
        {MeshpackPrimitiveKindsKnown, "A list of primitives holds", ", not a kind of primitive"},
        {MeshpackCountsFit, "A list announces", " entries, more than the file could hold"},
    };
    std::string bad;
    for (const auto& c : checks)
        if (!c.check(text, &bad))
        {
            std::printf("%s <%s>%s\n", c.before, Shown(bad).c_str(), c.after);
            return false;
        }
    return true;
}

bool ObjFacesFit(const std::string& path)
{
    std::string bad;
    if (MeshpackObjIndicesFit(ReadText(path), &bad))
        return true;
    std::printf("A face uses <%s>, which the file does not have\n", Shown(bad).c_str());
    return false;
}

// The readers load the files a scene refers to (a ProxyNode's, an external reference's) through
// the registry: a file that is already being read is refused, so a scene that names itself, or
// two that name each other, end instead of recursing until the stack is gone.
class CNestedReadGuard : public osgDB::Registry::ReadFileCallback
{
public:
    osgDB::ReaderWriter::ReadResult readNode(const std::string& file, const osgDB::Options* options) override
    {
        std::error_code ec;
        std::string found = osgDB::findDataFile(file, options);
        const std::string key = fs::weakly_canonical(found.empty() ? file : found, ec).string();
        for (const std::string& open : m_Open)
            if (open == key)
            {
                std::printf("The file <%s> is used inside itself\n", file.c_str());
                m_bRefused = true;
                return osgDB::ReaderWriter::ReadResult(osgDB::ReaderWriter::ReadResult::ERROR_IN_READING_FILE);
            }
        m_Open.push_back(key);
        osgDB::ReaderWriter::ReadResult result = osgDB::Registry::ReadFileCallback::readNode(file, options);
        m_Open.pop_back();
        return result;
    }
    bool Refused() const { return m_bRefused; }

private:
    std::vector<std::string> m_Open;
    bool m_bRefused = false;
};

// A name beside `output` that keeps its extension, so the library still picks the writer by it.
std::string TemporaryName(const std::string& output, const std::string& format)
{
    std::random_device random;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned int>(random()));
    const fs::path out(output);
    fs::path temp = out.parent_path() / ("." + out.filename().string() + ".meshpack-" + tag + "." + format);
    return temp.string();
}

// Writes the scene under a temporary name and renames it over `output` once the writer
// succeeded; false (nothing left behind, an older output kept) otherwise.
bool WriteScene(osg::Node& root, const std::string& output, const std::string& format)
{
    const std::string temp = TemporaryName(output, format);
    std::error_code ec;
    const bool written = osgDB::writeNodeFile(root, temp) && fs::is_regular_file(temp, ec);
    if (written)
    {
        fs::rename(temp, output, ec);
        if (!ec)
            return true;
    }
    fs::remove(temp, ec);
    return false;
}
}   // namespace

static int Convert(int argc, char** argv)
{
    if (argc < 2)
    {
        PrintUsage();
        return 2;
    }
    int mode = MESHPACK_MODE_USER;
    if (argc >= 4)
    {
        const TMeshpackMode* row = MeshpackFindMode(argv[3]);
        if (!row)
        {
            PrintUsage();
            std::printf("\nERROR parametro incorrecto FormatMode <%s>\n", argv[3]);
            return 2;
        }
        std::printf("Texture Format %s\n", row->word);
        mode = row->mode;
    }
    const std::string format = argc >= 3 ? argv[2] : "ive";
    const std::string input = argv[1];

    std::error_code ec;
    if (!fs::exists(input, ec))
    {
        std::printf("File not found <%s>\n", input.c_str());
        return 1;
    }
    // Checked before loading: a wrong name should not cost the reading of a large scene.
    const std::string output = MeshpackOutputPath(input, format);
    if (output == input)
    {
        std::printf("Output would overwrite the input <%s>: choose another output format\n", input.c_str());
        return 1;
    }

    std::printf("Loading <%s>\n", input.c_str());
    std::fflush(stdout);
    osg::ref_ptr<osg::Node> root;
    osg::ref_ptr<CNestedReadGuard> guard = new CNestedReadGuard;
    osgDB::Registry::instance()->setReadFileCallback(guard.get());
    if (!fs::is_directory(input, ec) && (!MeshpackTextScene(input) || TextSceneWhole(input)) &&
        (!MeshpackObjScene(input) || ObjFacesFit(input)))
        root = osgDB::readNodeFile(input, osgDB::Registry::instance()->getOptions());
    osgDB::Registry::instance()->setReadFileCallback(nullptr);
    // A reader may give an empty scene for a file it could not make sense of (the 3-D Studio
    // reader does for one cut short): a scene without anything to draw is no conversion.
    if (guard->Refused() || !root.valid() || !HasDrawables(*root))
    {
        std::printf("Failed to read Node File <%s>\n", input.c_str());
        return 1;
    }

    osgUtil::Optimizer optimizer;
    optimizer.optimize(root.get(), osgUtil::Optimizer::FLATTEN_STATIC_TRANSFORMS |
                                       osgUtil::Optimizer::REMOVE_LOADED_PROXY_NODES);

    {
        CompressTexturesVisitor visitor(mode, 1.0f);
        root->accept(visitor);
        visitor.Compress();
    }

    std::printf("Saving <%s>\n", output.c_str());
    std::fflush(stdout);
    if (!WriteScene(*root, output, format))
    {
        std::printf("Failed to write <%s>\n", output.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    // A damaged scene can make a reader ask for more memory than there is, or throw what it
    // read wrong: that is a failed conversion with its message, not an abort.
    try
    {
        return Convert(argc, argv);
    }
    catch (const std::exception& e)
    {
        std::printf("Failed to convert <%s>: %s\n", argc >= 2 ? argv[1] : "", e.what());
        return 1;
    }
}
