// USR_UserBox.cpp - the pilot box of the menu screens and the fly screen: the pilot's name, the
// total flight time, the flown model's time, passed lessons, crashes and broken propellers.
#include "records/USR_UserAdmin.h"

#include "core/Translator.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "records/USR_Hooks.h"
#include "ui/U_Panels.h"

namespace
{
// Draws the pilot box as one panel with the name scaled to fit and, under it, lines of label and
// value. DrawUserBox sets a viewport inset from the panel's edges and its own tab stops, and Line
// relies on both: it starts at the left edge of that viewport, and the tab in its text separates
// label from value. The tab stops and the viewport are put back at the end; the global colours and
// text flags are not.
const int kBoxHeight = CUserAdmin::USER_BOX_HEIGHT;
const int kMargin = 28;
const int kTabs[2] = {140, 100};

// Without a translator the key itself serves as the text.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

void Line(int y, const char* text, const TColorRGBA8& colour, int alpha)
{
    g_GRColor = colour;
    g_GRColor.a = (uint8_t)alpha;
    // Half the text's alpha plus one: 255 gives 128, 100 gives 51.
    g_GRShadowColor = TColorRGBA8{0, 0, 0, (uint8_t)(alpha / 2 + 1)};
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT | GR_TEXT_SHADOW1;
    GR_DrawText(F_10_Arial_W, 0, y, text);
}
}  // namespace

void CUserAdmin::DrawUserBox(int x, int y, int width, bool withModelLine, int alpha)
{
    // Looked up at each drawing: the texts belong to the translator, and a new translator frees
    // the old one's texts.
    const char* totalText = Text("IDS_TOTAL_FLIGHT_TIME");
    const char* crashText = Text("IDS_USER__CRASHES_S");
    const char* propsText = Text("IDS_USER__BROKEN_PROPS_S");
    const char* lessonsText = Text("IDS_USER__PASSED_LESSONS_S");
    int nameW = 0, nameH = 0;
    GR_MeasureText(F_44_ArialBold, m_DisplayName, &nameW, &nameH);
    // An empty name measures 0 and takes 0.5 without a division. A box 300 wide leaves 244 for the
    // name: a measured 400 gives 0.61, cut to 0.5, and 800 gives 0.305.
    float scale = nameW > 0 ? (float)(width - 2 * kMargin) / (float)nameW : 0.5f;
    scale = scale < 0.25f ? 0.25f : (scale > 0.5f ? 0.5f : scale);

    TPanelRequest panel;
    panel.x = x;
    panel.y = y;
    panel.w = width;
    panel.h = kBoxHeight;
    panel.dropShadow = true;
    panel.alpha = (float)alpha / 255.0f;
    DrawPanel(panel);
    if (alpha > 0)
        GR_NoteArea(TGRRect{x, y, width, kBoxHeight}, "pilot box");

    GR_PushViewport();
    const TGRRect* vp = GR_GetViewport();
    // The rectangle is built from the current viewport's origin, so x and y are relative to the
    // caller's viewport.
    GR_SetViewport2D(TGRRect{vp->x + x + kMargin, vp->y + y + 10, width - 2 * kMargin, kBoxHeight - 20}, "UserBox");
    const TGRTabStops savedTabs = g_GRTabStops;
    g_GRTabStops.widths = kTabs;
    g_GRTabStops.count = 2;

    g_GRColor = TColorRGBA8{230, 230, 230, (uint8_t)alpha};
    g_GRShadowColor = TColorRGBA8{0, 0, 0, (uint8_t)alpha};
    g_GRTextFlags = GR_TEXT_MIDDLE | GR_TEXT_LEFT | GR_TEXT_SHADOW2;
    GR_DrawText(F_44_ArialBold, 0, 18, m_DisplayName, scale);

    const TColorRGBA8 green{127, 255, 0, 255}, orange{255, 127, 0, 255};
    CStr text;
    text.Format("%s\t%s", totalText, FormatHourMin(m_TotalPlusCurrent.flight_s));
    Line(38, text, green, alpha);
    // The model line takes 54 and moves the other three to 70, 86 and 102; without it they stand
    // at 54, 70 and 86.
    int lineY = 54;
    if (withModelLine)
    {
        const int serial = m_Current.modelSerial;
        TCatalogueModel model;
        text.Format("%s\t%s", FindCatalogueModel(serial, &model) ? model.infoName : "?",
                    FormatHourMin(GetModelFlightTimeTotal(serial)));
        Line(lineY, text, green, alpha);
        lineY += 16;
    }
    text.Format("%s\t%d", lessonsText, m_Profile.header.passedLessons);
    Line(lineY, text, green, alpha);
    text.Format("%s\t%d", crashText, m_TotalPlusCurrent.crashes);
    Line(lineY + 16, text, orange, alpha);
    text.Format("%s\t%d", propsText, m_TotalPlusCurrent.brokenProps);
    Line(lineY + 32, text, orange, alpha);

    g_GRTabStops = savedTabs;
    GR_PopViewport();
}
