#!/usr/bin/python3
"""The web build in a real browser: headless Chromium drawing through
SwiftShader, driven by WebDriver, against the native program.

1. Frames: for one time in every scene, the page's capture (?capture=T) must
   match the native program's capture of the same time (--capture, same
   frame rate and size) within a mean absolute difference of 3 levels per
   channel. The two rasterisers differ a little in how they round colours
   and cover pixels at triangle edges; a wrong shader, texture, state or
   clock moves whole areas and the mean far past that.
2. Playing: the page downloads its data, shows the set-up form, and a click
   on Start reaches the intro with the music playing.
3. For the record (not a pass or fail): the download size, the time from
   Start to the first intro frame, and the frame rate of each scene at
   640x480 in headless Chromium.

usage: browser_test.py --web build-web --native build/quillmara
"""
import argparse
import base64
import functools
import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

# One time in every scene (seconds; multiples of 1 / FPS), with its name.
SCENE_TIMES = [
    (20.0, 'intro'), (46.0, 'title'), (80.0, 'vault'), (130.0, 'creature, chateau'),
    (180.0, 'logo and ghost'), (225.0, 'spheres'), (260.0, 'water'), (292.0, 'matrix'),
    (340.0, 'city scroller'), (420.0, 'end credits'),
]
FPS = 2
SIZE = (320, 240)
MAX_MEAN_DIFFERENCE = 3.0
SCENE_NAMES = {10: 'intro', 8: 'title', 6: 'vault', 3: 'creature, chateau', 12: 'logo and ghost',
               5: 'spheres', 7: 'water', 9: 'matrix', 2: 'city scroller', 11: 'end credits',
               1: 'quit'}
PAGE_FILES = ['index.html', 'quillmara.js', 'quillmara.wasm', 'quillmara.data']


