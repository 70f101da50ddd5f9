#!/usr/bin/env python3
"""Renders the demo promotion pictures from the icon SVGs in this folder (needs rsvg-convert, from
Debian's librsvg2-bin): icons/<game>.png (256 px, RGBA: clear around the icon's rounded corners), and full/<game>_ver.png (360 x 640, portrait) and
full/<game>_hor.png (640 x 360, landscape), each the game's icon with its title and a play button."""
import pathlib
import re
import subprocess
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
GAMES = {  # file stem: (title, tagline, backdrop top, backdrop bottom)
    "star_courier": ("Star Courier", "Deliver across the galaxy", "#2a1670", "#070b2e"),
    "reef_runner": ("Reef Runner", "Dash through the coral sea", "#1fb5b0", "#083a78"),
    "turbo_kart": ("Turbo Kart", "Drift. Boost. Win.", "#ff9d1c", "#a3160f"),
    "moon_farm": ("Moon Farm", "Grow crops under the stars", "#261a6b", "#0d0830"),
}


def inner(svg_text, prefix):
    body = re.sub(r"^.*?<svg[^>]*>", "", svg_text, count=1, flags=re.S)
    body = body.rsplit("</svg>", 1)[0]
    # Keep the icon's gradient ids apart from the page's own.
    body = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', body)
    return re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", body)


def page(stem, width, height):
    title, tagline, top, bottom = GAMES[stem]
    icon = inner((HERE / f"{stem}.svg").read_text(), "i_")
    portrait = height > width
    size = 240 if portrait else 220
    ix, iy = ((width - size) / 2, 120) if portrait else (70, (height - size) / 2)
    tx, ty = (width / 2, iy + size + 70) if portrait else (70 + size + 40 + 150, 130)
    anchor = "middle"
    bx, by = (tx - 110, ty + 80) if portrait else (tx - 110, ty + 110)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">
  <defs><linearGradient id="page" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>
  <rect width="{width}" height="{height}" fill="url(#page)"/>
  <circle cx="{ix + size / 2}" cy="{iy + size / 2}" r="{size * 0.72}" fill="#ffffff" opacity="0.08"/>
  <svg x="{ix}" y="{iy}" width="{size}" height="{size}" viewBox="0 0 256 256">{icon}</svg>
  <text x="{tx}" y="{ty}" text-anchor="{anchor}" font-family="DejaVu Sans" font-weight="bold" font-size="40"
        fill="#ffffff" stroke="#000000" stroke-opacity="0.35" stroke-width="2">{title}</text>
  <text x="{tx}" y="{ty + 38}" text-anchor="{anchor}" font-family="DejaVu Sans" font-size="20" fill="#e8ecff">{tagline}</text>
  <rect x="{bx}" y="{by}" width="220" height="60" rx="30" fill="#38c75a" stroke="#0d4a1c" stroke-width="3"/>
  <text x="{bx + 110}" y="{by + 40}" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="26"
        fill="#ffffff">PLAY FREE</text>
</svg>"""


def render(svg_path, png_path, width, height, backdrop=None):
    """backdrop None keeps the picture's own transparency (RGBA); a colour flattens it onto that (RGB)."""
    fill = ["-b", backdrop] if backdrop else []
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), *fill, "-o", str(png_path), str(svg_path)],
                   check=True)


def main():
    (HERE.parent / "icons").mkdir(exist_ok=True)
    (HERE.parent / "full").mkdir(exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for stem in GAMES:
            render(HERE / f"{stem}.svg", HERE.parent / "icons" / f"{stem}.png", 256, 256)
            for suffix, (w, h) in {"ver": (360, 640), "hor": (640, 360)}.items():
                svg = pathlib.Path(tmp) / f"{stem}_{suffix}.svg"
                svg.write_text(page(stem, w, h))
                render(svg, HERE.parent / "full" / f"{stem}_{suffix}.png", w, h, "#000000")


if __name__ == "__main__":
    main()
