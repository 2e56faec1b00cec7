#!/usr/bin/env python3
"""Takes the store listing's screenshot of the real app: the built binary under
Xvfb (the e2e harness) showing the dev-suite's dashboard, saved as
packaging/screenshots/main.png and named in the AppStream metadata.

    ONDREL_BINARY=build/app/ondrel python3 packaging/take_screenshot.py

Run it again after the window or the dashboard changes and commit the image.
"""

import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
from harness import Session  # noqa: E402

OUTPUT = HERE / "screenshots" / "main.png"


def main():
    with Session() as s:
        window = s.window_id()
        # The first paint can follow the load event; let the page settle.
        time.sleep(3)
        raw = s.tmp / "window.png"
        s.screenshot(raw, window)
        # Drop metadata (dates) so an unchanged window gives an unchanged file.
        subprocess.run(["convert", str(raw), "-strip", str(OUTPUT)], check=True)
        geometry = s.window_geometry(window)
    print(f"{OUTPUT} ({geometry.width}x{geometry.height})", file=sys.stderr)


if __name__ == "__main__":
    main()