def read_png_rgb(data):
    """8-bit RGB or RGBA PNG bytes -> (width, height, RGB bytes)."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat, width = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError('only 8-bit RGB or RGBA PNGs without interlace')
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(width * height * 3)
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rgb = line if channels == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3)
        out[y * width * 3:(y + 1) * width * 3] = rgb
        previous = line
    return width, height, bytes(out)


def mean_difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    # A page left in the middle of a download resets its connection.
    def handle_error(self, request, client_address):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = QuietServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile, width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--no-first-run', '--user-data-dir=' + profile,
             '--window-size=%d,%d' % (width, height)]
    if os.geteuid() == 0:
        flags.append('--no-sandbox')
    for flag in flags:
        options.add_argument(flag)
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    driver = shutil.which('chromedriver') or '/usr/bin/chromedriver'
    return webdriver.Chrome(service=Service(driver), options=options)


def page_state(browser):
    return browser.execute_script('return window.qmPage || null')


def wait_for(browser, test, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        state = page_state(browser)
        if state and state.get('phase') == 'failed':
            raise AssertionError('%s: the page failed: %s' % (what, state.get('message')))
        if state and test(state):
            return state
        time.sleep(0.1)
    raise AssertionError('%s: not within %d s; the page stands at %s' % (what, seconds, state))


def native_frames(native, folder):
    """The native capture of every SCENE_TIMES time: {time: RGB bytes}."""
    first, last = SCENE_TIMES[0][0], SCENE_TIMES[-1][0]
    subprocess.run([native, '--capture', folder, '--fps', str(FPS), '--from', str(first), '--to',
                    str(last), '--mode', '%dx%d' % SIZE], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    frames = {}
    for t, _ in SCENE_TIMES:
        with open(os.path.join(folder, 'frame_%06d.png' % round(t * FPS)), 'rb') as f:
            frames[t] = read_png_rgb(f.read())
    return frames


def page_frame(browser, base, t):
    browser.get('%s/index.html?capture=%g&size=%dx%d&fps=%d' % (base, t, SIZE[0], SIZE[1], FPS))
    state = wait_for(browser, lambda s: s.get('captured') is not None, 240, 'capture at %g s' % t)
    if abs(state['captured'] - t) > 1e-6:
        raise AssertionError('the page held %s s instead of %g s' % (state['captured'], t))
    url = browser.execute_script("return document.getElementById('canvas').toDataURL('image/png')")
    return read_png_rgb(base64.b64decode(url.split(',', 1)[1]))


def compare_frames(browser, base, native, work):
    failures = []
    expected = native_frames(native, os.path.join(work, 'native'))
    for t, name in SCENE_TIMES:
        w, h, got = page_frame(browser, base, t)
        ew, eh, want = expected[t]
        if (w, h) != (ew, eh):
            failures.append('%s at %g s: the page frame is %dx%d, not %dx%d' % (name, t, w, h, ew, eh))
            continue
        diff = mean_difference(got, want)
        print('web: %-18s at %5.1f s: mean difference %.2f levels' % (name, t, diff))
        if diff > MAX_MEAN_DIFFERENCE:
            failures.append('%s at %g s: mean difference %.2f > %.1f' % (name, t, diff,
                                                                            MAX_MEAN_DIFFERENCE))
            with open(os.path.join(work, 'web_%g.ppm' % t), 'wb') as f:
                f.write(b'P6 %d %d 255\n' % (w, h) + got)
    return failures


# The set-up form's choices that Start is tried with: the boxes to click first.
PLAY_CHOICES = [('window', ['windowed']), ('full screen', ['fullscreen'])]


def check_playing(browser, base, name, clicks):
    """Start reaches the intro with music; returns Start -> first intro frame in ms."""
    browser.set_window_size(800, 600)
    browser.get(base + '/index.html')
    wait_for(browser, lambda s: s['phase'] == 'ready', 120, 'the set-up form')
    for box in clicks:
        browser.find_element(By.ID, box).click()
    browser.find_element(By.ID, 'start').click()
    state = wait_for(browser, lambda s: s['firstIntroAt'] is not None and s['lastKey'] == 10, 60,
                     'the intro after Start')
    ms = state['firstIntroAt'] - state['startClickedAt']

    def music(s):
        return browser.execute_script(
            "var a = Module.qmAudio; return a ? {playing: a.playing, context: "
            "Module.qmAudioContext.state, position: a.position()} : null")
    first = wait_for(browser, lambda s: (music(s) or {}).get('playing'), 20, 'the music')
    m1 = music(first)
    time.sleep(1.0)
    m2 = music(None)
    if m1['context'] != 'running' or m2['context'] != 'running':
        raise AssertionError('the audio context is %s, not running' % m2['context'])
    if not (m2['position'] > m1['position']):
        raise AssertionError('the music does not move: %.3f s then %.3f s' % (m1['position'],
                                                                             m2['position']))
    print('web: %s: Start -> first intro frame %.0f ms; music playing (%.2f s in)' %
          (name, ms, m2['position']))
    return ms


def frame_rates(browser, base):
    """Frames per second of every scene at 640x480, one frame per animation frame."""
    end = SCENE_TIMES[-1][0] + 15
    browser.set_window_size(640, 480)
    browser.get('%s/index.html?capture=%g&size=640x480&fps=1&paced' % (base, end))
    state = wait_for(browser, lambda s: s.get('captured') is not None, 600, 'the frame-rate run')
    print('web: frames per second at 640x480 in headless Chromium (SwiftShader):')
    for key, s in sorted(state['scenes'].items(), key=lambda kv: kv[1]['first']):
        span = (s['last'] - s['first']) / 1000.0
        fps = (s['frames'] - 1) / span if span > 0 else float('nan')
        print('web:   %-18s %6.1f fps over %d frames' % (SCENE_NAMES.get(int(key), key), fps,
                                                         s['frames']))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--web', required=True, help='the web build folder')
    parser.add_argument('--native', required=True, help='the native quillmara')
    parser.add_argument('--no-rates', action='store_true', help='skip the frame-rate run')
    args = parser.parse_args()
    missing = [f for f in PAGE_FILES if not os.path.exists(os.path.join(args.web, f))]
    if missing:
        print('web: %s has no %s' % (args.web, ', '.join(missing)), file=sys.stderr)
        return 1
    size = sum(os.path.getsize(os.path.join(args.web, f)) for f in PAGE_FILES)
    print('web: download %.1f MB (%s)' % (size / 1048576.0, ', '.join(
        '%s %.1f MB' % (f, os.path.getsize(os.path.join(args.web, f)) / 1048576.0)
        for f in PAGE_FILES)))

    server = serve(args.web)
    base = 'http://127.0.0.1:%d' % server.server_address[1]
    work = tempfile.mkdtemp(prefix='quillmara-web-')
    failures = []
    browser = start_browser(os.path.join(work, 'profile'), SIZE[0], SIZE[1])
    try:
        failures += compare_frames(browser, base, args.native, work)
        for name, clicks in PLAY_CHOICES:
            try:
                check_playing(browser, base, name, clicks)
            except AssertionError as e:
                failures.append('%s: %s' % (name, e))
        if not args.no_rates:
            frame_rates(browser, base)
    except (AssertionError, WebDriverException) as e:
        failures.append(str(e))
    finally:
        try:
            for entry in browser.get_log('browser'):
                if entry['level'] == 'SEVERE' and 'favicon' not in entry['message']:
                    print('web: browser: ' + entry['message'][:300])
        except WebDriverException:
            pass
        browser.quit()
        server.shutdown()
    if failures:
        for f in failures:
            print('web: FAIL ' + f, file=sys.stderr)
        print('web: frames that failed are kept in ' + work, file=sys.stderr)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print('web: the browser test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
