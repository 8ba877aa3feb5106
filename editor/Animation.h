#pragma once

// Easing functions and particle records shared by the animation step and the
// drawing layers.

// Cubic ease between 0 and 1: x limited to 0..1, then c * c * (3 - 2c).
float smoothStep (float x);

// 0 up to 55 % heat, easing to 1 at 100 %: drives the smoke.
float warmAmount (float h);

// 0 up to 80 % heat, easing to 1 at 100 %: drives the sparks and the panic face.
float hotAmount (float h);

// One smoke puff rising from a bread slot, in design units and seconds.
struct SmokePuff
{
    float x, y, size, age, life, shade, phase;
};

// One spark thrown out of a bread slot, in design units and seconds.
struct Spark
{
    float x, y, vx, vy, age, life;
};

// True when a puff has lived its life or has risen off the top of the canvas.
bool isSmokeDead (const SmokePuff& puff);

// True when a spark has lived its life.
bool isSparkDead (const Spark& spark);
