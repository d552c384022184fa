#!/usr/bin/python3
"""Draws the panel's embedded images into resources/img/.

Every image is drawn at four times its size and averaged down, which gives
smooth edges without any hand-made anti-aliasing. The output is committed;
run this again (needs python3-pil) only after changing a drawing.
"""

import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter

SCALE = 4
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "img")

ORANGE = (255, 140, 0)
GREEN = (0, 238, 0)
THEME_BLUE = (0, 151, 251)


class Canvas:
    """An RGBA picture addressed in final pixels, drawn SCALE times larger."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.img = Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))

    def mask(self):
        m = Image.new("L", self.img.size, 0)
        return m, ImageDraw.Draw(m)

    @staticmethod
    def s(*values):
        return [v * SCALE for v in values]

    def paint(self, mask, top, bottom=None):
        """Fills the mask with a colour, or a vertical gradient over the mask's extent."""
        if bottom is None:
            layer = Image.new("RGBA", self.img.size, top if len(top) == 4 else top + (255,))
        else:
            box = mask.getbbox() or (0, 0, 1, 1)
            span = max(1, box[3] - box[1])
            ramp = Image.linear_gradient("L").resize((1, span))
            ramp = ramp.resize((self.img.size[0], span))
            full = Image.new("L", self.img.size, 255)
            full.paste(ramp, (0, box[1]))
            if box[1] > 0:
                full.paste(0, (0, 0, self.img.size[0], box[1]))
            solid_top = Image.new("RGBA", self.img.size, top + (255,))
            solid_bottom = Image.new("RGBA", self.img.size, bottom + (255,))
            layer = Image.composite(solid_bottom, solid_top, full)
        alpha = ImageChops.multiply(layer.getchannel("A"), mask)
        layer.putalpha(alpha)
        self.img.alpha_composite(layer)

    def save(self, name):
        small = self.img.convert("RGBa").resize((self.width, self.height), Image.BOX)
        small.convert("RGBA").save(os.path.join(OUT, name), optimize=True)
        return small.convert("RGBA")

    def result(self):
        return self.img.convert("RGBa").resize((self.width, self.height), Image.BOX).convert("RGBA")


def circle(draw, cx, cy, r, **kw):
    draw.ellipse(Canvas.s(cx - r, cy - r, cx + r, cy + r), **kw)


def ring(draw, cx, cy, r, width):
    circle(draw, cx, cy, r, outline=255, width=round(width * SCALE))


def thick_polyline(draw, points, width):
    """A polyline with round caps and joins."""
    pts = [tuple(Canvas.s(x, y)) for x, y in points]
    draw.line(pts, fill=255, width=round(width * SCALE), joint="curve")
    for x, y in points:
        circle(draw, x, y, width / 2, fill=255)


# Link indicator: the whole face of the square connect button.

def link_button(name, connected):
    size = 128
    c = Canvas(size, size)
    cx = cy = size / 2

    bezel, d = c.mask()
    circle(d, cx, cy, 62, fill=255)
    c.paint(bezel, (112, 112, 112), (36, 36, 36))

    face, d = c.mask()
    circle(d, cx, cy, 56, fill=255)
    c.paint(face, (34, 34, 34), (58, 58, 58))

    accent = GREEN if connected else (150, 150, 150)
    if connected:
        glow, d = c.mask()
        ring(d, cx, cy, 48, 7)
        glow = glow.filter(ImageFilter.GaussianBlur(5 * SCALE))
        c.paint(glow, (0, 238, 0, 150))
    band, d = c.mask()
    ring(d, cx, cy, 48, 4)
    c.paint(band, accent)

    # Two chain links, lying along the diagonal: joined when connected, apart when not.
    links = Image.new("L", c.img.size, 0)
    d = ImageDraw.Draw(links)
    stroke = round(8 * SCALE)
    length, height = 44, 24
    if connected:
        spans = [(cx - 34, cx + 10), (cx - 10, cx + 34)]
    else:
        spans = [(cx - 46, cx - 6), (cx + 6, cx + 46)]
    for x0, x1 in spans:
        d.rounded_rectangle(Canvas.s(x0, cy - height / 2, x1, cy + height / 2),
                            radius=height / 2 * SCALE, outline=255, width=stroke)
    if not connected:
        # Break marks across the gap.
        for sign in (-1, 1):
            thick_polyline(d, [(cx - 3, cy + sign * 18), (cx - 5, cy + sign * 27)], 4)
            thick_polyline(d, [(cx + 3, cy + sign * 18), (cx + 5, cy + sign * 27)], 4)
    links = links.rotate(45, resample=Image.BICUBIC, center=(cx * SCALE, cy * SCALE))
    c.paint(links, (235, 255, 235) if connected else (170, 170, 170))
    c.save(name)


# Prompt dialog icons, shown at 41 x 41 on a light grey panel.

def warning_icon(name):
    size = 64
    c = Canvas(size, size)
    stroke = 8
    top, left, right = (32, 6 + stroke / 2), (3 + stroke / 2, 58 - stroke / 2), (61 - stroke / 2, 58 - stroke / 2)
    tri, d = c.mask()
    d.polygon([tuple(Canvas.s(*p)) for p in (top, right, left)], fill=255)
    thick_polyline(d, [top, right, left, top], stroke)
    c.paint(tri, (255, 170, 40), (240, 110, 0))

    mark, d = c.mask()
    thick_polyline(d, [(32, 24), (32, 40)], 7)
    circle(d, 32, 49, 4.2, fill=255)
    c.paint(mark, (255, 255, 255))
    c.save(name)


