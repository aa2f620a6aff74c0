// Lengths converted between the measuring units of rulers, paragraph and page settings, as stored documents
// expect them (a pica here is 6 points).
#pragma once

// The units in their stored order; a value outside 0..5 can arrive from a document and is tolerated.
enum TUnitOfMeasure : int { umCentimetres, umMillimeters, umInches, umPoints, umPica, umPixel };

// The converted length, single precision, worked out in extended precision through millimetres, points or pixels.
// 0, units outside the enumeration and values that are not finite give Value unchanged; a result too large for a
// single gives 1.0 from millimetres or centimetres to pixels and Value otherwise.
float ConvertMeasure(TUnitOfMeasure From, TUnitOfMeasure To, float Value);

// The screen's pixels per inch that pixel lengths are measured with: 96 on this platform. Set only by tests.
int PixelsPerInch();
void SetPixelsPerInch(int pixelsPerInch);
