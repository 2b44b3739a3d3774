// The program-wide random generator (see Random.h).
#include "core/Random.h"

CRandom& RandomGenerator()
{
    static CRandom s_Generator(1);
    return s_Generator;
}
