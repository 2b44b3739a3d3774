// The operations every physics sub-step runs many times: table lookups (airfoil, engine and
// battery curves) and 3x3 matrix products and transforms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/MathUtil.h"
#include "core/TableData.h"

namespace
{
// An airfoil-like table: 73 rows over -180..180 degrees with lift, drag and moment columns.
void FillAirfoil(CTableData& t)
{
    t.Clear(73);
    for (int i = 0; i <= 72; i++)
    {
        const float a = -180.0f + 5.0f * i;
        const float r = a * DEG_TO_RAD;
        const float v[3] = {std::sin(2 * r), 1.0f - std::cos(2 * r), -0.1f * std::sin(r)};
        t.AddRow(a, v, 3);
    }
}
}  // namespace

static void BM_TableInterpolate(benchmark::State& state)
{
    CTableData t;
    FillAirfoil(t);
    float out[3];
    float x = -179.0f;
    for (auto _ : state)
    {
        t.Interpolate(x, out, 3);
        benchmark::DoNotOptimize(out);
        x += 7.3f;
        if (x > 179.0f)
            x -= 358.0f;
    }
}
BENCHMARK(BM_TableInterpolate);

static void BM_TableInterpolateTwoRows(benchmark::State& state)
{
    CTableData t;
    const TTableDataEntry2D rows[] = {{0, 0, 1}, {10, 5, 2}};
    t.FillFrom2DEntries(rows, 2);
    float out[2];
    float x = 0.0f;
    for (auto _ : state)
    {
        t.Interpolate(x, out, 2);
        benchmark::DoNotOptimize(out);
        x = x > 10.0f ? 0.0f : x + 0.37f;
    }
}
BENCHMARK(BM_TableInterpolateTwoRows);

static void BM_Matrix3Multiply(benchmark::State& state)
{
    CMatrix3 a, b, dst;
    a.SetEuler(0, 0.3f, 0.2f, 0.1f);
    b.SetEuler(0, 0.01f, -0.02f, 0.005f);
    for (auto _ : state)
    {
        Matrix3Multiply(&dst, a, b);
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Matrix3Multiply);

static void BM_Matrix3Transform(benchmark::State& state)
{
    CMatrix3 m;
    m.SetEuler(0, 0.3f, 0.2f, 0.1f);
    TVec3 v{1.0f, 2.0f, 3.0f};
    for (auto _ : state)
    {
        v = m.Transform(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_Matrix3Transform);

// One attitude update as the integrator does it: a small rotation from the angular velocity,
// applied to the orientation, re-orthonormalised now and then.
static void BM_AttitudeStep(benchmark::State& state)
{
    CMatrix3 orientation, delta;
    orientation.SetEuler(0, 0.3f, 0.2f, 0.1f);
    const TVec3 omegaDt{0.001f, -0.002f, 0.0005f};
    int n = 0;
    for (auto _ : state)
    {
        delta.SetRotationVector(omegaDt);
        Matrix3Multiply(&orientation, orientation, delta);
        if (++n == 100)
        {
            orientation.Orthonormalise();
            n = 0;
        }
        benchmark::DoNotOptimize(orientation);
    }
}
BENCHMARK(BM_AttitudeStep);

static void BM_SetEulerGetEuler(benchmark::State& state)
{
    CMatrix3 m;
    float a = 0.3f, b = 0.2f, c = 0.1f;
    for (auto _ : state)
    {
        m.SetEuler(0, a, b, c);
        m.GetEuler(0, a, b, c);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_SetEulerGetEuler);

BENCHMARK_MAIN();
