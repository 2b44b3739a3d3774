// USR_Certificate.cpp - composing, showing and saving the pilot's certificate.
#include "records/USR_Certificate.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Stopwatch.h"
#include "core/Translator.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Texture.h"
#include "records/USR_Hooks.h"
#include "records/USR_UserAdmin.h"

namespace
{
// Short names for the page size in pixels; the layout below is worked out from them, as fractions
// or as distances from an edge.
const int W = CCertificate::WIDTH;
const int H = CCertificate::HEIGHT;
// The page's fractions as the single-precision values the layout was made with: each product
// is truncated, so the float value decides single pixels.
const double k0_2 = 0.19999998807907104, k0_435 = 0.4350000023841858, k0_72 = 0.7200000286102295,
             k0_68 = 0.6800000071525574, k0_79 = 0.7900000214576721, k0_24 = 0.24000000953674316,
             k0_912 = 0.9120000004768372, k0_78 = 0.7799999713897705, k0_1 = 0.10000000149011612,
             k0_11Banner = 0.11000001430511475, k0_11Stats = 0.10999999940395355, k0_03 = 0.029999999329447746,
             kSpacing0_15 = 0.1499999761581421, kShadow0_15 = 0.15000000596046448, k2Pi = 6.2831854820251465,
             k45Deg = 0.7853981852531433;
// The step of the border's grid in pixels. The icon texts are centred at 132, half of it, so both
// must change together.
const int kTile = 264;
const int kMaxTiles = 40;
// Must not be less than kMaxTiles: DrawBorder shuffles the first 40 entries and reads one entry
// for each tile.
const int kSerials = 60;

const TColorRGBA8 kFrame{243, 119, 82, 255};
const TColorRGBA8 kBannerColour{156, 0, 114, 255};
const TColorRGBA8 kBlack{0, 0, 0, 255};
const TColorRGBA8 kWhite{255, 255, 255, 255};
const TColorRGBA8 kRed{255, 0, 0, 255};
const TColorRGBA8 kShadow20{0, 0, 0, 20};

// Without a translator the key itself is shown.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

TColorRGBA8 WithAlpha(TColorRGBA8 c, int alpha)
{
    c.a = (uint8_t)alpha;
    return c;
}

int TextWidth(int font, const char* text)
{
    int w = 0, h = 0;
    GR_MeasureText(font, text, &w, &h);
    return w;
}

// The words of a text, split at blanks.
void SplitWords(const char* text, std::vector<CStr>& out)
{
    // Words are appended to what the list already holds, and null counts as an empty text. Runs of
    // blanks give no empty words: "a  b " adds "a" and "b".
    const char* p = text ? text : "";
    while (*p)
    {
        while (*p == ' ')
            ++p;
        const char* end = p;
        while (*end && *end != ' ')
            ++end;
        if (end > p)
        {
            CStr word;
            word.AssignN(p, (int)(end - p));
            out.push_back(word);
        }
        p = end;
    }
}

// A picture of the textures folder at its own size, left out (with a log line) when missing.
void DrawPicture(CImage& image, const char* file, int x, int y, bool optional = false)
{
    if (FileSystem::Exists(file, g_DirTable[DIR_TEXTURES]))
        image.DrawTextureFile(kWhite, file, x, y, 1.0f);
    else if (!optional)
        LOGMSG(LOGF_INFO, "USER", "Certificate: no picture <%s>", file);
}

float Clamp01(double v) { return (float)(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v)); }

// The last line of a text first: the statistics block is written upwards.
void DrawLinesUpwards(CImage& image, const TColorRGBA8& colour, const TColorRGBA8& shadow, int font, uint32_t flags,
                      int x, int& y, const char* text, int step)
{
    // Collects the lines first, because drawing starts with the last. y belongs to the caller and
    // ends one step above the first line: three lines at step 36 move it up by 108, an empty text
    // leaves it alone.
    std::vector<CStr> lines;
    const char* p = text ? text : "";
    while (*p)
    {
        // An empty line in the middle keeps its row, but a newline at the very end adds none:
        // "a\nb\n" gives two lines.
        const char* end = std::strchr(p, '\n');
        CStr line;
        line.AssignN(p, end ? (int)(end - p) : (int)std::strlen(p));
        lines.push_back(line);
        if (!end)
            break;
        p = end + 1;
    }
    for (int i = (int)lines.size() - 1; i >= 0; --i)
    {
        image.DrawText(colour, shadow, font, flags, (float)x, (float)y, lines[i]);
        y -= step;
    }
}
}  // namespace

