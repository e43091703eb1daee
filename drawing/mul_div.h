#pragma once

// a * b / c with a 64-bit product, rounded to the nearest integer with halves away from zero;
// -1 when c is 0. Font sizes and heights convert between points and pixels through it.
int GisMulDiv(int a, int b, int c);
