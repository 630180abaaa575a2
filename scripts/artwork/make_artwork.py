#!/usr/bin/python3
"""Draws every image and icon of the plug-in into resources/.

Deterministic: the same Cairo, Pillow and zlib give the same bytes. Needs Debian's
python3-cairo and python3-pil. Run from anywhere:

    /usr/bin/python3 scripts/artwork/make_artwork.py

The generated files are committed, so a build needs none of these tools.
"""

import base64
import io
import math
import os

import cairo
from PIL import Image, ImageChops

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "resources")

ICON_COLOUR = "#42DFB0"  # the editor swaps exactly this colour, so icons use nothing else


# --------------------------------------------------------------------------------------
# Helpers


def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


def rgb_bytes(hex_colour):
    return [int(round(c * 255)) for c in rgb(hex_colour)[:3]]


def surface(width, height):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    return s, cairo.Context(s)


def to_pil(s):
    s.flush()
    # Cairo keeps premultiplied native-endian ARGB; Pillow's "BGRa" mode undoes both.
    return Image.frombuffer("RGBA", (s.get_width(), s.get_height()), bytes(s.get_data()),
                            "raw", "BGRa", s.get_stride(), 1).copy()


def png_bytes(image):
    buffer = io.BytesIO()
    image.convert("RGBA").save(buffer, "PNG", optimize=True)
    return buffer.getvalue()


