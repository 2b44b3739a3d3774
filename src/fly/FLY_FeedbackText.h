// FLY_FeedbackText.h - the fly screen's message boards: a small pool of timed text lines that
// any part of the program posts to (confirmations, warnings, lesson and game texts).
//
// A message shows up after an optional delay, stays for its duration, then fades out over half
// a second. The board stacks its messages one under the other and slides them smoothly up when
// a line above them goes. Callers post fire-and-forget messages by text, or keep a handle (the
// slot index) to a message they update every frame and release when done.
//
// A slot whose message a caller still holds (posted through a handle, or with the unlimited
// duration FOREVER) is never handed to another message: a full board overwrites its last
// message nobody holds, else grows by one slot, else refuses the new message with a log line.
// A message never moves to another slot.
//
// Ageing, expiry and the slide all happen in Step, which Render calls once per frame (also
// while the board is hidden, so messages expire on time); clocks are stopwatches on the
// program's time source.
#pragma once

#include <cfloat>

#include "core/MathUtil.h"
#include "core/MessageBoard.h"
#include "core/Stopwatch.h"
#include "core/Str.h"

struct TFeedbackMessage
{
    CStr text;              // compared byte for byte
    int index = 0;          // the slot's own index
    bool active = false;    // the slot holds a message
    bool held = false;      // a caller keeps a handle to it: never given to another message
    CStopwatch clock;       // age; restarted when written and when the delay runs out
    float delay = 0.0f;     // s before it shows; negative: at once, blinking (centred board)
    bool started = false;   // the delay has passed
    float duration = 1.0f;  // s fully visible after the start; FOREVER: until released
    TColorRGBA8 colour;     // its alpha scales the message's opacity
    int drawnY = -1;        // where it was last drawn; -1 not yet placed
    // The text broken into lines no wider than the board leaves it, kept for the width (pixels
    // at scale 1) it was broken for; -1 when it must be broken again.
    CStr wrapped;
    int wrappedFor = -1;
    bool logAtEnd = false;  // a running figure: its last text goes to the log when it ends
};

// One line as the board lays it out in a frame.
struct TFeedbackLine
{
    int slot = -1;
    int y = 0;            // top of the text, pixels
    uint8_t alpha = 0;    // 0: keeps its line but is not drawn (a blink's dark phase)
    float scale = 1.0f;   // board scale times the pop-in size
    const char* text = "";   // the message as broken into lines for the board's width
};

class CFeedbackText final : public IMessageBoard
{
public:
    enum
    {
        SLOTS = 20,
        LAYOUT_CENTRED = 0,
        LAYOUT_RIGHT = 1,
    };
    static constexpr float FOREVER = FLT_MAX;
    static constexpr float FADE_OUT_S = 0.5f;

    CFeedbackText(int count = SLOTS, int font = -1, int layout = LAYOUT_CENTRED, float scale = 0.5f);

    // Posts a message, or refreshes the active one with the same text (its age is kept).
    // Returns its slot, or -1 when the board is full of held messages.
    int AddOrUpdate(float delay, const TColorRGBA8& colour, const char* text, float duration) override;
    // handle -1: posts (and holds) the message, storing its slot in handle. Otherwise writes
    // the text and duration into the handle's slot; delay, colour and clock stay.
    void Update(int& handle, float delay, const TColorRGBA8& colour, const char* text, float duration) override;
    void UpdateRunning(int& handle, float delay, const TColorRGBA8& colour, const char* text, float duration) override;
    // Ends the handle's message: a visible one fades out over half a second unless
    // immediately, a waiting one goes at once. The handle becomes -1; -1 does nothing.
    void Release(int& handle, bool immediately) override;
    // Ends the message with this text the same way (nothing when there is none).
    void Remove(const char* text);
    // The first active slot with exactly this text, -1 when none (a null text matches none).
    int Find(const char* text) const;
    // Drops at once every message whose duration is not 0 (also the unlimited ones).
    void RemoveTimed();
    void SetColour(int index, const TColorRGBA8& colour);

    // The frame's step for a view of w x h pixels: starts messages whose delay ran out,
    // expires old ones, slides lines into place. Fills up to SLOTS lines; returns their count.
    int Step(int w, int h, TFeedbackLine* lines);
    // Step over the current viewport, then draws the lines (nothing drawn while hidden).
    void Render();

