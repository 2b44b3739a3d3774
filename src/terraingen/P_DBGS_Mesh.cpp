// P_DBGS_Mesh.cpp - the terrain mesh of a generated scenario, written in the scene library's
// native text format: a flat grid of textured triangles centred on the origin (x east, y
// north), one drawable per texture tile, four tiles per quarter group and four quarters per
// block of 4 x 4 tiles. Unit 0 carries the tile's photo, unit 1 the detail texture repeated
// 100 times across each tile. The relief is not in the mesh: the scenario raises it from its
// elevation picture when it loads.
//
// A tile position without its texture file (past the last row or column of a block, or a tile
// that was not written) becomes an invisible degenerate drawable, so every block keeps its
// shape. Lines end with a single line feed.
#include "terraingen/P_DBGS.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"

namespace
{
// Collects the whole file in `text` and indents each line by two blanks per `level`. Each Open
// needs its Close, since both the braces and the indentation depend on the pairing.
class CMeshText
{
public:
    std::string text;
    int level = 0;

    void Line(const char* format, ...) KORVANE_PRINTF(2, 3)
    {
        // A line longer than 255 characters is cut; long lists therefore go through Array, which
        // appends them directly.
        char buffer[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text.append(2 * level, ' ');
        text += buffer;
        text += '\n';
    }
    // The header is passed as an argument, so a percent sign in it is harmless. The level rises
    // only after the header is written, and Close lowers it first, so that the closing brace lines
    // up with the header.
    void Open(const char* header) { Line("%s", header), level++; }
    void Close() { level--, Line("}"); }
    // Leaves the group open: the caller writes exactly `children` nodes and then calls Close. The
    // count is written ahead of them and is not checked against what follows.
    void GroupHead(const char* name, int children)
    {
        Open("Group {");
        Line("DataVariance DYNAMIC");
        Line("name \"%s\"", name);
        Line("nodeMask 0xffffffff");
        Line("cullingActive TRUE");
        Line("num_children %d", children);
    }
    void CommonTextureLines()
    {
        Line("min_filter LINEAR_MIPMAP_NEAREST");
        Line("mag_filter LINEAR");
        Line("maxAnisotropy 1");
        Line("borderColor 0 0 0 0");
        Line("borderWidth 0");
        Line("useHardwareMipMapGeneration TRUE");
        Line("unRefImageDataAfterApply FALSE");
        Line("internalFormatMode USE_USER_DEFINED_FORMAT");
        Line("internalFormat 32849");
        Line("resizeNonPowerOfTwo TRUE");
    }
    // Closes the Texture2D block but leaves textureUnit 0 open, because the caller still has to
    // add the TexEnv to it and then close it.
    void TextureUnit0(const char* file)
    {
        Open("textureUnit 0 {");
        Line("GL_TEXTURE_2D ON");
        Open("Texture2D {");
        Line("DataVariance STATIC");
        Line("file \"./%s\"", file);
        Line("wrap_s CLAMP_TO_EDGE");
        Line("wrap_t CLAMP_TO_EDGE");
        Line("wrap_r CLAMP_TO_EDGE");
        CommonTextureLines();
        Close();
    }
    // An array block: its header, "{", the lines as given (already ended), "}".
    void Array(const char* header, int count, const std::string& lines)
    {
        // The header must end with a blank, as the count follows directly: "VertexArray Vec3Array
        // 96". The count has to equal the number of entries in `lines`, which already carry their
        // own indentation.
        Line("%s%d", header, count);
        Line("{");
        text += lines;
        Line("}");
    }
};

// Indents by a fixed 16 blanks regardless of the current level. Formats without placeholders, such
// as "0 0 1", are allowed: printf functions ignore surplus arguments.
void Vertex(std::string& out, const char* format, double a, double b)
{
    char line[96];
    std::snprintf(line, sizeof line, format, a, b);
    out.append(16, ' ');
    out += line;
    out += '\n';
}
}  // namespace

// Writes the mesh for the grid in m_Gen with cells x cells squares per tile. It looks for the tile
// files in TEMP, so the textures must be written before it runs. Returns false only if the
// finished text cannot be saved.
bool CProcDBGS::WriteTerrainMesh(int cells)
{
    const CDBGSGenerator& g = m_Gen;
    const int tx = g.m_TilesX, ty = g.m_TilesY, c = cells < 1 ? 1 : cells;
    // One edge length serves both directions, so tiles are square. With no columns it is 0, and no
    // block is written either.
    const double t = tx > 0 ? g.m_TiledWidth / tx : 0;
    // Rounded up, so a partly filled block counts as a whole one: 5 columns give (5 + 3) / 4 = 2
    // blocks, the second with three columns of empty positions.
    const int bx = (tx + 3) / 4, by = (ty + 3) / 4;
    // Two triangles of three vertices per cell, with no vertex shared: 4 cells a side make 4 * 4 *
    // 6 = 96.
    const int N = c * c * 6;
    CStr name, path;
    name.Format("%s.osg", g.m_Name.Get());
    path.Assign(name.Get());
    PathPrependDir(&path, g_DirTable[DIR_TEMP]);
    LOGMSG(LOGF_INFO, "DBGS", "Mesh generation begin");
    LOGMSG(LOGF_INFO, "DBGS", "Generating file <%s> with %d x %d grid", path.Get(), tx, ty);
    LOGMSG(LOGF_INFO, "DBGS",
           "Cells = %d,  NumBlock16_X = %d,  NumBlock16_Y = %d,  NumBlock16_Total = %d,  FotoWidthMetres = %f,  metros por celda = %f",
           tx * ty, bx, by, bx * by, g.m_TiledWidth, t);

    CMeshText m;
    m.GroupHead("db", 1);
    m.GroupHead("Tiles", bx * by);
    // Runs on across all blocks, so that each quarter group gets a name of its own.
    int quarter = 0;
    bool first = true;
    for (int b = 0; b < by; b++)
        for (int a = 0; a < bx; a++)
        {
            m.GroupHead("0000", 4);
            for (int qr = 0; qr < 2; qr++)
                for (int qc = 0; qc < 2; qc++)
                {
                    char qname[16];
                    std::snprintf(qname, sizeof qname, "g%d", quarter++);
                    m.GroupHead(qname, 1);
                    m.Open("Geode {");
                    m.Line("DataVariance DYNAMIC");
                    m.Line("nodeMask 0xffffffff");
                    m.Line("cullingActive TRUE");
                    m.Line("num_drawables 4");
                    for (int dr = 0; dr < 2; dr++)
                        for (int dc = 0; dc < 2; dc++)
                        {
                            // Turns block, quarter and drawable into a grid position. With a = 1,
                            // qc = 1 and dc = 0 the column is 4 + 2 + 0 = 6. Positions past the
                            // grid are visited too, as each Geode announces four drawables.
                            const int r = 4 * b + 2 * qr + dr, k = 4 * a + 2 * qc + dc;
                            char file[32];
                            std::snprintf(file, sizeof file, "%02d%02d.tga", r, k);
                            const bool exists = FileSystem::Exists(file, g_DirTable[DIR_TEMP]);
                            m.Open("Geometry {");
                            m.Line("DataVariance DYNAMIC");
                            m.Open("StateSet {");
                            m.Line("DataVariance STATIC");
                            m.Line("rendering_hint DEFAULT_BIN");
                            m.Line("renderBinMode INHERIT");
                            m.Line("GL_CULL_FACE ON");
                            m.Line("GL_LIGHTING ON");
                            // The first drawable defines the material, culling, texture
                            // environment and detail texture under a UniqueID, and later ones
                            // refer to them with Use. The definitions must come before any Use in
                            // the file, and are written even if the first tile has no texture.
                            if (first)
                            {
                                m.Open("Material {");
                                m.Line("UniqueID Material_0");
                                m.Line("DataVariance STATIC");
                                m.Line("ColorMode OFF");
                                m.Line("ambientColor 0.839216 0.839216 0.839216 1");
                                m.Line("diffuseColor 1 1 1 1");
                                m.Line("specularColor 0 0 0 1");
                                m.Line("emissionColor 0 0 0 1");
                                m.Line("shininess 1");
                                m.Close();
                                m.Open("CullFace {");
                                m.Line("UniqueID CullFace_1");
                                m.Line("DataVariance STATIC");
                                m.Line("mode BACK");
                                m.Close();
                                m.TextureUnit0(file);
                                m.Open("TexEnv {");
                                m.Line("UniqueID TexEnv_2");
                                m.Line("DataVariance STATIC");
                                m.Line("mode MODULATE");
                                m.Close();
                                m.Close();
                                m.Open("textureUnit 1 {");
                                m.Line("GL_TEXTURE_2D ON");
                                m.Open("Texture2D {");
                                m.Line("UniqueID Texture2D_3");
                                m.Line("DataVariance STATIC");
                                m.Line("file \"./Detail.tga\"");
                                m.Line("wrap_s REPEAT");
                                m.Line("wrap_t REPEAT");
                                m.Line("wrap_r CLAMP_TO_EDGE");
                                m.CommonTextureLines();
                                m.Close();
                                m.Line("Use TexEnv_2");
                                m.Close();
                                first = false;
                            }
                            else
                            {
                                m.Line("Use Material_0");
                                m.Line("Use CullFace_1");
                                m.TextureUnit0(file);
                                m.Line("Use TexEnv_2");
                                // Ends the textureUnit 0 block that TextureUnit0 left open;
                                // without it unit 1 would be nested inside unit 0.
                                m.Close();
                                m.Open("textureUnit 1 {");
                                m.Line("GL_TEXTURE_2D ON");
                                m.Line("Use Texture2D_3");
                                m.Line("Use TexEnv_2");
                                m.Close();
                            }
                            m.Close();   // StateSet
                            std::string vertices, normals, uv0, uv1;
                            int count = N;
                            if (exists)
                            {
                                for (int i = 0; i < c; i++)
                                    for (int j = 0; j < c; j++)
                                    {
                                        const double u0 = (double)j / c, u1 = (double)(j + 1) / c;
                                        const double w0 = (double)i / c, w1 = (double)(i + 1) / c;
                                        // Halving as a double keeps an odd grid centred. With tx =
                                        // 4, t = 100 and 4 cells, column 0 starts at (0 - 2) * 100
                                        // = -200 and its second cell at -175; with 5 columns it
                                        // would start at -250.
                                        const double x0 = (k - tx / 2.0 + u0) * t, x1 = (k - tx / 2.0 + u1) * t;
                                        // Row 0 is the northernmost: with ty = 4 and t = 100 it
                                        // spans y from 100 to 200. Within a tile y grows with w,
                                        // so the texture's v axis points north as well.
                                        const double y0 = (ty / 2.0 - r - 1 + w0) * t, y1 = (ty / 2.0 - r - 1 + w1) * t;
                                        // Both triangles run counter-clockwise seen from above.
                                        // The CullFace state drops back faces, so swapping two
                                        // corners would make a triangle vanish from that side.
                                        const double corners[6][4] = {{x0, y0, u0, w0}, {x1, y0, u1, w0}, {x0, y1, u0, w1},
                                                                      {x1, y0, u1, w0}, {x1, y1, u1, w1}, {x0, y1, u0, w1}};
                                        for (const auto& p : corners)
                                        {
                                            Vertex(vertices, "%f %f 0 ", p[0], p[1]);
                                            Vertex(normals, "0 0 1", 0, 0);
                                            Vertex(uv0, "%f %f", p[2], p[3]);
                                            // Coordinates up to 100 rely on the REPEAT wrapping of
                                            // unit 1. Unit 0 stays between 0 and 1 and is clamped,
                                            // so that the opposite edge of a photo tile does not
                                            // bleed in at the seams.
                                            Vertex(uv1, "%f %f", p[2] * 100, p[3] * 100);
                                        }
                                    }
                                // The lists end with an empty line.
                                for (std::string* list : {&vertices, &normals, &uv0, &uv1})
                                    *list += '\n';
                            }
                            else
                            {
                                LOGMSG(LOGF_ERROR, "DBGS", "Texture <%s> not found -> tile size = 0", file);
                                // Must match the six vertices below. They all lie at the origin,
                                // so the two triangles have no area, while the drawable still has
                                // all the arrays a normal one has.
                                count = 6;
                                static const char* const unit1[6] = {"000 000", "100 000", "000 100",
                                                                     "100 000", "100 100", "000 100"};
                                static const double unit0[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
                                for (int v = 0; v < 6; v++)
                                {
                                    Vertex(vertices, "%f %f 0", 0, 0);
                                    Vertex(normals, "0 0 1", 0, 0);
                                    Vertex(uv0, "%.0f %.0f", unit0[v][0], unit0[v][1]);
                                    Vertex(uv1, unit1[v], 0, 0);
                                }
                            }
                            m.Line("useDisplayList TRUE");
                            m.Line("useVertexBufferObjects FALSE");
                            m.Line("PrimitiveSets 1");
                            m.Line("{");
                            // The brace stands on a line of its own here, so Open cannot be used
                            // and the level is raised and lowered by hand.
                            m.level++;
                            m.Line("DrawArrays TRIANGLES 0 %d", count);
                            m.level--;
                            m.Line("}");
                            m.Array("VertexArray Vec3Array ", count, vertices);
                            m.Line("NormalBinding PER_VERTEX");
                            m.Array("NormalArray Vec3Array ", count, normals);
                            m.Line("ColorBinding OVERALL");
                            m.Line("ColorArray Vec4Array 1");
                            m.Line("{");
                            m.level++;
                            m.Line("1 1 1 1");
                            m.level--;
                            m.Line("}");
                            // All four arrays carry the same count as DrawArrays, because a vertex
                            // takes its position, normal and both texture coordinates from the
                            // same index.
                            m.Array("TexCoordArray 0 Vec2Array ", count, uv0);
                            m.Array("TexCoordArray 1 Vec2Array ", count, uv1);
                            m.Close();   // Geometry
                        }
                    m.Close();   // Geode
                    m.Close();   // quarter
                }
            m.Close();   // block
        }
    m.Close();   // Tiles
    m.Close();   // db
    // Nothing reaches the disk before this point. The file is opened by name and folder, while
    // `path` serves only the log lines.
    if (!DBGSWriteFile(name.Get(), g_DirTable[DIR_TEMP], m.text))
    {
        LOGMSG(LOGF_ASSERT, "DBGS", "Cannot create file <%s>", path.Get());
        return false;
    }
    LOGMSG(LOGF_INFO, "DBGS", "Mesh generation finished");
    return true;
}
