"""What a fresh install (scripts/install-deps.sh, or the package's dependencies) gives the
pages: MP4 video with H.264 and AAC that plays, Hangul drawn with the Korean face of each
generic family (Myeongjo in `serif`, not the Gothic face), and emoji in colour. Uses
port 3000.

fixtures/h264-aac.mp4 is one second of 64x48 H.264 (Constrained Baseline) with AAC-LC
sound, made with: ffmpeg -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -f lavfi
-i sine=frequency=440:duration=1:sample_rate=22050 -c:v libx264 -profile:v baseline
-pix_fmt yuv420p -crf 40 -c:a aac -b:a 16k -ac 1 -movflags +faststart h264-aac.mp4"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import SharedSessionTest  # noqa: E402

CLIP = Path(__file__).resolve().parent / "fixtures/h264-aac.mp4"

# A canvas digest of `text` drawn in each CSS font of `fonts`, on a Korean page.
DIGESTS = """
const digest = (font) => {
  const canvas = document.createElement("canvas");
  canvas.width = 480;
  canvas.height = 64;
  const context = canvas.getContext("2d");
  context.font = font;
  context.fillText(text, 0, 48);
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  let hash = 0;
  for (let i = 0; i < pixels.length; i++) hash = (hash * 31 + pixels[i]) >>> 0;
  return hash;
};
return Object.fromEntries(fonts.map((font) => [font, digest(font)]));
"""


def fontconfig_family(pattern):
    return subprocess.run(
        ["fc-match", "-f", "%{family[0]}", pattern], capture_output=True, text=True, check=True
    ).stdout


class MediaAndFonts(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session.suite.add_page("/e2e/h264-aac.mp4", CLIP.read_bytes(), "video/mp4")
        cls.session.suite.add_page("/e2e/korean", '<!doctype html><html lang="ko"><title>한글</title>')

    def test_mp4_with_h264_and_aac_plays(self):
        s = self.session
        s.navigate("/e2e/korean")
        types = ['video/mp4; codecs="avc1.42E01E, mp4a.40.2"', 'video/mp4; codecs="avc1.640028"']
        types += ['audio/mp4; codecs="mp4a.40.2"']
        video = "document.createElement('video')"
        answers = s.eval_js(f"return {types}.map((type) => {video}.canPlayType(type));")
        self.assertNotIn("", answers, dict(zip(types, answers)))
        # Muted, as a page may start it without a click.
        played = s.eval_js(
            """const video = document.createElement("video");
            Object.assign(video, { muted: true, src: "/e2e/h264-aac.mp4" });
            document.body.append(video);
            await video.play();
            await new Promise((done, fail) => {
              video.onended = done;
              video.onerror = () => fail(video.error.message);
            });
            return { width: video.videoWidth, height: video.videoHeight, time: video.currentTime };""",
            timeout=20,
        )  # fmt: skip
        self.assertEqual(played, {"width": 64, "height": 48, "time": 1})

    def test_generic_families_are_the_korean_faces_fontconfig_picks_for_korean(self):
        # Under C.UTF-8, as on a desktop in any language but Korean: the engine alone
        # drew Hangul in serif with the Gothic face and in monospace proportionally.
        s = self.session
        s.navigate("/e2e/korean")
        faces = {generic: fontconfig_family(f"{generic}:lang=ko") for generic in ("serif", "sans-serif", "monospace")}
        self.assertEqual(len(set(faces.values())), 3, f"the install script brings fonts-nanum: {faces}")
        fonts = [f"40px {generic}" for generic in faces] + [f'40px "{face}"' for face in faces.values()]
        digests = s.eval_js(f"const text = '명조체 한글 문단', fonts = {fonts};" + DIGESTS)
        for generic, face in faces.items():
            with self.subTest(generic=generic, face=face):
                self.assertEqual(digests[f"40px {generic}"], digests[f'40px "{face}"'])

    def test_emoji_are_drawn_in_colour(self):
        # 😀 is in DejaVu Sans too, in black and white: the colour font alone was not
        # enough while sans-serif text was in DejaVu Sans.
        s = self.session
        s.navigate("/e2e/korean")
        coloured = s.eval_js(
            """const coloured = (font, emoji) => {
              const context = document.createElement("canvas").getContext("2d");
              context.font = font;
              context.fillText(emoji, 0, 48);
              const pixels = context.getImageData(0, 0, 64, 64).data;
              let count = 0;
              for (let i = 0; i < pixels.length; i += 4) {
                const rgb = [pixels[i], pixels[i + 1], pixels[i + 2]];
                if (Math.max(...rgb) - Math.min(...rgb) > 64) count++;
              }
              return count;
            };
            const counts = {};
            for (const font of ["40px sans-serif", "40px serif", "40px 'DejaVu Sans'"])
              for (const emoji of ["😀", "🎉"]) counts[`${font} ${emoji}`] = coloured(font, emoji);
            return counts;"""
        )  # fmt: skip
        # The check itself: DejaVu Sans named outright draws 😀 in black and white.
        self.assertLess(coloured.pop("40px 'DejaVu Sans' 😀"), 20, coloured)
        for case, count in coloured.items():
            with self.subTest(case):
                self.assertGreater(count, 200, "no colour")


if __name__ == "__main__":
    import unittest

    unittest.main()