def write(name, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def fmt(v):
    text = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def soft_ellipse(cr, cx, cy, rx, ry, colour, alpha):
    """A blurred ellipse: a radial gradient squashed to the ellipse."""
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    r, gg, b, _ = rgb(colour)
    g.add_color_stop_rgba(0.0, r, gg, b, alpha)
    g.add_color_stop_rgba(0.55, r, gg, b, alpha * 0.55)
    g.add_color_stop_rgba(1.0, r, gg, b, 0.0)
    cr.set_source(g)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.fill()
    cr.restore()


# --------------------------------------------------------------------------------------
# Flumox: the mascot, an Easter egg with hare's ears. Both images share one silhouette
# (ears, shell, shadow), so the second lines up exactly when faded in over the first.

EGG_CX, EGG_CY, EGG_A, EGG_B, EGG_K = 500.0, 598.0, 292.0, 352.0, 0.11


def egg_path(cr, grow=0.0):
    a, b = EGG_A + grow, EGG_B + grow
    steps = 720
    for i in range(steps):
        t = 2 * math.pi * i / steps
        # t = 0 at the top; the shell narrows towards the top.
        x = EGG_CX + a * math.sin(t) * (1.0 - EGG_K * math.cos(t))
        y = EGG_CY - b * math.cos(t)
        if i == 0:
            cr.move_to(x, y)
        else:
            cr.line_to(x, y)
    cr.close_path()


def ear_path(cr, side):
    """One ear, a long leaf shape leaning outwards, its base hidden behind the shell."""
    cr.save()
    cr.translate(500 + side * 128, 330)
    cr.rotate(side * math.radians(16))
    cr.move_to(0, 120)
    cr.curve_to(-92, 60, -96, -200, -18, -282)
    cr.curve_to(-4, -296, 4, -296, 18, -282)
    cr.curve_to(96, -200, 92, 60, 0, 120)
    cr.close_path()
    cr.restore()


def inner_ear_path(cr, side):
    cr.save()
    cr.translate(500 + side * 128, 330)
    cr.rotate(side * math.radians(16))
    cr.move_to(0, 60)
    cr.curve_to(-52, 20, -56, -170, -10, -236)
    cr.curve_to(-3, -244, 3, -244, 10, -236)
    cr.curve_to(56, -170, 52, 20, 0, 60)
    cr.close_path()
    cr.restore()


SHELL_LIGHT = "#FFF7EA"
SHELL_MID = "#F1E2C8"
SHELL_DARK = "#B99C74"
TEAL = "#42DFB0"
ORANGE = "#FFA41C"
INK = "#241C18"


def draw_body(cr, heat):
    """Shadow, ears and shaded shell. heat (0 to 1) warms the shell for the excited state."""
    soft_ellipse(cr, 500, 956, 270, 30, "#000000", 0.55)

    for side in (-1, 1):
        ear_path(cr, side)
        g = cairo.LinearGradient(400, 40, 600, 420)
        g.add_color_stop_rgba(0, *rgb("#FBF1E1"))
        g.add_color_stop_rgba(1, *rgb("#D9C3A0"))
        cr.set_source(g)
        cr.fill_preserve()
        cr.set_source_rgba(*rgb("#7A6248", 0.55))
        cr.set_line_width(6)
        cr.stroke()
        inner_ear_path(cr, side)
        g = cairo.LinearGradient(0, 90, 0, 390)
        g.add_color_stop_rgba(0, *rgb("#F7B7B0"))
        g.add_color_stop_rgba(1, *rgb("#E88B8F" if heat < 0.5 else "#F06A5A"))
        cr.set_source(g)
        cr.fill()

    # Shell: light from the upper left, a warm core shadow towards the lower right.
    egg_path(cr)
    g = cairo.RadialGradient(410, 430, 20, 480, 560, 430)
    g.add_color_stop_rgba(0.0, *rgb(SHELL_LIGHT))
    g.add_color_stop_rgba(0.55, *rgb(SHELL_MID if heat < 0.5 else "#FAD9A8"))
    g.add_color_stop_rgba(1.0, *rgb(SHELL_DARK if heat < 0.5 else "#D98A4A"))
    cr.set_source(g)
    cr.fill()


def draw_band(cr):
    """The painted Easter band: a teal zigzag between orange dots, clipped to the shell."""
    cr.save()
    egg_path(cr)
    cr.clip()
    top, bottom = 770, 846
    cr.rectangle(0, top, 1000, bottom - top)
    cr.set_source_rgba(*rgb("#2F3A48"))
    cr.fill()
    cr.set_line_width(16)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.move_to(150, bottom - 16)
    x, up = 150, True
    while x < 860:
        x += 40
        cr.line_to(x, top + 16 if up else bottom - 16)
        up = not up
    cr.set_source_rgba(*rgb(TEAL))
    cr.stroke()
    for i in range(9):
        x = 250 + i * 62.5
        for y in (top - 26, bottom + 26):
            cr.arc(x, y, 10, 0, 2 * math.pi)
            cr.set_source_rgba(*rgb(ORANGE))
            cr.fill()
    # Edge shading over the band so it follows the curve of the shell.
    egg_path(cr)
    g = cairo.RadialGradient(420, 470, 150, 480, 580, 440)
    g.add_color_stop_rgba(0.0, 0, 0, 0, 0.0)
    g.add_color_stop_rgba(0.75, 0, 0, 0, 0.0)
    g.add_color_stop_rgba(1.0, 0, 0, 0, 0.35)
    cr.set_source(g)
    cr.fill()
    cr.restore()


def draw_rim(cr):
    """A thin cool rim light on the shell's right edge and a soft gloss at the upper left."""
    cr.save()
    egg_path(cr)
    cr.clip()
    cr.set_line_width(14)
    egg_path(cr, grow=2)
    g = cairo.LinearGradient(300, 300, 800, 900)
    g.add_color_stop_rgba(0.0, 1, 1, 1, 0.0)
    g.add_color_stop_rgba(0.7, *rgb("#BFF5E4", 0.0))
    g.add_color_stop_rgba(1.0, *rgb("#BFF5E4", 0.55))
    cr.set_source(g)
    cr.stroke()
    soft_ellipse(cr, 380, 380, 70, 48, "#FFFFFF", 0.55)
    cr.restore()


EYE_L, EYE_R, EYE_Y = 398.0, 602.0, 560.0


def draw_calm_face(cr):
    """Serene: eyes closed in two soft downward arcs with lashes, a small smile."""
    for x in (330, 670):
        soft_ellipse(cr, x, 652, 64, 34, "#F28A8A", 0.5)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    for x, outward in ((EYE_L, -1), (EYE_R, 1)):
        cr.move_to(x - 48, EYE_Y - 4)
        cr.curve_to(x - 28, EYE_Y + 30, x + 28, EYE_Y + 30, x + 48, EYE_Y - 4)
        cr.set_source_rgba(*rgb(INK))
        cr.set_line_width(14)
        cr.stroke()
        # Two lashes at the outer corner.
        ox = x + outward * 44
        for dx, dy in ((outward * 20, -8), (outward * 14, 12)):
            cr.move_to(ox, EYE_Y + 2 + dy * 0.2)
            cr.line_to(ox + dx, EYE_Y + 2 + dy)
            cr.set_line_width(10)
            cr.stroke()
    # Brows: soft, high and relaxed.
    for x in (EYE_L, EYE_R):
        cr.move_to(x - 40, EYE_Y - 78)
        cr.curve_to(x - 18, EYE_Y - 92, x + 18, EYE_Y - 92, x + 40, EYE_Y - 78)
        cr.set_source_rgba(*rgb("#8A6E58"))
        cr.set_line_width(12)
        cr.stroke()
    # A small contented smile.
    cr.move_to(456, 664)
    cr.curve_to(476, 694, 524, 694, 544, 664)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(13)
    cr.stroke()


def draw_excited_face(cr):
    for x in (330, 670):
        soft_ellipse(cr, x, 660, 74, 42, "#FF5A4E", 0.6)
    # Wide eyes: white with small pupils and sparkles.
    for x, look in ((EYE_L, 8), (EYE_R, -8)):
        cr.save()
        cr.translate(x, EYE_Y - 6)
        cr.scale(1.0, 1.22)
        cr.arc(0, 0, 58, 0, 2 * math.pi)
        cr.restore()
        cr.set_source_rgba(1, 1, 1, 1)
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK))
        cr.set_line_width(12)
        cr.stroke()
        cr.arc(x + look, EYE_Y - 2, 23, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(INK))
        cr.fill()
        cr.arc(x + look + 8, EYE_Y - 12, 7, 0, 2 * math.pi)
        cr.set_source_rgba(1, 1, 1, 1)
        cr.fill()
    # Brows shot up and tilted.
    for x, tilt in ((EYE_L, -1), (EYE_R, 1)):
        cr.move_to(x - 46, EYE_Y - 110 - tilt * 14)
        cr.curve_to(x - 20, EYE_Y - 132, x + 20, EYE_Y - 132, x + 46, EYE_Y - 110 + tilt * 14)
        cr.set_source_rgba(*rgb("#4A362A"))
        cr.set_line_width(15)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
    # A wide-open shout with teeth and a tongue.
    cr.move_to(420, 648)
    cr.curve_to(440, 640, 560, 640, 580, 648)
    cr.curve_to(590, 700, 560, 748, 500, 750)
    cr.curve_to(440, 748, 410, 700, 420, 648)
    cr.close_path()
    cr.set_source_rgba(*rgb("#5A1620"))
    cr.fill_preserve()
    cr.save()
    cr.clip_preserve()
    cr.new_path()
    cr.rectangle(420, 640, 160, 24)
    cr.set_source_rgba(1, 1, 1, 1)
    cr.fill()
    cr.save()
    cr.translate(500, 742)
    cr.scale(1.0, 0.6)
    cr.arc(0, 0, 52, 0, 2 * math.pi)
    cr.restore()
    cr.set_source_rgba(*rgb("#F0737A"))
    cr.fill()
    cr.restore()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(12)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()


