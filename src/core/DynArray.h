// DynArray.h - CDynArray, the growable contiguous array behind many of the program's lists
// (textures, sprites, scene objects, string-list items, debug geometry), and the two complete
// lists of coloured debug geometry, CColorPointList and CColorLineList.
//
// Growth rule, the same for every element type: when count + n exceeds the capacity, new
// storage of count + max(growth step, n, count / 2) elements is allocated and the elements in
// use are moved into it byte for byte (appends cost amortised constant time). Element types kept this way must therefore never point into
// themselves. Each element type says how its new elements start out.
//
// Also here: MapPiecewise3, the clamped three-point mapping several subsystems share.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"  // TColorRGBA8

class CDynArray
{
public:
    CDynArray() { Init(); }
    ~CDynArray() { Free(); }
    CDynArray(const CDynArray&) = delete;
    CDynArray& operator=(const CDynArray&) = delete;

    // Every header field 0: no storage, nothing owned. Forgets storage without freeing it.
    void Init();
    // Frees owned storage, then clears the header. Storage not owned is only forgotten.
    void Free();
    // Lets the array use storage it does not own (a constant table, for instance); the first
    // growth copies it into owned storage.
    void Attach(void* pElements, int capacity, int count);

    // Pointer slots: n new null slots at the end; the index of the first, or -1 (n = 0 or no
    // storage to be had).
    int AddSlots(int n);
    // One pointer slot holding p; its index, or -1.
    int Append(void* p);
    // The pointer in slot i (the array must hold pointer slots and i must be valid).
    void* GetPtr(int i) const { return static_cast<void**>(m_pElements)[i]; }
    void SetPtr(int i, void* p) { static_cast<void**>(m_pElements)[i] = p; }

    int GetCount() const { return m_Count; }
    int GetCapacity() const { return m_Capacity; }
    int GetGrowStep() const { return m_GrowStep; }
    void SetGrowStep(int growStep) { m_GrowStep = growStep < 0 ? 0 : growStep; }
    bool OwnsStorage() const { return m_bOwns; }
    void* GetData() const { return m_pElements; }
    // count = 0; the storage is kept for reuse.
    void ClearCount() { m_Count = 0; }

protected:
    // The shared growth operation for elements of elementSize bytes: makes room for n more,
    // raises the count and returns the index of the first new element, or -1 with nothing
    // changed. The new elements' bytes are left for the element type to set.
    int AddRaw(int n, int elementSize);
    // Storage for at least capacity elements (owned), keeping the elements in use.
    bool ReserveRaw(int capacity, int elementSize);

    bool m_bOwns;
    int32_t m_GrowStep;
    int32_t m_Capacity;
    int32_t m_Count;
    void* m_pElements;  // owned when m_bOwns
};

// A coloured point of the debug geometry; 16 bytes.
struct TColorPoint
{
    float x, y, z;
    TColorRGBA8 color;
};
static_assert(sizeof(TColorPoint) == 16, "point records are 16 bytes");

// A coloured line of the debug geometry; 28 bytes.
struct TColorLine
{
    float from[3];
    float to[3];
    TColorRGBA8 color;
};
static_assert(sizeof(TColorLine) == 28, "line records are 28 bytes");

class CColorPointList : public CDynArray
{
public:
    // Owned storage for 10 points, growth step 50.
    CColorPointList();

    // n points at the origin in opaque black; the first index or -1.
    int AddEmpty(int n);
    // One point; a null colour gives opaque white (the user interface's text colour).
    void Add(const float position[3], const TColorRGBA8* pColor);
    void Add(float x, float y, float z, const TColorRGBA8* pColor);
    // A copy of every point of the other list.
    void Append(const CColorPointList& other);
    void Clear() { ClearCount(); }

    const TColorPoint& Get(int i) const { return Points()[i]; }
    TColorPoint& Get(int i) { return Points()[i]; }
    const TColorPoint* Points() const { return static_cast<const TColorPoint*>(m_pElements); }
    TColorPoint* Points() { return static_cast<TColorPoint*>(m_pElements); }
};

class CColorLineList : public CDynArray
{
public:
    // Owned storage for 10 lines, growth step 50.
    CColorLineList();

    // n lines from the origin to the origin in opaque black; the first index or -1.
    int AddEmpty(int n);
    void Add(const float from[3], const float to[3], const TColorRGBA8& color);
    void Clear() { ClearCount(); }
    // The drawing layer draws a list with GR_DrawLineList3D; core only keeps the lines.

    const TColorLine& Get(int i) const { return Lines()[i]; }
    TColorLine& Get(int i) { return Lines()[i]; }
    const TColorLine* Lines() const { return static_cast<const TColorLine*>(m_pElements); }
    TColorLine* Lines() { return static_cast<TColorLine*>(m_pElements); }
};

// y0 for x <= x0, y2 for x >= x2, otherwise linear through (x0, y0), (x1, y1), (x2, y2).
float MapPiecewise3(float x, float x0, float x1, float x2, float y0, float y1, float y2);
