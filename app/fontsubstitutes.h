#ifndef FONTSUBSTITUTES_H
#define FONTSUBSTITUTES_H

// The forms name the Windows fonts "Microsoft YaHei" and "Arial". Where those
// are missing, map them to installed families that cover the same scripts, so
// Chinese captions keep a proper CJK face and metrics stay close.
void installFontSubstitutes();

#endif // FONTSUBSTITUTES_H