def draw_cracks(cr):
    cracks = [
        CRUSH_LINE[:4],
        [(598, 300), (540, 332), (520, 380)],
        [(238, 610), (282, 626), (268, 676), (306, 700)],
        [(300, 400), (338, 420), (330, 458)],
    ]
    cr.save()
    egg_path(cr)
    cr.clip()
    cr.set_line_join(cairo.LINE_JOIN_MITER)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for width, colour, dy in ((14, "#FFFFFF", 5), (10, "#3A2A20", 0)):
        for crack in cracks:
            cr.move_to(crack[0][0], crack[0][1] + dy)
            for x, y in crack[1:]:
                cr.line_to(x, y + dy)
            cr.set_source_rgba(*rgb(colour, 0.7 if colour == "#FFFFFF" else 1.0))
            cr.set_line_width(width)
            cr.stroke()
    cr.restore()


def flumox(excited):
    s, cr = surface(1000, 1000)
    draw_body(cr, 1.0 if excited else 0.0)
    # Everything after the body only paints over it and never changes its coverage,
    # which keeps the two silhouettes identical.
    cr.set_operator(cairo.OPERATOR_ATOP)
    draw_band(cr)
    if excited:
        draw_excited_face(cr)
        draw_cracks(cr)
    else:
        draw_calm_face(cr)
    draw_rim(cr)
    image = to_pil(s)
    return crush(image) if excited else image


# The crack that splits the excited shell: right of it the shell is bit-crushed.
CRUSH_LINE = [(560, 200), (598, 300), (566, 392), (622, 470), (592, 560), (650, 640),
              (606, 736), (676, 820), (630, 1000)]


def right_of_crush_line(x, y):
    for (x0, y0), (x1, y1) in zip(CRUSH_LINE, CRUSH_LINE[1:]):
        if y0 <= y <= y1:
            return x > x0 + (x1 - x0) * (y - y0) / (y1 - y0)
    return False


