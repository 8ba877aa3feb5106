/*
 * Defines the matching gain's two bounds, evaluated once during static initialisation.
 */
#include "engine/Loudness.h"

const float autoGainFloor = std::exp (-1.3815510f);
const float autoGainCeiling = std::exp (0.46051702f);