CCertificate::CCertificate() = default;

CCertificate::~CCertificate()
{
    // The texture is given back only while the texture list still exists.
    if (m_Texture && g_pTextureList)
        g_pTextureList->ReleaseTexture(m_Texture);
    FreeImage();
}

// A CImage does not release its picture by itself: each composition would otherwise leave its
// 26 MB behind.
void CCertificate::FreeImage()
{
    if (m_pImage)
        m_pImage->Free();
    delete m_pImage;
    m_pImage = nullptr;
}

// Draws the page from back to front, so a later element covers an earlier one and the order of the
// calls matters. The date text, the training lines and m_bBanner must be set before, since the
// drawing methods read them. The pattern and the border draw from the same random sequence one
// after the other, so a change in how many numbers the pattern takes also changes the order of the
// aircraft. The finished image then replaces the texture DrawPanel shows.
void CCertificate::Compose(bool suppressBanner, bool noGuestLogo)
{
    if (g_pFontList)
        g_pFontList->ConvertToGray();
    m_Mask = 0x4BF;
    // Compared with 0x4BF this adds the bits 0x40 and 0x100.
    if (g_pConfigPropertySet && g_pConfigPropertySet->m_bCertificateShowStats)
        m_Mask = 0x5FF;
    if (noGuestLogo)
        m_Mask &= ~EL_GUEST_LOGO;
    // The same pattern and tile order every time, whatever else drew random numbers before.
    m_Random = CCertificateRandom(SEED);
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    CStr key;
    key.Format("IDS_MON_%d", month);
    m_DateText.Format("%s %d", Text(key), year);
    m_TrainingLines.Empty();
    if (IPilotTraining* training = GetPilotTraining())
        training->BuildCertificateLines(m_TrainingLines);
    // The banner is due when no training line was written, which is also the case without a
    // training object, unless the caller suppresses it.
    m_bBanner = m_TrainingLines.IsEmpty() && !suppressBanner;

    FreeImage();
    m_pImage = new CImage;
    m_pImage->Create(W, H, 3);
    if (m_Mask & EL_BACKGROUND)
        m_pImage->FillRGB(ColorHSLToRGBA(53.65f, 0.65f, 0.78f, 1.0f));
    if (m_Mask & EL_PATTERN)
        DrawTextPattern();
    if (m_Mask & EL_BORDER)
        DrawBorder();
    if (m_Mask & EL_GUEST_LOGO)
        DrawLogoFile();
    if (m_Mask & EL_LOGO)
        DrawPicture(*m_pImage, "LogoKorvaneRC_2048x512.tga", (W - 2048) / 2, (int)(k0_24 * H));
    if (m_Mask & EL_TEXTS)
        DrawTexts();
    if (m_Mask & EL_SIGNATURE)
        DrawSignatureBlock(m_bBanner);
    if (m_Mask & EL_STATISTICS)
        DrawStatistics();
    if ((m_Mask & EL_BANNER) && m_bBanner)
        DrawBanner();

    if (g_pTextureList)
    {
        // The earlier composition's texture is released first, so composing repeatedly does not
        // pile up textures.
        if (m_Texture)
            g_pTextureList->ReleaseTexture(m_Texture);
        m_Texture = g_pTextureList->AddFromImage(*m_pImage);
    }
}