# The crushed shell is redrawn in the face's own few colours, like old pixel art.
CRUSH_PALETTE = ["#241C18", "#FFFFFF", "#FFF1DC", "#FAD9A8", "#F0B97E", "#D98A4A", "#FF8A7A",
                 "#42DFB0", "#2F3A48", "#FFA41C", "#5A1620", "#F0737A", "#7A4A2A"]


def crush(image, block=20):
    """Coarse pixels in few colours right of the crack, on a grid of blocks."""
    premultiplied = image.convert("RGBa")
    small = premultiplied.resize((1000 // block, 1000 // block), Image.BOX).convert("RGBA")
    palette = Image.new("P", (1, 1))
    flat = [c for colour in CRUSH_PALETTE for c in rgb_bytes(colour)]
    palette.putpalette(flat + flat[:3] * (256 - len(CRUSH_PALETTE)))
    small = small.convert("RGB").quantize(palette=palette, dither=Image.Dither.NONE).convert("RGBA")
    coarse = small.resize((1000, 1000), Image.NEAREST)
    mask = Image.new("L", (1000, 1000), 0)
    for by in range(0, 1000, block):
        for bx in range(0, 1000, block):
            if right_of_crush_line(bx + block / 2, by + block / 2):
                mask.paste(255, (bx, by, bx + block, by + block))
    # Only the shell crushes; the ears behind it stay whole.
    s, cr = surface(1000, 1000)
    egg_path(cr)
    cr.fill()
    mask = ImageChops.multiply(mask, to_pil(s).getchannel("A"))
    crushed = Image.composite(coarse, image, mask)
    # The base image's coverage, untouched: the outline stays smooth and identical.
    crushed.putalpha(image.getchannel("A"))
    return crushed


# --------------------------------------------------------------------------------------
# Editor background, 555 by 555, designed around the editor's layout.

FACE_CENTRE = (277.5, 235.0)
KNOBS = [(88.0, 261.0), (153.5, 435.0), (277.5, 455.0), (401.5, 435.0), (467.0, 261.0)]
KNOB_RADIUS = 31.0
ARC_START, ARC_END = 1.2 * math.pi, 2.8 * math.pi  # clockwise from 12 o'clock


def background():
    s, cr = surface(555, 555)
    cr.set_source_rgba(*rgb("#151515"))
    cr.paint()

    # A soft pool of light behind the face, darker towards the corners.
    g = cairo.RadialGradient(277.5, 250, 30, 277.5, 260, 400)
    g.add_color_stop_rgba(0.0, *rgb("#232427"))
    g.add_color_stop_rgba(0.5, *rgb("#18181A"))
    g.add_color_stop_rgba(1.0, *rgb("#0E0E0F"))
    cr.set_source(g)
    cr.paint()

    # Faint dot grid, a nod to the sample grid the effect crushes to.
    for y in range(64, 555, 12):
        for x in range(7, 555, 12):
            cr.rectangle(x, y, 1, 1)
    cr.set_source_rgba(1, 1, 1, 0.035)
    cr.fill()

    # The face's stage: concentric rings that fade out.
    fx, fy = FACE_CENTRE
    soft_ellipse(cr, fx, fy + 10, 175, 175, "#42DFB0", 0.05)
    for radius, alpha in ((158, 0.07), (172, 0.045), (186, 0.025)):
        cr.arc(fx, fy, radius, 0, 2 * math.pi)
        cr.set_source_rgba(1, 1, 1, alpha)
        cr.set_line_width(1)
        cr.stroke()

    # Arc through the five knob places.
    cr.move_to(*KNOBS[0])
    cr.curve_to(96, 380, 150, 455, 277.5, 470)
    cr.curve_to(405, 455, 459, 380, *KNOBS[4])
    cr.set_source_rgba(1, 1, 1, 0.03)
    cr.set_line_width(2)
    cr.stroke()

    for kx, ky in KNOBS:
        # Recessed well.
        g = cairo.RadialGradient(kx, ky - 6, 20, kx, ky, 44)
        g.add_color_stop_rgba(0.0, *rgb("#0C0C0D", 0.9))
        g.add_color_stop_rgba(0.8, *rgb("#0C0C0D", 0.6))
        g.add_color_stop_rgba(1.0, *rgb("#0C0C0D", 0.0))
        cr.set_source(g)
        cr.arc(kx, ky, 44, 0, 2 * math.pi)
        cr.fill()
        cr.arc(kx, ky, 38, 0, 2 * math.pi)
        g = cairo.LinearGradient(kx, ky - 38, kx, ky + 38)
        g.add_color_stop_rgba(0.0, 0, 0, 0, 0.25)
        g.add_color_stop_rgba(1.0, 1, 1, 1, 0.06)
        cr.set_source(g)
        cr.set_line_width(1.2)
        cr.stroke()
        # Scale dots along the knob's travel.
        for i in range(11):
            angle = ARC_START + (ARC_END - ARC_START) * i / 10
            r = 41.5
            x, y = kx + r * math.sin(angle), ky - r * math.cos(angle)
            size = 1.6 if i in (0, 5, 10) else 1.0
            cr.arc(x, y, size, 0, 2 * math.pi)
            cr.set_source_rgba(1, 1, 1, 0.28 if i in (0, 10) else 0.16)
            cr.fill()

    # Preset bar: a darker strip with a hairline edge and a shadow beneath.
    cr.rectangle(0, 0, 555, 51)
    g = cairo.LinearGradient(0, 0, 0, 51)
    g.add_color_stop_rgba(0.0, *rgb("#1C1C1E"))
    g.add_color_stop_rgba(1.0, *rgb("#161617"))
    cr.set_source(g)
    cr.fill()
    g = cairo.LinearGradient(0, 51, 0, 63)
    g.add_color_stop_rgba(0.0, 0, 0, 0, 0.45)
    g.add_color_stop_rgba(1.0, 0, 0, 0, 0.0)
    cr.set_source(g)
    cr.rectangle(0, 51, 555, 12)
    cr.fill()
    cr.rectangle(0, 50, 555, 1)
    cr.set_source_rgba(1, 1, 1, 0.06)
    cr.fill()
    # Separators between the button groups.
    for x in (52.5, 158.5, 397.5, 494.5):
        cr.rectangle(x, 16, 1, 19)
        cr.set_source_rgba(1, 1, 1, 0.07)
        cr.fill()

    return to_pil(s)


# --------------------------------------------------------------------------------------
# Logo: a round badge with a geometric K cut out of it.

def k_polygons(x0, y0, h, stroke):
    """A geometric K inside a box of height h at (x0, y0): a stem and two arms that meet
    on the stem, every end cut level."""
    w = h * 0.74
    join_y = y0 + h * 0.56
    join_x = x0 + stroke * 0.92

    def arm(tip_x, tip_y):
        # Half of the arm's horizontal width, so that its cross-section is `stroke`.
        angle = math.atan2(abs(tip_y - join_y), tip_x - join_x)
        half = stroke / 2.0 / math.sin(angle)
        return [(join_x - half, join_y), (tip_x - half, tip_y), (tip_x + half, tip_y),
                (join_x + half, join_y)]

    stem = [(x0, y0), (x0 + stroke, y0), (x0 + stroke, y0 + h), (x0, y0 + h)]
    upper = arm(x0 + w - stroke * 0.55, y0)
    lower = arm(x0 + w - stroke * 0.4, y0 + h)
    return [stem, upper, lower], w


def logo_png(size, outline):
    s, cr = surface(size, size)
    c = size / 2.0
    scale = size / 750.0
    cr.arc(c, c, 370 * scale, 0, 2 * math.pi)
    if outline:
        cr.set_source_rgba(*rgb("#D3D8E5"))
        cr.set_line_width(34 * scale)
        cr.arc_negative(c, c, 330 * scale, 2 * math.pi, 0)
        cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        cr.fill()
    else:
        g = cairo.LinearGradient(0, 0, 0, size)
        g.add_color_stop_rgba(0, *rgb("#E6EAF2"))
        g.add_color_stop_rgba(1, *rgb("#AEB4C2"))
        cr.set_source(g)
        cr.fill()
    h = 380 * scale
    polys, w = k_polygons(0, 0, h, 92 * scale)
    ox, oy = c - w / 2 - 10 * scale, c - h / 2
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    for poly in polys:
        poly = oriented(poly, clockwise=True)
        cr.move_to(ox + poly[0][0], oy + poly[0][1])
        for x, y in poly[1:]:
            cr.line_to(ox + x, oy + y)
        cr.close_path()
    if outline:
        cr.set_source_rgba(*rgb("#D3D8E5"))
    else:
        cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)
    # The teal sample dot: the mark's one accent.
    cr.arc(ox + w + 58 * scale, oy + h - 34 * scale, 34 * scale, 0, 2 * math.pi)
    if outline:
        cr.set_source_rgba(*rgb(TEAL))
    else:
        cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.fill()
    return to_pil(s)


def svg_with_image(view, image_pos, image_size, png):
    data = base64.b64encode(png).decode("ascii")
    return (
        '<svg width="{v}" height="{v}" viewBox="0 0 {v} {v}" fill="none" '
        'xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">\n'
        '<image x="{p}" y="{p}" width="{s}" height="{s}" '
        'xlink:href="data:image/png;base64,{d}"/>\n</svg>\n'
    ).format(v=view, p=image_pos, s=image_size, d=data)


# --------------------------------------------------------------------------------------
# Lettering: KRELMOX in a squared, geometric cut, as one filled path.

def oriented(poly, clockwise):
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]))
    # With y pointing down a positive area means clockwise on screen.
    return poly if (area > 0) == clockwise else list(reversed(poly))