    // Queries for the screen and for tests.
    bool IsShown(int slot) const;   // active, started and not fading
    bool IsPosted(int slot) const;  // active and not fading: shown, or waiting out its delay
    const char* GetText(int slot) const;
    int CountShown() const;
    // The top and bottom edges (pixels from the view's top) of the lines drawn by the last
    // Render, 0 when it drew none.
    int GetDrawnTop() const { return m_nDrawnTop; }
    // Where the first line goes on a view of w x h pixels under the limits as they stand (lines
    // that slide are on their way there), 0 when no line shows.
    int PlannedTop(int w, int h);
    int GetDrawnBottom() const { return m_nDrawnBottom; }
    int GetCount() const { return m_nCount; }
    const TFeedbackMessage& GetSlot(int slot) const { return m_aSlots[slot]; }

    bool m_bHidden = false;   // not drawn; messages still age, expire and move
    // Lessons that dim the scene or draw their own panels ask for the texts without their
    // shadow copy; cleared when the lesson ends.
    bool m_bNoShadow = false;
    // Set while the edit-model view configuration shows (the right board sits higher).
    bool m_bEditModelLayout = false;
    // The board's first line starts no higher than this (pixels from the view's top): the main
    // view puts it below the menu bar and the on-screen display's top rows, 0 otherwise.
    int m_nTopLimit = 0;
    // The board's last line ends no lower than this (pixels from the view's top), 0 for no
    // limit: the main view puts the centred board above the instrument panel, the pilot box and
    // the on-screen display's bottom rows while they show, and the right board above the centred
    // board's first line.
    int m_nBottomLimit = 0;
    // The board's right edge (pixels from the view's left), 0 for 20 pixels from the view's
    // right: the main view moves it left of a camera page that shows.
    int m_nRightEdge = 0;
    // The board's left edge (pixels from the view's left), 0 for 20 pixels: the main view moves
    // the centred board right of the warning lamps, and the right board too beside the
    // navigation map (its lines are broken no wider than the room between). The centred lines keep as far from the middle on
    // both sides, broken at blanks where they would be wider; when the lines do not fit between
    // the top and bottom limits, the text is drawn smaller (down to 0.6 of its size), and when
    // they still do not fit, the lines shown longest wait, unseen, until there is room again:
    // the newest message always shows (a standing prompt gives way to a command's answer).
    int m_nLeftEdge = 0;
    // The middle of the centred board's lines (pixels from the view's left), 0 for the view's
    // middle: beside the on-screen display's map the board keeps to the room left of it.
    int m_nCentreX = 0;

private:
    int TakeSlot(const char* text);
    void Drop(TFeedbackMessage& m);
    // A line "BOARD <text>" in the log for each new text posted.
    // Posts as AddOrUpdate; a running figure is logged when it ends instead of now.
    int Post(float delay, const TColorRGBA8& colour, const char* text, float duration, bool running);
    // Update and UpdateRunning: rewrites the held message, posting it first when it is gone.
    void Revise(int& handle, float delay, const TColorRGBA8& colour, const char* text, float duration,
                bool running);
    static void LogPosted(const char* text);
    // Logs a running figure's last text, once.
    static void EndLog(TFeedbackMessage& m);
    float BlinkFactor(const TFeedbackMessage& m, float t) const;
    int CentreX(int w) const { return m_nCentreX > 0 ? m_nCentreX : w / 2; }
    // The first line's place on a view of w x h pixels, and the lines' width and scale.
    int Start(int w, int h, int& width, float& scale);
    // The message's text broken for lines of at most `width` pixels at `scale`.
    const CStr& Wrapped(TFeedbackMessage& m, int width, float scale) const;
    // The step from one message's top to the next's at `scale` (its text as broken).
    int LineStep(const CStr& text, float scale) const;
    // Marks in `waits` the centred lines that give way, when the lines starting at y do not
    // fit above the bottom limit: the lines shown longest, so that a new message shows.
    void ChooseWaiting(int y, int width, float scale, bool* waits);

    TFeedbackMessage m_aSlots[SLOTS];
    int m_nFont;
    float m_fScale;
    int m_nLayout;
    int m_nCount;
    int m_nDrawnTop = 0, m_nDrawnBottom = 0;
};

// The main board (centred, 20 lines) and the lower one (right-aligned, 1 line); null while the
// fly screen does not exist: messages are then dropped. The fly screen also installs the main
// board as g_pMessageBoard, where the model posts.
extern CFeedbackText* g_pFeedbackText;
extern CFeedbackText* g_pFeedbackTextLower;