// Fills the page with the words of the pilot's name and the date, repeated in wavy rows whose
// colour changes across the page. Each step draws one word and moves x on; past the right edge a
// new row begins.
void CCertificate::DrawTextPattern()
{
    std::vector<CStr> words;
    SplitWords(g_pUserAdmin ? g_pUserAdmin->GetDisplayName() : "", words);
    SplitWords(m_DateText, words);
    const int font = F_12_Arial_W;
    const int blank = TextWidth(font, " ");
    std::vector<int> widths;
    int run = 0;
    for (const CStr& word : words)
    {
        widths.push_back(TextWidth(font, word));
        // The width of one pass through the words with single blanks; it sets how far rows are
        // shifted against each other.
        run += widths.back() + blank;
    }
    int textW = 0, textH = 0;
    GR_MeasureText(font, m_DateText, &textW, &textH);
    const int rowStep = (int)(1.5 * textH);
    // The product is truncated and the constant lies just below 0.03, so a half height of 1000
    // gives 29, not 30.
    const int amplitude = (int)((H / 2) * k0_03);
    // Without words there is nothing to index, and with a row step of 0 the loop below would never
    // reach the bottom.
    if (words.empty() || run <= 0 || rowStep <= 0)
        return;
    int x = 0, rowY = -rowStep, rows = 0;
    size_t w = 0;
    // Runs past H by the amplitude, because the wave can lift a row that starts below the page
    // back into it.
    while (rowY < H + amplitude)
    {
        // One full sine wave spans the page width.
        const int y = rowY + (int)(std::sin((double)x / W * k2Pi) * amplitude);
        // The hue runs along the diagonal: 90 at the top left, about 345 in the middle, and about
        // 599 at the bottom right, which wraps to 239. The clamps hold words that begin outside
        // the page to the colour at its edge.
        double hue = ((double)Clamp01((double)y / H) * std::cos(k45Deg) + (double)Clamp01((double)x / W) * std::cos(k45Deg)) *
                         360.0 + 90.0;
        hue = std::fmod(hue, 360.0);
        hue = hue < 0.0 ? 0.0 : (hue > 359.99 ? 359.99 : hue);
        const TColorRGBA8 colour = ColorHSLToRGBA((float)hue, 1.0f, 0.35f, 0.2f);
        m_pImage->DrawTextLine(colour, colour, font, 9, (float)x, (float)y, words[w]);
        // The gap is between 1 and 1.15 blanks wide: a blank of 10 pixels gives 10 or 11.
        x += (int)((1.0 + Rand() * kSpacing0_15 / 32767.0) * blank) + widths[w];
        if (++w == words.size())
        {
            w = 0;
            x += blank;
        }
        if (x > W)
        {
            const int r = rows % 3;
            // Starts the next row at or left of the page edge, shifted by thirds so that equal
            // words do not stand below each other. With a run of 300, x lies in -75 to 0, then
            // -175 to -100, then -275 to -200.
            x = -(run / 3) * r - run / 4 + (Rand() * (run / 4)) / 32767;
            ++rows;
            rowY += rowStep;
            w = 0;
        }
    }
}

