#!/usr/bin/python3
"""Builds the control strip's icon font, resources/form/iconfont.ttf.

Five glyphs in the private use area, drawn as TrueType quadratic outlines on a
1024-unit em. Strokes are about a tenth of the em wide so that the glyphs stay
legible at the 13 px the strip uses. The output is committed; run this again
(needs python3-fonttools) only after changing a glyph.
"""

import math
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "form", "iconfont.ttf")

FAMILY = "wrenfield-icons"
EM = 1024
ASCENT, DESCENT = 896, -128
# Every icon fills the box x 64..960, y -64..832, centred on the middle of
# lower-case letters, so it sits well beside the buttons' captions.
CENTRE_Y = 384
STROKE = 104


# A contour is a list of (x, y, on_curve) points; an off-curve point is always
# followed by an on-curve one.

def polygon(points):
    return [(x, y, True) for x, y in points]


def arc(cx, cy, r, start, end, include_start=True):
    """Points of a circular arc from angle start to end (degrees), as quadratic segments."""
    steps = max(1, math.ceil(abs(end - start) / 30.0))
    delta = (end - start) / steps
    points = []
    if include_start:
        a = math.radians(start)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a), True))
    for i in range(steps):
        a0 = start + delta * i
        mid = math.radians(a0 + delta / 2)
        reach = r / math.cos(math.radians(delta / 2))
        points.append((cx + reach * math.cos(mid), cy + reach * math.sin(mid), False))
        a1 = math.radians(a0 + delta)
        points.append((cx + r * math.cos(a1), cy + r * math.sin(a1), True))
    return points


def circle(cx, cy, r):
    points = arc(cx, cy, r, 0, 360)
    return points[:-1]


def arc_band(cx, cy, inner, outer, start, end):
    """A thick arc with round ends."""
    half = (outer - inner) / 2.0
    mid = (outer + inner) / 2.0
    a0, a1 = math.radians(start), math.radians(end)
    points = arc(cx, cy, outer, start, end)
    points += arc(cx + mid * math.cos(a1), cy + mid * math.sin(a1), half, end, end + 180, False)
    points += arc(cx, cy, inner, end, start, False)
    points += arc(cx + mid * math.cos(a0), cy + mid * math.sin(a0), half, start + 180, start + 360, False)
    return points[:-1]


def bar(x0, y0, x1, y1, width):
    """A straight stroke from (x0, y0) to (x1, y1) with square ends."""
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
    return polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def signed_area(contour):
    area = 0.0
    for (x0, y0, _), (x1, y1, _) in zip(contour, contour[1:] + contour[:1]):
        area += x0 * y1 - x1 * y0
    return area / 2.0


def oriented(contour, hole=False):
    """TrueType wants filled contours clockwise and holes counter-clockwise."""
    clockwise = signed_area(contour) < 0
    if clockwise == hole:
        contour = list(reversed(contour))
        # Keep an on-curve point first.
        while not contour[0][2]:
            contour = contour[1:] + contour[:1]
    return contour


def build_glyph(filled, holes=()):
    pen = TTGlyphPen(None)
    for contour, is_hole in [(c, False) for c in filled] + [(c, True) for c in holes]:
        contour = oriented(contour, is_hole)
        pts = [(round(x), round(y), on) for x, y, on in contour]
        pen.moveTo(pts[0][:2])
        i = 1
        while i < len(pts):
            x, y, on = pts[i]
            if on:
                pen.lineTo((x, y))
                i += 1
            else:
                nxt = pts[(i + 1) % len(pts)]
                pen.qCurveTo((x, y), nxt[:2])
                i += 2
        pen.closePath()
    return pen.glyph()


# The glyphs.

def speaker_body():
    top, bottom = CENTRE_Y + 120, CENTRE_Y - 120
    return polygon([(80, bottom), (80, top), (264, top), (488, CENTRE_Y + 352),
                    (488, CENTRE_Y - 352), (264, bottom)])


def speaker():
    cx = 472
    waves = [arc_band(cx, CENTRE_Y, 184, 184 + STROKE, -42, 42),
             arc_band(cx, CENTRE_Y, 378, 378 + STROKE, -46, 46)]
    return build_glyph([speaker_body()] + waves)