def lettering():
    H, S = 23.0, 3.4  # letter height and stroke
    c = 4.0  # chamfer
    glyphs = []

    def rect(x, y, w, h):
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]

    def K(x):
        w = 16.0
        return [rect(x, 0, S, H),
                [(x + S, 10.2), (x + w - 4.7, 0), (x + w, 0), (x + S, 14.6)],
                [(x + S + 2.2, 10.0), (x + w, H), (x + w - 4.6, H), (x + S, 13.4)]], w

    def R(x):
        w = 16.0
        outer = [(x, 0), (x + w - c, 0), (x + w, c), (x + w, 10.5 - c / 2), (x + w - c, 13.0),
                 (x, 13.0)]
        hole = [(x + S, S), (x + w - S - 1.4, S), (x + w - S, S + 1.4), (x + w - S, 8.2),
                (x + w - S - 1.4, 9.6), (x + S, 9.6)]
        leg = [(x + w - 8.6, 11.0), (x + w - 4.6, 11.0), (x + w, H), (x + w - 4.0, H)]
        return [outer, ("hole", hole), rect(x, 0, S, H), leg], w

    def E(x):
        w = 14.0
        return [rect(x, 0, S, H), rect(x, 0, w, S), rect(x, (H - S) / 2, w - 2.5, S),
                rect(x, H - S, w, S)], w

    def L(x):
        w = 13.0
        return [rect(x, 0, S, H), rect(x, H - S, w, S)], w

    def M(x):
        w = 21.0
        m = w / 2
        return [rect(x, 0, S, H), rect(x + w - S, 0, S, H),
                [(x, 0), (x + S + 0.8, 0), (x + m + 1.7, 12.5), (x + m - 1.7, 15.6)],
                [(x + w - S - 0.8, 0), (x + w, 0), (x + m + 1.7, 15.6), (x + m - 1.7, 12.5)]], w

    def O(x):
        w = 19.0
        outer = [(x + c, 0), (x + w - c, 0), (x + w, c), (x + w, H - c), (x + w - c, H),
                 (x + c, H), (x, H - c), (x, c)]
        i = c - 1.4
        hole = [(x + S + i, S), (x + w - S - i, S), (x + w - S, S + i), (x + w - S, H - S - i),
                (x + w - S - i, H - S), (x + S + i, H - S), (x + S, H - S - i), (x + S, S + i)]
        return [outer, ("hole", hole)], w

    def X(x):
        w = 17.0
        return [[(x, 0), (x + 4.4, 0), (x + w, H), (x + w - 4.4, H)],
                [(x + w - 4.4, 0), (x + w, 0), (x + 4.4, H), (x, H)]], w

    makers = [K, R, E, L, M, O, X]
    widths = [16.0, 16.0, 14.0, 13.0, 21.0, 19.0, 17.0]
    gap = (153.0 - sum(widths)) / (len(widths) - 1)
    x = 0.0
    for make, width in zip(makers, widths):
        parts, _ = make(x)
        glyphs.extend(parts)
        x += width + gap

    d = []
    for part in glyphs:
        if isinstance(part, tuple):
            poly = oriented(part[1], clockwise=False)
        else:
            poly = oriented(part, clockwise=True)
        d.append("M" + "L".join("%s %s" % (fmt(px), fmt(py)) for px, py in poly) + "Z")
    return ('<svg width="153" height="23" viewBox="0 0 153 23" fill="none" '
            'xmlns="http://www.w3.org/2000/svg">\n<path d="%s" fill="#696969"/>\n</svg>\n'
            % "".join(d))