// Lays tiles in a ring around the page, fills the ring with the icons of the aircraft flown most,
// and draws the two frames and the band behind them. The tiles go clockwise from the top left; the
// columns leave out the corners, which the rows already hold. A grid of 9 by 13 gives 9 + 11 + 9 +
// 11 = 40 tiles.
void CCertificate::DrawBorder()
{
    const int nx = W / kTile, ny = H / kTile;
    // Half of what the whole tiles leave over, which centres the grid: a width of 1000 holds 3
    // tiles (792) and leaves 208, so ox is 104.
    const int ox = (W % kTile) / 2, oy = (H % kTile) / 2;
    struct TPos { int x, y; };
    std::vector<TPos> tiles;
    for (int i = 0; i < nx; ++i)
        tiles.push_back({ox + i * kTile, oy});
    for (int j = 1; j < ny - 1; ++j)
        tiles.push_back({ox + (nx - 1) * kTile, oy + j * kTile});
    for (int i = nx - 1; i >= 0; --i)
        tiles.push_back({ox + i * kTile, oy + (ny - 1) * kTile});
    for (int j = ny - 2; j >= 1; --j)
        tiles.push_back({ox, oy + j * kTile});
    if ((int)tiles.size() > kMaxTiles)
        tiles.resize(kMaxTiles);

    // The aircraft flown most, then shuffled among the first 40 with the certificate's generator.
    struct TEntry { int serial; float seconds; };
    TEntry entries[kSerials];
    for (int i = 0; i < kSerials; ++i)
    {
        const int serial = i + 1;
        const TSessionStats* r = g_pUserAdmin ? g_pUserAdmin->GetModelRecord(serial) : nullptr;
        const bool known = r && r->modelSerial == serial && FindCatalogueModel(serial, nullptr);
        // A serial without a matching record or catalogue model gets -1, which sorts it behind a
        // known model with no flight time and marks its tile as empty.
        entries[i] = {serial, known ? r->flight_s : -1.0f};
    }
    // Sorts by flight time, longest first, so that the first 40 entries are the ones to show.
    for (int i = 0; i < kSerials; ++i)
        for (int j = i + 1; j < kSerials; ++j)
            if (entries[i].seconds < entries[j].seconds)
                std::swap(entries[i], entries[j]);
    // The index stays within 0 to 39, so no entry beyond the first 40 gets in. With fewer than 40
    // known models the empty entries are mixed in too, and the gaps spread over the ring.
    for (int i = 0; i < kMaxTiles; ++i)
        std::swap(entries[i], entries[Rand() * 39 / 32767]);

    const int X0 = ox - 38, W0 = W - 2 * X0;
    m_pImage->DrawFrame(kFrame, X0, 0, W0, H, 7);
    // The inner frame begins 32 pixels inside the first tile column and row (264 + 32 = 296), with
    // the same distance on the opposite side.
    const int x2 = ox + 296, y2 = oy + 296, w2 = W - 2 * x2, h2 = H - 2 * y2;
    m_pImage->DrawFrame(kFrame, x2, y2, w2, h2, 7);
    const TColorRGBA8 band = ColorHSLToRGBA(53.65f, 0.65f, 0.75f, 1.0f);
    // Four rectangles fill the space between the frames and cover the text pattern there, so they
    // come before the icons. The top one starts at 7, below the frame's line, and its height of oy
    // + 289 brings it to y2.
    m_pImage->FillRect(band, X0 + 7, 7, W0 - 15, oy + 289);
    m_pImage->FillRect(band, X0 + 7, y2 + h2, W0 - 15, H - y2 - h2 - 7);
    m_pImage->FillRect(band, X0 + 7, y2, x2 - X0 - 8, h2);
    m_pImage->FillRect(band, x2 + w2, y2, X0 + W0 - x2 - w2 - 8, h2);
    for (int k = 0; k < 10; ++k)
    {
        // A shadow along the inner frame's top and left that fades inwards: the alpha is 38 at k =
        // 0, 19 at k = 5 and 4 at k = 9.
        const int alpha = (int)std::lround((kShadow0_15 - kShadow0_15 * k / 10.0) * 255.0);
        const TColorRGBA8 shade{0, 0, 0, (uint8_t)alpha};
        m_pImage->DrawLine(shade, x2 + 7 + k, y2 + 7 + k, x2 + w2 - 8, y2 + 7 + k);
        m_pImage->DrawLine(shade, x2 + 7 + k, y2 + 8 + k, x2 + 7 + k, y2 + h2 - 8);
    }
    for (int i = 0; i < (int)tiles.size(); ++i)
    {
        if (entries[i].seconds < 0.0f)
            continue;
        TCatalogueModel model;
        if (!FindCatalogueModel(entries[i].serial, &model) || !model.icon[0])
            continue;
        m_pImage->DrawMaskFile(kFrame, model.icon, tiles[i].x + 4, tiles[i].y + 4);
        const float hours = entries[i].seconds / 3600.0f;
        // Times of up to 0.1 hours, six minutes, get the icon without texts; 5400 seconds are
        // written as "1.5h".
        if ((m_Mask & EL_TILE_TEXTS) && hours > 0.1f)
        {
            CStr text;
            text.Format("%.1fh", hours);
            const TColorRGBA8 ink{0, 0, 0, 200};
            m_pImage->DrawTextLine(ink, ink, F_22_Arial, 0x12, (float)(tiles[i].x + 132), (float)(tiles[i].y + 132), text);
            m_pImage->DrawTextLine(ink, ink, F_12_Arial_B, 0x12, (float)(tiles[i].x + 132), (float)(tiles[i].y + 170),
                                   model.name);
        }
    }
}