def completion_icon(name):
    size = 64
    c = Canvas(size, size)
    disc, d = c.mask()
    circle(d, 32, 32, 30, fill=255)
    c.paint(disc, (74, 163, 255), (16, 102, 214))
    rim, d = c.mask()
    ring(d, 32, 32, 30, 1.5)
    c.paint(rim, (10, 80, 180))
    tick, d = c.mask()
    thick_polyline(d, [(18, 33), (28, 43), (46, 23)], 7)
    c.paint(tick, (255, 255, 255))
    c.save(name)


# Slider handles, stretched over a bar about 26 x 12 px across the groove.

def slider_handle(name, top, bottom, edge, grip):
    w, h = 52, 24
    c = Canvas(w, h)
    body, d = c.mask()
    d.rounded_rectangle(Canvas.s(0.5, 0.5, w - 0.5, h - 0.5), radius=7 * SCALE, fill=255)
    c.paint(body, edge)
    inner, d = c.mask()
    d.rounded_rectangle(Canvas.s(2.5, 2.5, w - 2.5, h - 2.5), radius=5 * SCALE, fill=255)
    c.paint(inner, top, bottom)
    line, d = c.mask()
    d.rounded_rectangle(Canvas.s(12, h / 2 - 1.5, w - 12, h / 2 + 1.5), radius=1.5 * SCALE, fill=255)
    c.paint(line, grip)
    c.save(name)


# Window buttons of the dark title bar, drawn for a 20 x 15 icon box with a
# 10 px glyph on whole pixels, so that the 1 px strokes stay sharp.

TITLE_W, TITLE_H = 20, 15
TITLE_INK = (255, 255, 255)


def title_icon(name, draw_glyph):
    c = Canvas(TITLE_W, TITLE_H)
    glyph, d = c.mask()
    draw_glyph(d)
    c.paint(glyph, TITLE_INK)
    c.save(name)


def pixel_rect(d, x0, y0, x1, y1, fill):
    """Fills the whole pixels x0..x1, y0..y1 (ImageDraw's corners are inclusive)."""
    d.rectangle([x0 * SCALE, y0 * SCALE, (x1 + 1) * SCALE - 1, (y1 + 1) * SCALE - 1], fill=fill)


def pixel_rect_outline(d, x0, y0, x1, y1):
    """Outlines the whole pixels x0..x1, y0..y1 with a 1 px line."""
    pixel_rect(d, x0, y0, x1, y1, 255)
    pixel_rect(d, x0 + 1, y0 + 1, x1 - 1, y1 - 1, 0)


def glyph_min(d):
    pixel_rect(d, 5, 7, 14, 7, 255)


def glyph_max(d):
    pixel_rect_outline(d, 5, 2, 14, 11)


def glyph_restore(d):
    pixel_rect_outline(d, 7, 2, 14, 9)
    pixel_rect(d, 5, 4, 12, 11, 0)
    pixel_rect_outline(d, 5, 4, 12, 11)


def glyph_close(d):
    # Two one-pixel diagonals, stepped like the other glyphs' edges.
    for i in range(10):
        pixel_rect(d, 5 + i, 2 + i, 5 + i, 2 + i, 255)
        pixel_rect(d, 14 - i, 2 + i, 14 - i, 2 + i, 255)


# Window logo: a blue tile with white level bars; every size drawn on its own.

def logo_tile(size):
    c = Canvas(size, size)
    u = size / 16.0
    tile, d = c.mask()
    d.rounded_rectangle(Canvas.s(0.5 * u, 0.5 * u, size - 0.5 * u, size - 0.5 * u),
                        radius=3.2 * u * SCALE, fill=255)
    c.paint(tile, (40, 176, 255), (0, 98, 196))
    bars, d = c.mask()
    heights = (6, 10, 7.5, 4.5)
    bar_w, gap = 2.2 * u, 0.9 * u
    total = len(heights) * bar_w + (len(heights) - 1) * gap
    x = (size - total) / 2
    base = size - 3.6 * u
    for hgt in heights:
        d.rounded_rectangle(Canvas.s(x, base - hgt * u, x + bar_w, base),
                            radius=0.6 * u * SCALE, fill=255)
        x += bar_w + gap
    # A thin base line under the bars.
    d.rounded_rectangle(Canvas.s(3.2 * u, base + 0.9 * u, size - 3.2 * u, base + 1.8 * u),
                        radius=0.45 * u * SCALE, fill=255)
    c.paint(bars, (255, 255, 255))
    return c.result()


def logo(name):
    sizes = (16, 24, 32, 48, 64, 128, 256)
    images = [logo_tile(s) for s in sizes]
    largest = images[-1]
    largest.save(os.path.join(OUT, name), format="ICO",
                 sizes=[(s, s) for s in sizes], append_images=images[:-1])


def main():
    os.makedirs(OUT, exist_ok=True)
    link_button("off.png", connected=False)
    link_button("on.png", connected=True)
    warning_icon("error1.png")
    completion_icon("devices1.png")
    slider_handle("false.png", (214, 236, 255), (150, 202, 250), (92, 160, 226), (92, 160, 226))
    slider_handle("true.png", (52, 132, 220), (16, 80, 172), (8, 56, 128), (190, 222, 255))
    title_icon("white_min.png", glyph_min)
    title_icon("white_max.png", glyph_max)
    title_icon("white_restore.png", glyph_restore)
    title_icon("white_close.png", glyph_close)
    logo("LogoIco.ico")


if __name__ == "__main__":
    main()