# --------------------------------------------------------------------------------------
# Preset-bar icons, each drawn in the single colour ICON_COLOUR.

def svg(width, height, body):
    return ('<svg width="{w}" height="{h}" viewBox="0 0 {w} {h}" fill="none" '
            'xmlns="http://www.w3.org/2000/svg">\n{b}</svg>\n').format(w=width, h=height, b=body)


def circle_d(cx, cy, r, clockwise=True):
    sweep = 1 if clockwise else 0
    return "M%s %sA%s %s 0 1 %d %s %sA%s %s 0 1 %d %s %sZ" % (
        fmt(cx - r), fmt(cy), fmt(r), fmt(r), sweep, fmt(cx + r), fmt(cy),
        fmt(r), fmt(r), sweep, fmt(cx - r), fmt(cy))


def rounded_rect_d(x, y, w, h, r):
    return ("M%s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sH%sA%s %s 0 0 1 %s %sV%s"
            "A%s %s 0 0 1 %s %sZ") % (
        fmt(x + r), fmt(y), fmt(x + w - r), fmt(r), fmt(r), fmt(x + w), fmt(y + r),
        fmt(y + h - r), fmt(r), fmt(r), fmt(x + w - r), fmt(y + h),
        fmt(x + r), fmt(r), fmt(r), fmt(x), fmt(y + h - r),
        fmt(y + r), fmt(r), fmt(r), fmt(x + r), fmt(y))