def muted_speaker():
    cx, cy, arm = 756, CENTRE_Y, 164
    cross = [bar(cx - arm, cy - arm, cx + arm, cy + arm, STROKE + 8),
             bar(cx - arm, cy + arm, cx + arm, cy - arm, STROKE + 8)]
    return build_glyph([speaker_body()] + cross)


def upload_arrow():
    half = STROKE / 2 + 8
    head = polygon([(512, 832), (800, 512), (512 + half, 512), (512 + half, 176),
                    (512 - half, 176), (512 - half, 512), (224, 512)])
    s = STROKE
    tray = polygon([(64, -64), (64, 240), (64 + s, 240), (64 + s, -64 + s),
                    (960 - s, -64 + s), (960 - s, 240), (960, 240), (960, -64)])
    return build_glyph([head, tray])


def export_arrow():
    s = STROKE
    left, bottom, right, top = 64, -64, 832, 704
    frame = polygon([(left, bottom), (left, top), (448, top), (448, top - s),
                     (left + s, top - s), (left + s, bottom + s), (right - s, bottom + s),
                     (right - s, 320), (right, 320), (right, bottom)])
    tip = (960, 832)
    head = polygon([tip, (960, 480), (608, 832)])
    shaft = bar(352, 224, 800, 672, s + 8)
    return build_glyph([frame, head, shaft])


def gear():
    cx, cy = 512, CENTRE_Y
    teeth, tip_r, root_r = 8, 448, 344
    pitch = 360.0 / teeth
    tip_half, root_half = 10.5, 15.0
    outline = []
    for i in range(teeth):
        a = 90 + i * pitch
        rad = math.radians
        outline.append((cx + root_r * math.cos(rad(a - root_half)), cy + root_r * math.sin(rad(a - root_half)), True))
        outline += arc(cx, cy, tip_r, a - tip_half, a + tip_half)
        outline += arc(cx, cy, root_r, a + root_half, a + pitch - root_half)[:-1]
    return build_glyph([outline], [circle(cx, cy, 150)])


def notdef():
    return build_glyph([polygon([(128, 0), (128, 768), (640, 768), (640, 0)])],
                       [polygon([(192, 64), (192, 704), (576, 704), (576, 64)])])


GLYPHS = [
    (0xE54B, "uniE54B", muted_speaker),
    (0xE60E, "uniE60E", speaker),
    (0xE614, "uniE614", upload_arrow),
    (0xE67B, "uniE67B", gear),
    (0xE73C, "uniE73C", export_arrow),
]


# A word space of ordinary width. Besides spacing the captions that follow the
# glyphs, its narrower advance keeps font matchers from taking this for a
# monospaced font, which would give the captions a typewriter fallback face.
SPACE_ADVANCE = 288


def main():
    order = [".notdef", "space"] + [name for _, name, _ in GLYPHS]
    glyphs = {".notdef": notdef(), "space": TTGlyphPen(None).glyph()}
    glyphs.update({name: make() for _, name, make in GLYPHS})

    fb = FontBuilder(EM, isTTF=True)
    fb.font.recalcTimestamp = False
    # A fixed date keeps the file identical from one run to the next.
    stamp = 3_850_000_000
    fb.setupHead(unitsPerEm=EM, created=stamp, modified=stamp)
    fb.setupGlyphOrder(order)
    cmap = {code: name for code, name, _ in GLYPHS}
    cmap[0x20] = "space"
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    metrics = {}
    for name in order:
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        advance = {".notdef": 768, "space": SPACE_ADVANCE}.get(name, EM)
        metrics[name] = (advance, getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    fb.setupNameTable({
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " Regular 1.0",
        "fullName": FAMILY + " Regular",
        "psName": FAMILY + "-Regular",
        "version": "Version 1.0",
    })
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, sTypoLineGap=0,
                usWinAscent=ASCENT, usWinDescent=-DESCENT,
                sxHeight=512, sCapHeight=704, usWeightClass=400,
                fsType=0, achVendID="NONE",
                ulUnicodeRange1=0, ulUnicodeRange2=1 << (60 - 32),
                ulUnicodeRange3=0, ulUnicodeRange4=0)
    fb.setupPost(keepGlyphNames=True)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    fb.save(OUT)


if __name__ == "__main__":
    main()