void CCertificate::DrawLogoFile()
{
    // Both names are tried and neither is missed in the log; when both exist, the second is drawn
    // over the first.
    for (const char* file : {"LogoGuest_Certificate.png", "LogoGuest_Certificate.tga"})
        DrawPicture(*m_pImage, file, 0, 0, true);
}

void CCertificate::DrawTexts()
{
    // Looked up at each composition: the texts belong to the translator, and a new translator
    // frees the old one's texts.
    const char* texts[5];
    for (int i = 0; i < 5; ++i)
    {
        CStr key;
        key.Format("IDS_PROT_CERTIFICATE_TXT_%d", i + 1);
        texts[i] = Text(key);
    }
    const int cx = W / 2;
    const int top = (int)(k0_2 * H);
    m_pImage->DrawTextLine(kRed, kShadow20, F_44_ArialBold, 0x211, (float)cx, (float)top, texts[0]);
    // The two bars are equally long but shifted against each other: this one reaches from 550 left
    // of the centre to 650 right of it, the lower one from 650 left to 550 right.
    m_pImage->FillRect(kRed, cx - 550, top - 20, 1200, 8);
    m_pImage->FillRect(kRed, cx - 650, top + 82, 1200, 8);
    const int base = (int)(k0_435 * H);
    m_pImage->DrawTextLine(kBlack, kShadow20, F_44_ArialBold, 0x211, (float)cx, (float)base, texts[1]);
    const char* name = g_pUserAdmin ? g_pUserAdmin->GetDisplayName() : "";
    m_pImage->DrawTextLine(kRed, kShadow20, F_44_ArialBold, 0x11, (float)cx, (float)(base + 137), name);
    const int n = TextWidth(F_44_ArialBold, name);
    // The line under the name grows with it, 50 pixels beyond the text on either side: a name 400
    // wide gets a line of 500.
    m_pImage->FillRect(kRed, cx - (n + 100) / 2, base + 217, n + 100, 6);
    m_pImage->DrawTextLine(kBlack, kShadow20, F_44_ArialBold, 0x211, (float)cx, (float)(base + 299), texts[2]);
    m_pImage->DrawTextLine(kBlack, kShadow20, F_44_ArialBold, 0x211, (float)cx, (float)(base + 380), texts[3]);
    m_pImage->DrawTextLine(kBlack, kShadow20, F_44_ArialBold, 0x211, (float)cx, (float)(base + 461), texts[4]);
}

// With a banner due the picture above the signature line is left out; the date and the line itself
// are still drawn.
void CCertificate::DrawSignatureBlock(bool bannerDue)
{
    m_pImage->DrawTextLine(kBlack, kShadow20, F_44_ArialBold, 0x11, (float)(W / 2), (float)(int)(k0_72 * H), m_DateText);
    const int sx = (int)(k0_68 * W), sy = (int)(k0_79 * H);
    if (!bannerDue)
    {
        DrawPicture(*m_pImage, "Cr1.tga", sx - 20, sy - 280);
    }
    m_pImage->FillRect(kBlack, sx - 50, sy - 12, 275, 3);
}

// Builds two blocks from the bottom up, the training programmes and above them the flight hours,
// each with a rule and a heading on top. Three training lines take y from H - 396 to H - 504,
// where the rule goes; the hours then start 78 higher, at H - 582. An empty text still gets its
// rule and heading.
void CCertificate::DrawStatistics()
{
    const TColorRGBA8 shadow = ColorHSLToRGBA(53.65f, 0.65f, 0.78f, 1.0f);
    const int x0 = (int)(k0_11Stats * W);
    int y = H - 396;
    // The tab stops are global to the text drawing, so they are put back at the end for whoever
    // draws next.
    const TGRTabStops saved = g_GRTabStops;
    // Static, because the global keeps only a pointer to the widths.
    static const int kProgrammeTabs[4] = {170, 34, 204, 510};
    static const int kHoursTabs[4] = {170, 34, 204, 204};
    g_GRTabStops.widths = kProgrammeTabs;
    g_GRTabStops.count = 4;
    DrawLinesUpwards(*m_pImage, kBlack, shadow, F_22_Arial, 0x10C, x0, y, m_TrainingLines, 36);
    m_pImage->DrawLine(kBlack, x0, y, x0 + 1088, y);
    m_pImage->DrawText(kBlack, shadow, F_22_Arial, 0x10C, (float)x0, (float)(y - 6),
                       Text("IDS_PROT_CERTIFICATE_PASSED_TRAINING_PROGRAMS"));
    g_GRTabStops.widths = kHoursTabs;
    y -= 78;
    CStr hours;
    if (g_pUserAdmin)
        g_pUserAdmin->BuildHoursByTypeText(hours);
    DrawLinesUpwards(*m_pImage, kBlack, shadow, F_22_Arial, 0x10C, x0, y, hours, 36);
    m_pImage->DrawLine(kBlack, x0, y, x0 + 782, y);
    m_pImage->DrawText(kBlack, shadow, F_22_Arial, 0x10C, (float)x0, (float)(y - 6), Text("IDS_PROT_CERTIFICATE_FLIGHT_HOURS"));
    g_GRTabStops = saved;
}