def icon_path(width, height, d):
    return svg(width, height, '<path fill-rule="evenodd" clip-rule="evenodd" d="%s" fill="%s"/>\n'
               % (d, ICON_COLOUR))


def info_icon():
    d = (circle_d(10.5, 10.5, 10) + circle_d(10.5, 10.5, 8.4, clockwise=False)
         + circle_d(10.5, 6.2, 1.35) + rounded_rect_d(9.6, 8.7, 1.8, 7.2, 0.9))
    return icon_path(21, 21, d)


def arrow(points):
    d = "M%s %sL%s %sL%s %s" % tuple(v for p in points for v in p)
    return svg(8, 14, '<path d="%s" stroke="%s" stroke-width="2" stroke-linecap="round" '
               'stroke-linejoin="round"/>\n' % (d, ICON_COLOUR))


def delete_icon():
    # A bin: handle, lid and a slightly tapered body with three slots.
    handle = "M5.5 3V1.4Q5.5 0 6.9 0H10.1Q11.5 0 11.5 1.4V3H10V1.5H7V3Z"
    lid = rounded_rect_d(0, 3.4, 17, 2.2, 1.1)
    body = "M1.6 6.6H15.4L14.3 19.3Q14.15 21 12.45 21H4.55Q2.85 21 2.7 19.3Z"
    slots = "".join(rounded_rect_d(x, 9.2, 1.4, 8.6, 0.7) for x in (5.0, 7.8, 10.6))
    return icon_path(17, 21, handle + lid + body + slots)


def randomize_icon():
    top, ur, lr, bottom, ll, ul, centre = ((10.5, 1.2), (19.8, 6.3), (19.8, 16.7), (10.5, 21.8),
                                          (1.2, 16.7), (1.2, 6.3), (10.5, 11.5))
    outline = "M%s %sL%s %sL%s %sL%s %sL%s %sL%s %sZ" % tuple(
        fmt(v) for p in (top, ur, lr, bottom, ll, ul) for v in p)
    edges = "M%s %sL%s %sL%s %sM%s %sL%s %s" % tuple(
        fmt(v) for p in (ul, centre, ur, centre, bottom) for v in p)
    body = '<path d="%s%s" stroke="%s" stroke-width="1.6" stroke-linejoin="round"/>\n' % (
        outline, edges, ICON_COLOUR)

    def on_face(origin, ea, eb, u, v):
        return (origin[0] + u * (ea[0] - origin[0]) + v * (eb[0] - origin[0]),
                origin[1] + u * (ea[1] - origin[1]) + v * (eb[1] - origin[1]))

    dots = [on_face(top, ur, ul, 0.5, 0.5)]
    dots += [on_face(ul, centre, ll, u, v) for u, v in ((0.3, 0.3), (0.7, 0.7))]
    dots += [on_face(centre, ur, bottom, 1 - t, t) for t in (0.22, 0.5, 0.78)]
    pips = "".join(circle_d(x, y, 1.35) for x, y in dots)
    return svg(21, 23, body + '<path d="%s" fill="%s"/>\n' % (pips, ICON_COLOUR))


def save_icon():
    # A floppy disk: chamfered body, shutter with its window, and a label.
    body = "M2 0H14.6L19 4.4V17Q19 19 17 19H2Q0 19 0 17V2Q0 0 2 0Z"
    shutter = rounded_rect_d(4, 1.6, 9, 5.2, 0.6)
    window = rounded_rect_d(9.9, 2.6, 1.9, 3.2, 0.4)
    label = rounded_rect_d(3.4, 10, 12.2, 7.4, 1)
    return icon_path(19, 19, body + shutter + window + label)


def zoom_icon():
    # Three bars of width 1 parallel to the grip's diagonal, longest first.
    bars = []
    for length, offset in ((10.4972, 6.2), (6.22652, 8.4), (2.31527, 10.6)):
        half = length / 2 / math.sqrt(2)
        w = 0.5 / math.sqrt(2)
        cx = cy = offset
        a = (cx - half, cy + half)
        b = (cx + half, cy - half)
        poly = [(a[0] - w, a[1] - w), (b[0] - w, b[1] - w), (b[0] + w, b[1] + w), (a[0] + w, a[1] + w)]
        bars.append('<path d="M%s %sL%s %sL%s %sL%s %sZ" fill="#B8CEE8" fill-opacity="0.44"/>\n'
                    % tuple(fmt(v) for p in poly for v in p))
    return svg(12, 12, "".join(bars))


# --------------------------------------------------------------------------------------
# Panels that no part of the editor reads but the table carries.

def rounded(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    cr.close_path()


def modpanel():
    s, cr = surface(1000, 555)
    rounded(cr, 4, 4, 992, 547, 18)
    g = cairo.LinearGradient(0, 0, 0, 555)
    g.add_color_stop_rgba(0, *rgb("#1E1F22"))
    g.add_color_stop_rgba(1, *rgb("#141416"))
    cr.set_source(g)
    cr.fill_preserve()
    cr.set_source_rgba(1, 1, 1, 0.08)
    cr.set_line_width(2)
    cr.stroke()
    colours = ["#08A4BD", "#43AA8B", "#04E762", "#DB504A", "#DB4BBE", "#735CDD"]
    for i, colour in enumerate(colours):
        x = 24 + i * 162
        rounded(cr, x, 24, 148, 507, 12)
        cr.set_source_rgba(*rgb("#0F0F11", 0.8))
        cr.fill()
        rounded(cr, x, 24, 148, 6, 3)
        cr.set_source_rgba(*rgb(colour))
        cr.fill()
        for k in range(3):
            cx, cy = x + 74, 130 + k * 150
            cr.arc(cx, cy, 44, 0.75 * math.pi, 2.25 * math.pi)
            cr.set_source_rgba(1, 1, 1, 0.1)
            cr.set_line_width(4)
            cr.stroke()
            cr.arc(cx, cy, 32, 0, 2 * math.pi)
            cr.set_source_rgba(*rgb("#1D1D1F"))
            cr.fill()
    return to_pil(s)


def drawbackground():
    s, cr = surface(545, 133)
    rounded(cr, 0.5, 0.5, 544, 132, 8)
    cr.set_source_rgba(*rgb("#101012", 0.92))
    cr.fill_preserve()
    cr.set_source_rgba(1, 1, 1, 0.1)
    cr.set_line_width(1)
    cr.stroke()
    steps = 16
    step_w = 537.0 / steps
    for i in range(steps):
        x = 4 + i * step_w
        cr.rectangle(x + 1, 4, step_w - 2, 125)
        cr.set_source_rgba(1, 1, 1, 0.05 if (i // 4) % 2 == 0 else 0.028)
        cr.fill()
    for k in range(1, 4):
        y = 4 + k * 125 / 4.0
        cr.rectangle(4, round(y), 537, 1)
        cr.set_source_rgba(1, 1, 1, 0.06)
        cr.fill()
    return to_pil(s)


# --------------------------------------------------------------------------------------

def main():
    write("LogoFill.svg", svg_with_image(834, "41.67", 750, png_bytes(logo_png(750, outline=False))))
    write("Flumox0.png", png_bytes(flumox(excited=False)))
    write("Flumox1.png", png_bytes(flumox(excited=True)))
    write("LogoLicence.svg", svg_with_image(160, "4", 152, png_bytes(logo_png(152, outline=True))))
    write("Info.svg", info_icon())
    write("KRELMOX.svg", lettering())
    write("Arrow_left.svg", arrow([(6.65685, 1.34315), (1, 7), (6.65685, 12.6569)]))
    write("Arrow_right.svg", arrow([(1.34315, 12.6569), (7, 7), (1.34315, 1.34315)]))
    write("Delete.svg", delete_icon())
    write("Randomize.svg", randomize_icon())
    write("Save.svg", save_icon())
    write("modpanel.png", png_bytes(modpanel()))
    write("drawbackground.png", png_bytes(drawbackground()))
    write("zoom.svg", zoom_icon())
    write("background.png", png_bytes(background()))


if __name__ == "__main__":
    main()