void CCertificate::DrawBanner()
{
    const TColorRGBA8 cross = WithAlpha(kBannerColour, 100);
    // Two sets of 400 lines, one pixel apart, make two broad translucent stripes that cross over
    // the page.
    for (int i = -200; i < 200; ++i)
    {
        m_pImage->DrawLine(cross, 0, i, W, i + H);
        m_pImage->DrawLine(cross, W, i, 0, i + H);
    }
    // The band starts 0.05 H above the text's position and is 0.1 H high, so the text's position
    // is at its middle: with H = 1000 it runs from 862 to 962 and the text is placed at 912.
    const int bandY = (int)(k0_912 * H - 0.05 * H);
    m_pImage->FillRect(kBannerColour, (int)(k0_11Banner * W), bandY, (int)(k0_78 * W), (int)(k0_1 * H));
    m_pImage->DrawTextLine(kWhite, kBlack, F_44_ArialBold, 0x12, (float)(W / 2), (float)(int)(k0_912 * H),
                           Text("IDS_CERTIFICATE_PROGRESS_REQUIRED"));
}

// Writes the image under a temporary name and then moves it to the final one, so a failed write
// does not leave a partial file under the certificate's name. m_FileName is emptied first and set
// only at the end, so after a failure it is empty. Compose must have made the image before.
bool CCertificate::SavePng(const char* suffix)
{
    m_FileName.Empty();
    if (!m_pImage || !g_pUserAdmin)
        return false;
    CStr name, temp;
    name.Format("Certificate_%s_%s%s.png", g_pUserAdmin->GetFileName(), FormatDateCompact(0), suffix ? suffix : "");
    // The image writer picks the format by the extension: the temporary name keeps ".png".
    temp.Format("%s.tmp.png", name.c_str());
    CStr tempPath;
    PathJoin(&tempPath, g_DirTable[DIR_OUTPUT], temp);
    if (!m_pImage->Save(tempPath) || !FileSystem::Move(temp, g_DirTable[DIR_OUTPUT], name, g_DirTable[DIR_OUTPUT]))
    {
        // Reached when either the save or the move failed; what may be left under the temporary
        // name is removed.
        FileSystem::Delete(temp, g_DirTable[DIR_OUTPUT]);
        LOGMSG(LOGF_ERROR, "USER", "Certificate not saved <%s>", name.c_str());
        return false;
    }
    PathJoin(&m_FileName, g_DirTable[DIR_OUTPUT], name);
    LOGMSG(LOGF_INFO, "USER", "Certificate saved <%s>", m_FileName.c_str());
    return true;
}

void CCertificate::DrawPanel(const TColorRGBA8& colour, int x, int y, int w, int h)
{
    // The colour is global drawing state, so it is set before each of the two calls and stays at
    // the caller's colour afterwards. Before the first composition there is no texture, and only
    // the pale panel with its margin of 6 pixels is drawn.
    g_GRColor = TColorRGBA8{255, 255, 255, 0xCC};
    GR_FillRect(x - 6, y - 6, w + 12, h + 12);
    if (!m_Texture)
        return;
    g_GRColor = colour;
    GR_DrawTexture(m_Texture, x, y, w, h);
}
